// Check-digit methods 60 to 98 of the Bundesbank, one function per method. Digit i means
// Ziffer(i), counted from the right; "the text" is the number padded to ten digits, whose
// character n is digit 11 - n.
#include <array>

#include "Fremddatei/validation/PruefzifferRechnen.h"

namespace fd::validation::pz {
namespace {

// Characters 3-4 of the text are "99" (several methods switch to rule T10 then).
bool beginntMit99(const Konto& k) { return k.Ziffer(8) == 9 && k.Ziffer(7) == 9; }
// Character 3 of the text is "9".
bool dritteZiffer9(const Konto& k) { return k.Ziffer(8) == 9; }

short m60(const Konto& k) { return Pruefe(k, {"212121212", 2, 8, Quersumme, M10}); }

// Kind digit 8 at digit 2: the kind and sub-account digits are checked as well, digit 2
// with weight 1 and digit 1 with weight 2 (this product is added without cross sum).
short m61(const Konto& k) {
  int summe = Summe(k, "212121212", 4, 10, Quersumme);
  if (k.Ziffer(2) == 8) summe += k.Ziffer(2) + 2 * k.Ziffer(1);
  return Vergleich(k, M10(summe), 3);
}

short m62(const Konto& k) { return Pruefe(k, {"212121212", 4, 8, Quersumme, M10, 3}); }

// Numbers must begin with 0; one written without its sub-account "00" has its check digit
// at digit 1 instead of 3.
short m63(const Konto& k) {
  if (k.Ziffer(10) != 0) return 1;
  return Sonst(Pruefe(k, {"212121212", 4, 9, Quersumme, M10, 3}),
               [&] { return Pruefe(k, {"212121212", 2, 7, Quersumme, M10}); });
}

short m64(const Konto& k) { return Pruefe(k, {"248509", 5, 10, Produkte, M11, 4}); }

// Kind digit 9 at digit 2: the last two digits are checked as well.
short m65(const Konto& k) {
  int summe = Summe(k, "2121212", 4, 10, Quersumme);
  if (k.Ziffer(2) == 9) summe += Summe(k, "21", 1, 2, Quersumme);
  return Vergleich(k, M10(summe), 3);
}

short m66(const Konto& k) {
  const int r = Summe(k, "23456", 2, 6) % 11;
  return Vergleich(k, r == 0 ? 1 : r == 1 ? 0 : 11 - r);
}

short m67(const Konto& k) { return Pruefe(k, {"212121212", 4, 10, Quersumme, M10, 3}); }

short m68(const Konto& k) {
  if (k.Wert >= 400000000 && k.Wert < 500000000) return 0;
  if (k.Stellen == 10 && k.Ziffer(7) == 9) {
    return Pruefe(k, {"212121212", 2, 7, Quersumme, M10});
  }
  return Sonst(Pruefe(k, kMethode00), [&] {
    const int ohne7und8 = Summe(k, "21212", 2, 6, Quersumme) + Summe(k, "12", 9, 10, Quersumme);
    return Vergleich(k, M10(ohne7und8));
  });
}

short m69(const Konto& k) {
  if (k.Wert >= 9300000000 && k.Wert < 9400000000) return 0;
  const auto transformiert = [&] { return Vergleich(k, M10(TransformierteSumme(k))); };
  if (k.Wert >= 9700000000 && k.Wert < 9800000000) return transformiert();
  return Sonst(Pruefe(k, {"2345678", 4, 10, Produkte, M11, 3}), transformiert);
}

// A 5 at digit 7, or 69 at digits 7-6, marks a prefix in digits 8-10 that is not checked.
short m70(const Konto& k) {
  const bool praefix = k.Ziffer(7) == 5 || (k.Ziffer(7) == 6 && k.Ziffer(6) == 9);
  return Pruefe(k, {"234567234", 2, praefix ? 7 : 10, Produkte, M11});
}

short m71(const Konto& k) {
  const int r = Summe(k, "123456", 4, 9) % 11;
  return Vergleich(k, r == 0 ? 0 : r == 1 ? 1 : 11 - r);
}

short m72(const Konto& k) { return Pruefe(k, {"212121", 2, 7, Quersumme, M10}); }

short m73(const Konto& k) {
  if (dritteZiffer9(k)) return Pruefe(k, {"234567890", 2, 10, Produkte, M11});
  return Pruefe(k, {"212121", 2, 7, Quersumme, M10});
}

// Second variant: the check digit completes the sum to the next half decade.
short m74(const Konto& k) {
  const int summe = Summe(k, "212121212", 2, 10, Quersumme);
  return Sonst(Vergleich(k, M10(summe)), [&] {
    const int einer = summe % 10;
    return Vergleich(k, einer < 5 ? 5 - einer : 10 - einer);
  });
}

// Which digits are checked depends on the number's length; eight-digit numbers and those
// shorter than six digits are never issued, ten-digit ones carry no check digit.
short m75(const Konto& k) {
  switch (k.Stellen) {
    case 6:
    case 7:
      return Pruefe(k, {"212121212", 2, 6, Quersumme, M10});
    case 9:
      if (k.Ziffer(9) == 9) return Pruefe(k, {"212121212", 4, 8, Quersumme, M10, 3});
      return Pruefe(k, {"212121212", 5, 9, Quersumme, M10, 4});
    case 10:
      return 0;
    default:
      return 1;
  }
}

// Account kinds 1, 2, 3 and 5 (digit 10) are not issued. The remainder itself is the
// check digit, first at digit 3, then (number without sub-account) at digit 1; a remainder
// of 10 cannot be a check digit, so that variant fails.
short m76(const Konto& k) {
  const int art = k.Ziffer(10);
  if (art == 1 || art == 2 || art == 3 || art == 5) return 1;
  const auto rest = [&](int von, int bis) {
    const int r = Summe(k, "234567", von, bis) % 11;
    return r == 10 ? kUngueltig : r;
  };
  return Sonst(Vergleich(k, rest(4, 9), 3), [&] { return Vergleich(k, rest(2, 7)); });
}

// No separate check digit: the weighted sum of the last five digits must divide by 11.
short m77(const Konto& k) {
  if (Summe(k, "12345", 1, 5) % 11 == 0) return 0;
  return static_cast<short>(Summe(k, "54345", 1, 5) % 11);
}

short m78(const Konto& k) { return k.Stellen == 8 ? 0 : Pruefe(k, kMethode00); }

short m79(const Konto& k) {
  switch (k.Ziffer(10)) {
    case 0:
      return 1;
    case 1:
    case 2:
    case 9:
      return Pruefe(k, {"212121212", 3, 10, Quersumme, M10, 2});
    default:
      return Pruefe(k, {"212121212", 2, 10, Quersumme, M10});
  }
}

short m80(const Konto& k) {
  if (beginntMit99(k)) return Pruefe(k, kT10);
  const int summe = Summe(k, "212121212", 2, 6, Quersumme);
  return Sonst(Vergleich(k, M10(summe)), [&] { return Vergleich(k, M7(summe)); });
}

short m81(const Konto& k) {
  if (dritteZiffer9(k)) return Pruefe(k, kT10);
  return Pruefe(k, {"234567", 2, 7, Produkte, M11});
}

short m82(const Konto& k) {
  if (beginntMit99(k)) return Pruefe(k, kT10);
  return Pruefe(k, {"23456", 2, 6, Produkte, M11});
}

short m84(const Konto& k) {
  if (beginntMit99(k)) return Pruefe(k, kT10);
  const int summe = Summe(k, "23456", 2, 6);
  return Sonst(Vergleich(k, M11(summe)), [&] { return Vergleich(k, M7(summe)); });
}

short m85(const Konto& k) {
  if (beginntMit99(k)) return Pruefe(k, {"2345678", 2, 8, Produkte, M11X});
  const int summe = Summe(k, "23456", 2, 6);
  return Sonst(Vergleich(k, M11(summe)), [&] { return Vergleich(k, M7(summe)); });
}

short m86(const Konto& k) {
  if (dritteZiffer9(k)) return Pruefe(k, kT10);
  return Sonst(Pruefe(k, {"212121212", 2, 8, Quersumme, M10}),
               [&] { return Pruefe(k, {"234567", 2, 7, Produkte, M11}); });
}

short m87(const Konto& k) { return dritteZiffer9(k) ? Pruefe(k, kT10) : 0; }

short m88(const Konto& k) {
  if (dritteZiffer9(k)) return Pruefe(k, {"2345678", 2, 8, Produkte, M11});
  return Pruefe(k, {"234567", 2, 7, Produkte, M11});
}

// Some number ranges are checked by rule T10; of the rest only seven- and nine-digit
// numbers carry a check digit.
short m89(const Konto& k) {
  if ((k.Wert >= 200000000 && k.Wert <= 3999999999) ||
      (k.Wert >= 32000006 && k.Wert < 38999995)) {
    return Pruefe(k, kT10);
  }
  if (k.Stellen != 7 && k.Stellen != 9) return 0;
  return Pruefe(k, {"23456789", 2, 9, Quersumme, M11});
}

short m92(const Konto& k) { return Pruefe(k, {"371371", 2, 7, Produkte, M10}); }
short m94(const Konto& k) { return Pruefe(k, {"121212121", 2, 10, Quersumme, M10}); }

// Some number ranges carry no check digit. The prefix marks are read in the number as
// written, not in its padded form.
short m95(const Konto& k) {
  const std::uint64_t w = k.Wert;
  if ((w >= 1 && w <= 1999999) || (w >= 396000000 && w <= 499999999) ||
      (w >= 700000000 && w <= 799999999)) {
    return 0;
  }
  const std::string_view t = k.text;
  const bool praefix = (t.size() >= 4 && t[3] == '5') || (t.size() >= 5 && t.substr(3, 2) == "69");
  return Pruefe(k, {"234567234", 2, praefix ? 7 : 10, Produkte, M11});
}

short m96(const Konto& k) {
  return Sonst(Pruefe(k, {"234567891", 2, 10, Produkte, M11}), [&] {
    return Sonst(Pruefe(k, kMethode00), [&] {
      return k.Wert >= 1300000 && k.Wert <= 99399999 ? short{0} : short{1};
    });
  });
}

// The number without its last digit, modulo 11, is the check digit (10 counting as 0).
short m97(const Konto& k) {
  const int r = static_cast<int>((k.Wert / 10) % 11);
  return Vergleich(k, r == 10 ? 0 : r);
}

short m98(const Konto& k) {
  const int summe = Summe(k, "3173173", 2, 8);
  return Sonst(Vergleich(k, M10(summe)), [&] { return Vergleich(k, M11(summe)); });
}

// Indexed by method code - 60; codes without a check (83, 90, 91, 93) have no function.
constexpr std::array<Methode, 39> kMethoden = {
    m60, m61, m62, m63, m64, m65, m66, m67, m68, m69,          //
    m70, m71, m72, m73, m74, m75, m76, m77, m78, m79,          //
    m80, m81, m82, nullptr, m84, m85, m86, m87, m88, m89,      //
    nullptr, nullptr, m92, nullptr, m94, m95, m96, m97, m98,  //
};

}  // namespace

Methode mPrueffziffer1(int methode) {
  const int index = methode - 60;
  if (index < 0 || index >= static_cast<int>(kMethoden.size())) return nullptr;
  return kMethoden[static_cast<std::size_t>(index)];
}

}  // namespace fd::validation::pz
