// The Bundesbank's current check-digit methods, as far as they differ from those of 2002:
// the methods it has changed since, those that had no implementation then, and the lettered
// methods. One function per method; methods built from others name them by their code.
//
// Digit i means Ziffer(i), counted from the right. The Bundesbank counts positions from the
// left of the ten-digit number: its position p is digit 11 - p here (its "Stelle 10", the
// usual check digit, is digit 1; its "3. Stelle" is digit 8).
#include <array>

#include "Fremddatei/validation/PruefzifferRechnen.h"

namespace fd::validation::pz {
namespace {

// A method as defined in 2002, where a current method refers to it unchanged.
short wie(int code, const Konto& k) {
  const Methode m = code < 60 ? mPrueffziffer(code) : mPrueffziffer1(code);
  return m(k);
}

// The leading digits of the ten-digit number, read as one number (ersteStellen(k, 2) is
// the Bundesbank's positions 1 and 2).
int ersteStellen(const Konto& k, int anzahl) {
  int zahl = 0;
  for (int i = 10; i > 10 - anzahl; --i) zahl = zahl * 10 + k.Ziffer(i);
  return zahl;
}

int M9(int summe) { return (9 - summe % 9) % 9; }
int M10ohneQuersumme(int summe) { return (10 - summe % 10) % 10; }

// The products of the weighted digits are the digits of a number's cross sums; weights
// 2, 1 alternate from the right. Used for the methods that put a constant in front of the
// account digits (C6, D1, D4, E2): the constant's digits, from its right end, continue
// the alternation where the account digits 2..bis left off.
short M10MitVorsatz(const Konto& k, int bis, std::string_view vorsatz) {
  int summe = Summe(k, "212121212", 2, bis, Quersumme);
  int stelle = bis - 1;  // weights used so far
  for (auto it = vorsatz.rbegin(); it != vorsatz.rend(); ++it, ++stelle) {
    const int produkt = (*it - '0') * (stelle % 2 == 0 ? 2 : 1);
    summe += produkt / 10 + produkt % 10;
  }
  return Vergleich(k, M10(summe));
}

// Ledger accounts (a 9 at the Bundesbank's position 3) of methods 51, 73, 87, A8: the
// seven digits 2-8, then all nine digits 2-10, each by the rule of method 06.
short sachkonto(const Konto& k) {
  return Sonst(Pruefe(k, {"2345678", 2, 8, Produkte, M11}),
               [&] { return Pruefe(k, {"234567890", 2, 10, Produkte, M11}); });
}
bool istSachkonto(const Konto& k) { return k.Ziffer(8) == 9; }

// Remainder 1 gives check digit 0, which only accounts of work digits 8 and 9 (digit 9)
// may carry.
short m25(const Konto& k) {
  const int r = Summe(k, "23456789", 2, 9) % 11;
  if (r == 1) return k.Ziffer(9) >= 8 ? Vergleich(k, 0) : short{1};
  return Vergleich(k, r == 0 ? 0 : 11 - r);
}

// Numbers beginning with 0 or 48, or with a 1 at digit 6, carry no check digit.
short m45(const Konto& k) {
  if (k.Ziffer(10) == 0 || k.Ziffer(6) == 1 || ersteStellen(k, 2) == 48) return 0;
  return wie(0, k);
}

short m49(const Konto& k) {
  return Sonst(wie(0, k), [&] { return wie(1, k); });
}

// The sub-account 000 (digits 1-3 after the check digit) may be left off: then the
// number is checked as if shifted three places to the left.
short m50(const Konto& k) {
  return Sonst(Pruefe(k, {"234567", 5, 10, Produkte, M11, 4}), [&] {
    if (k.Stellen > 7) return short{1};
    return Pruefe(k, {"234567", 2, 7, Produkte, M11});
  });
}

short m51(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  return Sonst(Pruefe(k, {"234567", 2, 7, Produkte, M11}), [&] {
    return Sonst(Pruefe(k, {"23456", 2, 6, Produkte, M11}), [&] {
      return Sonst(Pruefe(k, {"212121", 2, 7, Quersumme, M10}), [&] {
        if (k.Ziffer(1) >= 7) return short{1};
        return Pruefe(k, {"23456", 2, 6, Produkte, M7});
      });
    });
  });
}

// Ten-digit numbers beginning with 9 follow method 20; the others are former (ESER) numbers.
short ehemalsEser(int code, const Konto& k) {
  return k.Stellen == 10 && k.Ziffer(10) == 9 ? wie(20, k) : wie(code, k);
}
short m52(const Konto& k) { return ehemalsEser(52, k); }
short m53(const Konto& k) { return ehemalsEser(53, k); }

// Numbers begin with 49; remainders 0 and 1 leave no usable check digit.
short m54(const Konto& k) {
  if (ersteStellen(k, 2) != 49) return 1;
  const int r = Summe(k, "2345672", 2, 8) % 11;
  return r <= 1 ? short{1} : Vergleich(k, 11 - r);
}

// Which calculation applies depends on the first two digits.
short m57(const Konto& k) {
  const int anfang = ersteStellen(k, 2);
  if (k.Wert == 185125434) return 0;
  switch (anfang) {
    case 0:
      return 1;
    case 40: case 50: case 91: case 99:
      return 0;
    case 51: case 55: case 61: case 64: case 65: case 66: case 70: case 73: case 74: case 75: case 76:
    case 77: case 78: case 79: case 80: case 81: case 82: case 88: case 94: case 95: {
      const int sechs = ersteStellen(k, 6);
      if (sechs == 777777 || sechs == 888888) return 0;
      return Pruefe(k, {"121212121", 2, 10, Quersumme, M10});
    }
    default:
      break;
  }
  if (anfang <= 31) {
    // no check digit: the number carries a month (01-12) and a serial below 500
    const int monat = k.Ziffer(8) * 10 + k.Ziffer(7);
    const int lfd = k.Ziffer(4) * 100 + k.Ziffer(3) * 10 + k.Ziffer(2);
    return monat >= 1 && monat <= 12 && lfd < 500 ? short{0} : short{1};
  }
  // the check digit is the third digit from the left; the others are weighted 1, 2, ...
  // from the left
  const int summe = Summe(k, "12121", 1, 5, Quersumme) + Summe(k, "21", 6, 7, Quersumme) +
                    Summe(k, "21", 9, 10, Quersumme);
  return Vergleich(k, M10(summe), 8);
}

// Kind digit 8: the kind and sub-account digits are checked as well, with the cross sum.
short m61(const Konto& k) {
  int summe = Summe(k, "212121212", 4, 10, Quersumme);
  if (k.Ziffer(2) == 8) summe += Summe(k, "21", 1, 2, Quersumme);
  return Vergleich(k, M10(summe), 3);
}

// The first digit is no part of the number; a number written without its sub-account 00
// has its check digit at digit 1.
short m63(const Konto& k) {
  if (k.Ziffer(10) != 0) return 1;
  return Sonst(Pruefe(k, {"212121", 4, 9, Quersumme, M10, 3}), [&] {
    if (k.Ziffer(9) != 0 || k.Ziffer(8) != 0) return short{1};
    return Pruefe(k, {"212121", 2, 7, Quersumme, M10});
  });
}

// Digits 7 and 8 are a sub-account; a 9 at digit 9 marks numbers without check digit.
short m66(const Konto& k) {
  if (k.Ziffer(9) == 9) return 0;
  if (k.Ziffer(10) != 0) return 1;
  const int r = (Summe(k, "23456", 2, 6) + 7 * k.Ziffer(9)) % 11;
  return Vergleich(k, r == 0 ? 1 : r == 1 ? 0 : 11 - r);
}

// Ten-digit numbers must have a 9 at digit 7 and are checked over digits 2-7 only.
short m68(const Konto& k) {
  if (k.Stellen == 10) {
    if (k.Ziffer(7) != 9) return 1;
    return Pruefe(k, {"212121", 2, 7, Quersumme, M10});
  }
  if (k.Wert >= 400000000 && k.Wert <= 499999999) return 0;
  return Sonst(Pruefe(k, kMethode00), [&] {
    return Vergleich(k, M10(Summe(k, "21212", 2, 6, Quersumme) + Summe(k, "12", 9, 10, Quersumme)));
  });
}

short m73(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  return Sonst(Pruefe(k, {"212121", 2, 7, Quersumme, M10}), [&] {
    return Sonst(Pruefe(k, {"21212", 2, 6, Quersumme, M10}),
                 [&] { return Pruefe(k, {"21212", 2, 6, Quersumme, M7}); });
  });
}

// Six-digit numbers may also complete the sum to the next half decade; then method 04.
short m74(const Konto& k) {
  const int summe = Summe(k, "212121212", 2, 10, Quersumme);
  if (Vergleich(k, M10(summe)) == 0) return 0;
  if (k.Stellen == 6) {
    const int einer = summe % 10;
    if (Vergleich(k, einer < 5 ? 5 - einer : 10 - einer) == 0) return 0;
  }
  return wie(4, k);
}

// Account kinds (digit 10, or digit 8 when the sub-account is left off) 1, 2, 3 and 5 are
// not issued; the remainder itself is the check digit, 10 cannot be one.
short m76(const Konto& k) {
  const auto artGueltig = [](int art) { return art != 1 && art != 2 && art != 3 && art != 5; };
  const auto rest = [&](int von, int bis, int pruefstelle) {
    const int r = Summe(k, "234567", von, bis) % 11;
    return Vergleich(k, r == 10 ? kUngueltig : r, pruefstelle);
  };
  const short mitUnterkonto = artGueltig(k.Ziffer(10)) ? rest(4, 9, 3) : short{1};
  return Sonst(mitUnterkonto, [&] {
    if (k.Ziffer(10) != 0 || k.Ziffer(9) != 0 || !artGueltig(k.Ziffer(8))) return short{1};
    return rest(2, 7, 1);
  });
}

short m85(const Konto& k) {
  if (k.Ziffer(8) == 9 && k.Ziffer(7) == 9) return Pruefe(k, {"2345678", 2, 8, Produkte, M11X});
  return Sonst(Pruefe(k, {"234567", 2, 7, Produkte, M11}), [&] {
    return Sonst(Pruefe(k, {"23456", 2, 6, Produkte, M11}), [&] {
      if (k.Ziffer(1) >= 7) return short{1};
      return Pruefe(k, {"23456", 2, 6, Produkte, M7});
    });
  });
}

// Ledger accounts follow 51's exception; the others digits 2-7 by method 00, then method 32.
short m86(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  return Sonst(Pruefe(k, {"212121", 2, 7, Quersumme, M10}), [&] { return wie(32, k); });
}

// Method A of 87 comes as a routine of its own in the Bundesbank's description; it is
// followed here step by step. konto(i) is the Bundesbank's position i (from the left).
bool m87A(const Konto& k) {
  std::array<int, 11> konto{};
  for (int i = 1; i <= 10; ++i) konto[static_cast<std::size_t>(i)] = k.Ziffer(11 - i);
  constexpr std::array<int, 5> kTab1 = {0, 4, 3, 2, 6};
  constexpr std::array<int, 5> kTab2 = {7, 1, 5, 9, 8};
  int i = 4;
  while (i < 10 && konto[static_cast<std::size_t>(i)] == 0) ++i;
  int c2 = i % 2;
  int d2 = 0;
  int a5 = 0;
  for (; i < 10; ++i) {
    int& z = konto[static_cast<std::size_t>(i)];
    switch (z) {
      case 0: z = 5; break;
      case 1: z = 6; break;
      case 5: z = 10; break;
      case 6: z = 1; break;
      default: break;
    }
    if (c2 == d2) {
      if (z > 5) {
        if (c2 == 0 && d2 == 0) {
          c2 = d2 = 1;
          a5 += 6 - (z - 6);
        } else {
          c2 = d2 = 0;
          a5 += z;
        }
      } else {
        c2 = c2 == 0 && d2 == 0 ? 1 : 0;
        a5 += z;
      }
    } else if (z > 5) {
      if (c2 == 0) {
        c2 = 1;
        d2 = 0;
        a5 += -6 + (z - 6);
      } else {
        c2 = 0;
        d2 = 1;
        a5 -= z;
      }
    } else {
      c2 = c2 == 0 ? 1 : 0;
      a5 -= z;
    }
  }
  while (a5 < 0 || a5 > 4) a5 += a5 > 4 ? -5 : 5;
  int p = d2 == 0 ? kTab1[static_cast<std::size_t>(a5)] : kTab2[static_cast<std::size_t>(a5)];
  if (p == konto[10]) return true;
  if (konto[4] != 0) return false;
  p = p > 4 ? p - 5 : p + 5;
  return p == konto[10];
}

short m87(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  if (m87A(k)) return 0;
  return Sonst(Pruefe(k, {"23456", 2, 6, Produkte, M11}), [&] {
    return Sonst(Pruefe(k, {"23456", 2, 6, Produkte, M7}),
                 [&] { return Pruefe(k, {"234567", 2, 7, Produkte, M11}); });
  });
}

// Ledger accounts follow 51's exception; the others digits 2-6 by modulus 10, then 7.
short m80(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  return Sonst(Pruefe(k, {"21212", 2, 6, Quersumme, M10}),
               [&] { return Pruefe(k, {"21212", 2, 6, Quersumme, M7}); });
}

// Ledger accounts follow 51's exception; the others method 32.
short m81(const Konto& k) { return istSachkonto(k) ? sachkonto(k) : wie(32, k); }

// Customer accounts: methods A to C as in 85; ledger accounts (99 at the Bundesbank's
// positions 3 and 4) have seven digits before the check digit.
short m83(const Konto& k) {
  if (k.Ziffer(8) == 9 && k.Ziffer(7) == 9) return Pruefe(k, {"2345678", 2, 8, Produkte, M11});
  return Sonst(Pruefe(k, {"234567", 2, 7, Produkte, M11}), [&] {
    return Sonst(Pruefe(k, {"23456", 2, 6, Produkte, M11}), [&] {
      if (k.Ziffer(1) >= 7) return short{1};
      return Pruefe(k, {"23456", 2, 6, Produkte, M7});
    });
  });
}

// Ledger accounts follow 51's exception; the others digits 2-6 by modulus 11, 7, then 10.
short m84(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  const int summe = Summe(k, "23456", 2, 6);
  return Sonst(Vergleich(k, M11(summe)), [&] {
    return Sonst(Vergleich(k, M7(summe)),
                 [&] { return Pruefe(k, {"21212", 2, 6, Produkte, M10ohneQuersumme}); });
  });
}

// Eight- and nine-digit numbers follow method 10, seven-digit ones have a check digit of
// their own; the others carry none.
short m89(const Konto& k) {
  if (k.Stellen == 8 || k.Stellen == 9) return Pruefe(k, kT10);
  if (k.Stellen == 7) return Pruefe(k, {"234567", 2, 7, Quersumme, M11});
  return 0;
}

// Customer accounts try methods A to E and G; ledger accounts only F.
short m90(const Konto& k) {
  if (istSachkonto(k)) return Pruefe(k, {"2345678", 2, 8, Produkte, M11});
  const int p = k.Ziffer(1);
  return Sonst(Pruefe(k, {"234567", 2, 7, Produkte, M11}), [&] {
    return Sonst(Pruefe(k, {"23456", 2, 6, Produkte, M11}), [&] {
      return Sonst(p >= 7 ? short{1} : Pruefe(k, {"23456", 2, 6, Produkte, M7}), [&] {
        return Sonst(p == 9 ? short{1} : Pruefe(k, {"23456", 2, 6, Produkte, M9}), [&] {
          return Sonst(Pruefe(k, {"21212", 2, 6, Produkte, M10ohneQuersumme}),
                       [&] { return Pruefe(k, {"212121", 2, 7, Produkte, M7}); });
        });
      });
    });
  });
}

// The check digit stands at digit 4; four weightings are tried in turn.
short m91(const Konto& k) {
  return Sonst(Pruefe(k, {"234567", 5, 10, Produkte, M11, 4}), [&] {
    return Sonst(Pruefe(k, {"765432", 5, 10, Produkte, M11, 4}), [&] {
      return Sonst(Vergleich(k, M11(Summe(k, "234", 1, 3) + Summe(k, "567890", 5, 10)), 4),
                   [&] { return Pruefe(k, {"248509", 5, 10, Produkte, M11, 4}); });
    });
  });
}

// A five-digit customer number either at the front (check digit at digit 5, followed by
// sub-account and kind) or behind four zeros (check digit at digit 1); modulus 11, then 7.
short m93(const Konto& k) {
  const bool hinten = ersteStellen(k, 4) == 0;
  const int von = hinten ? 2 : 6;
  const int pruefstelle = hinten ? 1 : 5;
  return Sonst(Pruefe(k, {"23456", von, von + 4, Produkte, M11, pruefstelle}),
               [&] { return Pruefe(k, {"23456", von, von + 4, Produkte, M7, pruefstelle}); });
}

// Some number ranges carry no check digit; the others follow method 06.
short m95(const Konto& k) {
  const std::uint64_t w = k.Wert;
  if ((w >= 1 && w <= 1999999) || (w >= 9000000 && w <= 25999999) || (w >= 396000000 && w <= 499999999) ||
      (w >= 700000000 && w <= 799999999) || (w >= 910000000 && w <= 989999999))
    return 0;
  return wie(6, k);
}

// Digits 2-8 as in method 01; failing that, method 32.
short m98(const Konto& k) {
  return Sonst(Pruefe(k, {"3173173", 2, 8, Produkte, M10}), [&] { return wie(32, k); });
}

// Some number ranges carry no check digit.
short m99(const Konto& k) {
  if (k.Wert >= 396000000 && k.Wert <= 499999999) return 0;
  return wie(6, k);
}

// Numbers below 1000 carry no check digit.
short mA0(const Konto& k) {
  if (k.Wert < 1000) return 0;
  return Pruefe(k, {"24850", 2, 6, Produkte, M11});
}

// Only eight- and ten-digit numbers are issued.
short mA1(const Konto& k) {
  if (k.Stellen != 8 && k.Stellen != 10) return 1;
  return Pruefe(k, {"2121212", 2, 8, Quersumme, M10});
}

short mA2(const Konto& k) { return Sonst(wie(0, k), [&] { return wie(4, k); }); }
short mA3(const Konto& k) { return Sonst(wie(0, k), [&] { return wie(10, k); }); }

// Numbers with 99 at the Bundesbank's positions 3 and 4 use variant 3; all others 1, then 2;
// both end with method 93.
short mA4(const Konto& k) {
  const short erste = k.Ziffer(8) == 9 && k.Ziffer(7) == 9
                          ? Pruefe(k, {"23456", 2, 6, Produkte, M11})
                          : Sonst(Pruefe(k, {"234567", 2, 7, Produkte, M11}),
                                  [&] { return Pruefe(k, {"234567", 2, 7, Produkte, M7}); });
  return Sonst(erste, [&] { return m93(k); });
}

// A ten-digit number beginning with 9 that fails method 00 is wrong.
short mA5(const Konto& k) {
  return Sonst(wie(0, k), [&] {
    if (k.Ziffer(10) == 9) return short{1};
    return wie(10, k);
  });
}

short mA6(const Konto& k) { return k.Ziffer(9) == 8 ? wie(0, k) : wie(1, k); }
short mA7(const Konto& k) { return Sonst(wie(0, k), [&] { return wie(3, k); }); }

short mA8(const Konto& k) {
  if (istSachkonto(k)) return sachkonto(k);
  return Sonst(Pruefe(k, {"234567", 2, 7, Produkte, M11}),
               [&] { return Pruefe(k, {"212121", 2, 7, Quersumme, M10}); });
}

short mA9(const Konto& k) { return Sonst(wie(1, k), [&] { return wie(6, k); }); }

// Ten-digit numbers not beginning with 8; a 1, 2, 3 or 6 at digit 3 means no check digit.
short mB0(const Konto& k) {
  if (k.Stellen != 10 || k.Ziffer(10) == 8) return 1;
  const int art = k.Ziffer(3);
  if (art == 1 || art == 2 || art == 3 || art == 6) return 0;
  return wie(6, k);
}

short mB1(const Konto& k) {
  return Sonst(wie(5, k), [&] { return Sonst(wie(1, k), [&] { return wie(0, k); }); });
}

short mB2(const Konto& k) { return k.Ziffer(10) <= 7 ? wie(2, k) : wie(0, k); }
short mB3(const Konto& k) { return k.Ziffer(10) <= 8 ? wie(32, k) : wie(6, k); }

// Numbers beginning with 8 or 9 that fail the first variant are wrong.
short mB4(const Konto& k) { return k.Ziffer(10) == 9 ? wie(0, k) : wie(2, k); }

short mB5(const Konto& k) {
  return Sonst(Pruefe(k, {"731731731", 2, 10, Produkte, M10}), [&] {
    if (k.Ziffer(10) >= 8) return short{1};
    return wie(0, k);
  });
}

short mB6(const Konto& k) {
  const int fuenf = ersteStellen(k, 5);
  if (k.Ziffer(10) != 0 || (fuenf >= 2691 && fuenf <= 2699)) return wie(20, k);
  return wie(53, k);
}

// Only two number ranges carry a check digit.
short mB7(const Konto& k) {
  const std::uint64_t w = k.Wert;
  if ((w >= 1000000 && w <= 5999999) || (w >= 700000000 && w <= 899999999)) return wie(1, k);
  return 0;
}

short mB8(const Konto& k) {
  return Sonst(wie(20, k), [&] {
    return Sonst(wie(29, k), [&] {
      const int zwei = ersteStellen(k, 2), drei = ersteStellen(k, 3);
      return (zwei >= 51 && zwei <= 59) || (drei >= 901 && drei <= 910) ? short{0} : short{1};
    });
  });
}

// Numbers with two leading zeros sum (digit × weight + weight) mod 11 over digits 2-8, those
// with three the plain products over digits 2-7; either check digit may also be 5 higher.
short mB9(const Konto& k) {
  int pruefziffer = 0;
  if (k.Stellen == 8) {
    constexpr std::string_view kGewichte = "1321321";
    int summe = 0;
    for (int i = 2; i <= 8; ++i) {
      const int g = Gewicht(kGewichte[static_cast<std::size_t>(i - 2)]);
      summe += (k.Ziffer(i) * g + g) % 11;
    }
    pruefziffer = summe % 10;
  } else if (k.Stellen == 7) {
    pruefziffer = Summe(k, "123456", 2, 7) % 11;
  } else {
    return 1;
  }
  if (pruefziffer == k.Ziffer(1)) return 0;
  return Vergleich(k, (pruefziffer + 5) % 10);
}

// Numbers with exactly two leading zeros may be former numbers checked by method 52.
short mC0(const Konto& k) {
  const bool zweiNullen = k.Ziffer(10) == 0 && k.Ziffer(9) == 0 && k.Ziffer(8) != 0;
  if (!zweiNullen) return wie(20, k);
  return Sonst(wie(52, k), [&] { return wie(20, k); });
}

// Like method 17 over digits 2-10 for numbers beginning with 5, method 17 itself otherwise.
short mC1(const Konto& k) {
  if (k.Ziffer(10) != 5) return wie(17, k);
  const int r = (Summe(k, "121212121", 2, 10, Quersumme) - 1) % 11;
  return Vergleich(k, r == 0 ? 0 : 10 - r);
}

short mC2(const Konto& k) {
  return Sonst(wie(22, k), [&] { return Sonst(wie(0, k), [&] { return wie(4, k); }); });
}

short mC3(const Konto& k) { return k.Ziffer(10) == 9 ? wie(58, k) : wie(0, k); }

// The calculation depends on the number range; numbers outside every range are wrong.
short mC4(const Konto& k) { return k.Ziffer(10) == 9 ? wie(58, k) : wie(15, k); }

short mC5(const Konto& k) {
  const int erste = k.Ziffer(10);
  switch (k.Stellen) {
    case 6:
      return k.Ziffer(6) >= 1 && k.Ziffer(6) <= 8 ? wie(75, k) : short{1};
    case 8:
      return k.Ziffer(8) >= 3 && k.Ziffer(8) <= 5 ? short{0} : short{1};
    case 9:
      return k.Ziffer(9) >= 1 && k.Ziffer(9) <= 8 ? wie(75, k) : short{1};
    case 10:
      if (erste == 1 || erste == 4 || erste == 5 || erste == 6 || erste == 9) return wie(29, k);
      if (erste == 3) return wie(0, k);
      return ersteStellen(k, 2) == 70 || ersteStellen(k, 2) == 85 ? short{0} : short{1};
    default:
      return 1;
  }
}

// Method 00 over the digits 2-9 behind a constant chosen by the first digit.
short mC6(const Konto& k) {
  static constexpr std::array<std::string_view, 10> kKonstanten = {
      "4451970", "4451981", "4451992", "4451993", "4344992",
      "4344990", "4344991", "5499570", "4451994", "5499579"};
  return M10MitVorsatz(k, 9, kKonstanten[static_cast<std::size_t>(k.Ziffer(10))]);
}

short mC7(const Konto& k) { return Sonst(m63(k), [&] { return wie(6, k); }); }

short mC8(const Konto& k) {
  return Sonst(wie(0, k), [&] { return Sonst(wie(4, k), [&] { return wie(7, k); }); });
}

short mC9(const Konto& k) { return Sonst(wie(0, k), [&] { return wie(7, k); }); }

// Numbers beginning with 57 carry no check digit.
short mD0(const Konto& k) { return ersteStellen(k, 2) == 57 ? short{0} : wie(20, k); }

short mD1(const Konto& k) {
  if (k.Ziffer(10) == 8) return 1;
  const char konstante[] = {'4', '3', '6', '3', '3', '8', static_cast<char>('0' + k.Ziffer(10)), '\0'};
  return M10MitVorsatz(k, 9, konstante);
}

short mD2(const Konto& k) {
  return Sonst(wie(95, k), [&] { return Sonst(wie(0, k), [&] { return m68(k); }); });
}

short mD3(const Konto& k) { return Sonst(wie(0, k), [&] { return wie(27, k); }); }

short mD4(const Konto& k) {
  if (k.Ziffer(10) == 0) return 1;
  return M10MitVorsatz(k, 10, "428259");
}

// Numbers with 99 at the Bundesbank's positions 3 and 4 use variant 1 only.
short mD5(const Konto& k) {
  if (k.Ziffer(8) == 9 && k.Ziffer(7) == 9) return Pruefe(k, {"2345678", 2, 8, Produkte, M11});
  const int summe = Summe(k, "234567", 2, 7);
  return Sonst(Vergleich(k, M11(summe)), [&] {
    return Sonst(Vergleich(k, M7(summe)), [&] { return Vergleich(k, M10ohneQuersumme(summe)); });
  });
}

short mD6(const Konto& k) {
  return Sonst(wie(7, k), [&] { return Sonst(wie(3, k), [&] { return wie(0, k); }); });
}

// The units digit of the cross-summed sum is itself the check digit.
short mD7(const Konto& k) { return Vergleich(k, Summe(k, "212121212", 2, 10, Quersumme) % 10); }

// Ten-digit numbers follow method 00, eight-digit ones carry no check digit; others are wrong.
short mD8(const Konto& k) {
  if (k.Wert >= 1000000000) return wie(0, k);
  return k.Wert >= 10000000 ? short{0} : short{1};
}

short mD9(const Konto& k) {
  return Sonst(wie(0, k), [&] { return Sonst(wie(10, k), [&] { return wie(18, k); }); });
}

short mE0(const Konto& k) { return Vergleich(k, M10(Summe(k, "212121212", 2, 10, Quersumme) + 7)); }

// The digits enter as their ASCII codes (48 to 57); the remainder is the check digit.
short mE1(const Konto& k) {
  static constexpr std::array<int, 9> kGewichte = {1, 2, 3, 4, 5, 6, 11, 10, 9};
  int summe = 0;
  for (int i = 2; i <= 10; ++i) summe += ('0' + k.Ziffer(i)) * kGewichte[static_cast<std::size_t>(i - 2)];
  const int r = summe % 11;
  return Vergleich(k, r == 10 ? kUngueltig : r);
}

short mE2(const Konto& k) {
  if (k.Ziffer(10) >= 6) return 1;
  const char konstante[] = {'4', '3', '8', '3', '2', '0', static_cast<char>('0' + k.Ziffer(10)), '\0'};
  return M10MitVorsatz(k, 9, konstante);
}

short mE3(const Konto& k) { return Sonst(wie(0, k), [&] { return wie(21, k); }); }
short mE4(const Konto& k) { return Sonst(wie(2, k), [&] { return wie(0, k); }); }

struct Eintrag {
  std::string_view code;
  Methode methode;
};

// Every method whose current definition differs from that of 2002 or that 2002 lacked.
constexpr std::array kGeaendert = {
    Eintrag{"25", m25}, Eintrag{"45", m45}, Eintrag{"49", m49}, Eintrag{"50", m50}, Eintrag{"51", m51}, Eintrag{"52", m52}, Eintrag{"53", m53}, Eintrag{"54", m54},
    Eintrag{"57", m57}, Eintrag{"61", m61}, Eintrag{"63", m63}, Eintrag{"66", m66}, Eintrag{"68", m68},
    Eintrag{"73", m73}, Eintrag{"74", m74}, Eintrag{"76", m76}, Eintrag{"80", m80}, Eintrag{"81", m81}, Eintrag{"83", m83}, Eintrag{"84", m84}, Eintrag{"85", m85}, Eintrag{"86", m86},
    Eintrag{"87", m87},
    Eintrag{"89", m89}, Eintrag{"90", m90}, Eintrag{"91", m91}, Eintrag{"93", m93}, Eintrag{"95", m95}, Eintrag{"98", m98}, Eintrag{"99", m99},
    Eintrag{"A0", mA0}, Eintrag{"A1", mA1}, Eintrag{"A2", mA2}, Eintrag{"A3", mA3}, Eintrag{"A4", mA4}, Eintrag{"A5", mA5}, Eintrag{"A6", mA6},
    Eintrag{"A7", mA7}, Eintrag{"A8", mA8}, Eintrag{"A9", mA9}, Eintrag{"B0", mB0}, Eintrag{"B1", mB1}, Eintrag{"B2", mB2},
    Eintrag{"B3", mB3}, Eintrag{"B4", mB4}, Eintrag{"B5", mB5}, Eintrag{"B6", mB6}, Eintrag{"B7", mB7}, Eintrag{"B8", mB8}, Eintrag{"B9", mB9},
    Eintrag{"C0", mC0}, Eintrag{"C1", mC1}, Eintrag{"C2", mC2}, Eintrag{"C3", mC3}, Eintrag{"C4", mC4}, Eintrag{"C5", mC5},
    Eintrag{"C6", mC6}, Eintrag{"C7", mC7}, Eintrag{"C8", mC8}, Eintrag{"C9", mC9}, Eintrag{"D0", mD0},
    Eintrag{"D1", mD1}, Eintrag{"D2", mD2}, Eintrag{"D3", mD3}, Eintrag{"D4", mD4}, Eintrag{"D5", mD5}, Eintrag{"D6", mD6},
    Eintrag{"D7", mD7}, Eintrag{"D8", mD8}, Eintrag{"D9", mD9}, Eintrag{"E0", mE0}, Eintrag{"E1", mE1},
    Eintrag{"E2", mE2}, Eintrag{"E3", mE3}, Eintrag{"E4", mE4},
};

}  // namespace

Methodentabelle methodenAktuell(const Methodentabelle& stand2002) {
  Methodentabelle t = stand2002;
  for (const Eintrag& e : kGeaendert) t[static_cast<std::size_t>(MethodCode::parse(e.code)->tableIndex())] = e.methode;
  return t;
}

}  // namespace fd::validation::pz
