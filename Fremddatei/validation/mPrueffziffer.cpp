// Check-digit methods 00 to 59 of the Bundesbank, one function per method. Digit i means
// Ziffer(i), counted from the right; a weight string's first character weights the lowest
// digit of the range.
#include <array>

#include "Fremddatei/validation/PruefzifferRechnen.h"

namespace fd::validation::pz {
namespace {

short m00(const Konto& k) { return Pruefe(k, kMethode00); }
short m01(const Konto& k) { return Pruefe(k, {"371371371", 2, 10, Produkte, M10}); }
short m02(const Konto& k) { return Pruefe(k, {"234567892", 2, 10, Produkte, M11X}); }
short m03(const Konto& k) { return Pruefe(k, {"212121212", 2, 10, Produkte, M10}); }
short m04(const Konto& k) { return Pruefe(k, {"234567234", 2, 10, Produkte, M11X}); }
short m05(const Konto& k) { return Pruefe(k, {"731731731", 2, 10, Produkte, M10}); }
short m06(const Konto& k) { return Pruefe(k, {"234567234", 2, 10, Produkte, M11}); }
short m07(const Konto& k) { return Pruefe(k, {"234567890", 2, 10, Produkte, M11X}); }

// Numbers below 60000 carry no check digit.
short m08(const Konto& k) { return k.Wert < 60000 ? 0 : m00(k); }

// The bank's numbers carry no check digit: every number is right.
short m09(const Konto&) { return 0; }

short m10(const Konto& k) { return Pruefe(k, kT10); }

short m11(const Konto& k) {
  const int r = Summe(k, "234567890", 2, 10) % 11;
  return Vergleich(k, r == 0 ? 0 : r == 1 ? 9 : 11 - r);
}

short m12(const Konto& k) { return Pruefe(k, {"137137137", 2, 10, Produkte, M10}); }

// The number may have been written without its two-digit sub-account: then the check digit
// stands at digit 1 instead of digit 3.
short m13(const Konto& k) {
  return Sonst(Pruefe(k, {"212121", 4, 9, Quersumme, M10, 3}),
               [&] { return Pruefe(k, {"212121", 2, 7, Quersumme, M10}); });
}

short m14(const Konto& k) { return Pruefe(k, {"234567", 2, 7, Produkte, M11X}); }
short m15(const Konto& k) { return Pruefe(k, {"2345", 2, 5, Produkte, M11}); }

// Remainder 1 (check digit 10): the number is right when its last two digits are equal.
short m16(const Konto& k) {
  const int r = Summe(k, "234567234", 2, 10) % 11;
  if (r == 1) return k.Ziffer(1) == k.Ziffer(2) ? 0 : 1;
  return Vergleich(k, r == 0 ? 0 : 11 - r);
}

// Weight-1 products stay single digits, so the cross sum only ever changes weight-2 ones.
short m17(const Konto& k) {
  const int r = (Summe(k, "212121", 4, 9, Quersumme) - 1) % 11;
  return Vergleich(k, r == 0 ? 0 : 10 - r, 3);
}

short m18(const Konto& k) { return Pruefe(k, {"397139731", 2, 10, Produkte, M10}); }
short m19(const Konto& k) { return Pruefe(k, {"234567891", 2, 10, Produkte, M11}); }
short m20(const Konto& k) { return Pruefe(k, {"234567893", 2, 10, Produkte, M11}); }

short m21(const Konto& k) {
  int summe = Summe(k, "212121212", 2, 10, Quersumme);
  while (summe > 9) summe = summe / 10 + summe % 10;
  return Vergleich(k, 10 - summe);
}

short m22(const Konto& k) { return Pruefe(k, {"313131313", 2, 10, Einer, M10}); }

// Like 16 on digits 5-10, the check digit at digit 4.
short m23(const Konto& k) {
  const int r = Summe(k, "234567", 5, 10) % 11;
  if (r == 1) return k.Ziffer(4) == k.Ziffer(5) ? 0 : 1;
  return Vergleich(k, r == 0 ? 0 : 11 - r, 4);
}

// A leading 3-6 is a class digit and a leading 9 starts a three-digit prefix; neither is
// part of the checked number. Weights 1, 2, 3 start at the first non-zero digit.
short m24(const Konto& k) {
  std::array<int, 11> z{};
  for (int i = 2; i <= 10; ++i) z[static_cast<std::size_t>(i)] = k.Ziffer(i);
  if (z[10] >= 3 && z[10] <= 6) z[10] = 0;
  if (z[10] == 9) z[10] = z[9] = z[8] = 0;
  int erste = 10;
  while (erste >= 2 && z[static_cast<std::size_t>(erste)] == 0) --erste;
  constexpr std::string_view kGewichte = "123";
  int summe = 0;
  for (int i = erste, n = 0; i >= 2; --i, ++n) {
    const int g = Gewicht(kGewichte[static_cast<std::size_t>(n % 3)]);
    summe += (z[static_cast<std::size_t>(i)] * g + g) % 11;
  }
  return Vergleich(k, summe % 10);
}

short m25(const Konto& k) { return Pruefe(k, {"23456789", 2, 9, Produkte, M11}); }

// A number beginning "00" is an eight-digit number without its sub-account: it is checked
// as if shifted two places to the left, i.e. digits 2-8 with the check digit at digit 1.
short m26(const Konto& k) {
  if (k.Ziffer(10) == 0 && k.Ziffer(9) == 0) {
    return Pruefe(k, {"2345672", 2, 8, Produkte, M11});
  }
  return Pruefe(k, {"2345672", 4, 10, Produkte, M11, 3});
}

short m29(const Konto& k) { return Vergleich(k, M10(TransformierteSumme(k))); }

short m27(const Konto& k) { return k.Wert < 1000000000 ? m00(k) : m29(k); }
short m28(const Konto& k) { return Pruefe(k, {"2345678", 4, 10, Produkte, M11, 3}); }

// Digits 6-9 carry no weight.
short m30(const Konto& k) {
  return Vergleich(k, M10(Summe(k, "2121", 2, 5) + Summe(k, "2", 10, 10)));
}

// The remainder itself is the check digit; 10 cannot be one.
short m31(const Konto& k) {
  const int r = Summe(k, "987654321", 2, 10) % 11;
  return Vergleich(k, r == 10 ? kUngueltig : r);
}

short m32(const Konto& k) { return Pruefe(k, {"234567", 2, 7, Produkte, M11}); }
short m33(const Konto& k) { return Pruefe(k, {"23456", 2, 6, Produkte, M11}); }
short m34(const Konto& k) { return Pruefe(k, {"2485097", 4, 10, Produkte, M11, 3}); }

// The remainder is the check digit; remainder 10 is right exactly when the last two
// digits are equal.
short m35(const Konto& k) {
  const int r = Summe(k, "234567890", 2, 10) % 11;
  if (r == 10) return k.Ziffer(1) == k.Ziffer(2) ? 0 : 1;
  return Vergleich(k, r);
}

short m36(const Konto& k) { return Pruefe(k, {"2485", 2, 5, Produkte, M11}); }
short m37(const Konto& k) { return Pruefe(k, {"24850", 2, 6, Produkte, M11}); }
short m38(const Konto& k) { return Pruefe(k, {"248509", 2, 7, Produkte, M11}); }
short m39(const Konto& k) { return Pruefe(k, {"2485097", 2, 8, Produkte, M11}); }
short m40(const Konto& k) { return Pruefe(k, {"248509736", 2, 10, Produkte, M11}); }

// A 9 at digit 7 marks a prefix in digits 8-10 that is not part of the checked number.
short m41(const Konto& k) {
  const int bis = k.Ziffer(7) == 9 ? 7 : 10;
  return Pruefe(k, {"212121212", 2, bis, Quersumme, M10});
}

short m42(const Konto& k) { return Pruefe(k, {"23456789", 2, 9, Produkte, M11}); }
short m43(const Konto& k) { return Pruefe(k, {"123456789", 2, 10, Produkte, M10}); }
short m44(const Konto& k) { return Pruefe(k, {"24850", 2, 6, Produkte, M11}); }

// Numbers beginning with 0, or with a 1 at digit 6, carry no check digit.
short m45(const Konto& k) {
  if (k.Ziffer(10) == 0 || k.Ziffer(6) == 1) return 0;
  return m00(k);
}

short m46(const Konto& k) { return Pruefe(k, {"23456", 4, 8, Produkte, M11, 3}); }
short m47(const Konto& k) { return Pruefe(k, {"23456", 3, 7, Produkte, M11, 2}); }
short m48(const Konto& k) { return Pruefe(k, {"234567", 3, 8, Produkte, M11, 2}); }
short m50(const Konto& k) { return Pruefe(k, {"234567", 5, 10, Produkte, M11, 4}); }

// Methods 52 and 53 check the account's number in the banks' former (ESER) system, which
// is rebuilt from the bank code's characters 5-8 and the account digits: at most twelve
// digits, the check digit always the sixth from the left, the account digits after it
// without leading zeros. Weights "248509736124" run from the right; the number is right
// when the check digit times its weight completes the remainder to 10.
class EserNummer {
 public:
  void anhaengen(int ziffer) { ziffern_[static_cast<std::size_t>(laenge_++)] = ziffer; }
  // Account digits 6..1 without their leading zeros.
  void anhaengenOhneFuehrendeNullen(const Konto& k) {
    int i = 6;
    while (i >= 1 && k.Ziffer(i) == 0) --i;
    for (; i >= 1; --i) anhaengen(k.Ziffer(i));
  }
  short pruefen() const {
    constexpr std::string_view kGewichte = "248509736124";
    constexpr int kPruefstelle = 6;  // from the left
    int summe = 0;
    int gewichtPruefziffer = 0;
    for (int links = 1; links <= laenge_; ++links) {
      const int g = Gewicht(kGewichte[static_cast<std::size_t>(laenge_ - links)]);
      if (links == kPruefstelle) {
        gewichtPruefziffer = g;
      } else {
        summe += ziffern_[static_cast<std::size_t>(links - 1)] * g;
      }
    }
    const int pruefziffer = ziffern_[kPruefstelle - 1];
    return (summe % 11 + pruefziffer * gewichtPruefziffer) % 11 == 10 ? 0 : 1;
  }

 private:
  std::array<int, 12> ziffern_{};
  int laenge_ = 0;
};

// Character n (1-based) of an eight-digit bank code; false when the code is not one.
bool BlzZiffern(std::string_view blz, std::array<int, 9>& ziffer) {
  while (!blz.empty() && blz.front() == ' ') blz.remove_prefix(1);
  while (!blz.empty() && blz.back() == ' ') blz.remove_suffix(1);
  if (blz.size() != 8) return false;
  for (std::size_t n = 0; n < 8; ++n) {
    if (blz[n] < '0' || blz[n] > '9') return false;
    ziffer[n + 1] = blz[n] - '0';
  }
  return true;
}

// Eight-digit account XPXXXXXX at bank XXX5XXXX: former number XXXX-XP-XXXXXX.
short m52(const Konto& k) {
  std::array<int, 9> blz{};
  if (!BlzZiffern(k.blz, blz) || k.Stellen > 8) return 1;
  EserNummer alt;
  for (int n = 5; n <= 8; ++n) alt.anhaengen(blz[static_cast<std::size_t>(n)]);
  alt.anhaengen(k.Ziffer(8));
  alt.anhaengen(k.Ziffer(7));
  alt.anhaengenOhneFuehrendeNullen(k);
  return alt.pruefen();
}

// Nine-digit account XTPXXXXXX at bank XXX5XXXX: former number XXTX-XP-XXXXXX, the
// account's digit T replacing the bank code's character 7.
short m53(const Konto& k) {
  std::array<int, 9> blz{};
  if (!BlzZiffern(k.blz, blz) || k.Stellen > 9) return 1;
  EserNummer alt;
  alt.anhaengen(blz[5]);
  alt.anhaengen(blz[6]);
  alt.anhaengen(k.Ziffer(8));
  alt.anhaengen(blz[8]);
  alt.anhaengen(k.Ziffer(9));
  alt.anhaengen(k.Ziffer(7));
  alt.anhaengenOhneFuehrendeNullen(k);
  return alt.pruefen();
}

short m55(const Konto& k) { return Pruefe(k, {"234567878", 2, 10, Produkte, M11}); }

// Remainders 0 and 1 leave a usable check digit only for numbers beginning with 9.
short m56(const Konto& k) {
  const int r = Summe(k, "234567234", 2, 10) % 11;
  const bool beginntMit9 = k.Ziffer(10) == 9;
  if (r == 0) return Vergleich(k, beginntMit9 ? 8 : kUngueltig);
  if (r == 1) return Vergleich(k, beginntMit9 ? 7 : kUngueltig);
  return Vergleich(k, 11 - r);
}

short m58(const Konto& k) { return Pruefe(k, {"23456", 2, 6, Produkte, M11X}); }

// Numbers of fewer than nine digits carry no check digit.
short m59(const Konto& k) { return k.Stellen < 9 ? 0 : m00(k); }

// Indexed by method code; codes without implementation (49, 51, 54, 57) have no function.
constexpr std::array<Methode, 60> kMethoden = {
    m00, m01, m02, m03, m04, m05, m06, m07, m08, m09,      //
    m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,      //
    m20, m21, m22, m23, m24, m25, m26, m27, m28, m29,      //
    m30, m31, m32, m33, m34, m35, m36, m37, m38, m39,      //
    m40, m41, m42, m43, m44, m45, m46, m47, m48, nullptr,  //
    m50, nullptr, m52, m53, nullptr, m55, m56, nullptr, m58, m59,
};

}  // namespace

Methode mPrueffziffer(int methode) {
  if (methode < 0 || methode >= static_cast<int>(kMethoden.size())) return nullptr;
  return kMethoden[static_cast<std::size_t>(methode)];
}

}  // namespace fd::validation::pz
