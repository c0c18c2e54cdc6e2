#pragma once
// The arithmetic shared by the check-digit methods of both groups (mPrueffziffer: 00-59,
// mPrueffziffer1: 60-98). Everything here works on a prepared account number and allocates
// nothing: the engine runs once per imported payment and in bulk checks.
#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "Fremddatei/validation/MethodCode.h"

namespace fd::validation::pz {

// The account number as the methods see it.
struct Konto {
  // Ziffer(i): digit i of the number padded to ten digits, counted from the right, so
  // Ziffer(1) is the usual check-digit place and Ziffer(10) the leftmost digit.
  std::array<std::uint8_t, 11> ziffer{};
  std::uint64_t Wert = 0;  // the number's value
  int Stellen = 1;         // significant digits of Wert (leading zeros do not count; 0 has one)
  std::string_view text;   // the account number as passed, without surrounding blanks
  std::string_view blz;    // the bank code as passed (methods 52 and 53)

  int Ziffer(int i) const { return ziffer[static_cast<std::size_t>(i)]; }
};

// How a product enters the sum.
enum Summierung {
  Produkte,   // as it is
  Quersumme,  // tens digit plus units digit (15 counts 6)
  Einer,      // its units digit only
};

// A rule turns the sum into the check digit; kUngueltig means no check digit can be right.
inline constexpr int kUngueltig = -1;
using Regel = int (*)(int summe);

// Weight strings name one weight per character, "0" standing for 10.
inline int Gewicht(char zeichen) { return zeichen == '0' ? 10 : zeichen - '0'; }

// Weights digits von..bis: the string's first character weights digit von, the next the
// digit to its left, and so on.
inline int Summe(const Konto& k, std::string_view gewichte, int von, int bis,
                 Summierung art = Produkte) {
  assert(von >= 1 && bis <= 10 && gewichte.size() > static_cast<std::size_t>(bis - von));
  int summe = 0;
  for (int i = von; i <= bis; ++i) {
    int produkt = k.Ziffer(i) * Gewicht(gewichte[static_cast<std::size_t>(i - von)]);
    if (art == Quersumme) produkt = produkt / 10 + produkt % 10;
    if (art == Einer) produkt %= 10;
    summe += produkt;
  }
  return summe;
}

inline int M10(int summe) { return (10 - summe % 10) % 10; }
inline int M7(int summe) { return (7 - summe % 7) % 7; }

// Remainder 0 or 1 both give check digit 0 (as in method 06).
inline int M11(int summe) {
  const int r = summe % 11;
  return r <= 1 ? 0 : 11 - r;
}

// Remainder 1 would need the two-digit check digit 10: such numbers are never issued.
inline int M11X(int summe) {
  const int r = summe % 11;
  if (r == 1) return kUngueltig;
  return r == 0 ? 0 : 11 - r;
}

// The engine's result: 0 when the computed check digit stands at the check place.
inline short Vergleich(const Konto& k, int pruefziffer, int stelle = 1) {
  if (pruefziffer == kUngueltig) return 1;
  return static_cast<short>(pruefziffer - k.Ziffer(stelle));
}

// One row of a method table: weights over a digit range, how products are summed, the
// rule and the check place.
struct Verfahren {
  std::string_view gewichte;
  int von;
  int bis;
  Summierung art;
  Regel regel;
  int pruefstelle = 1;
};

inline short Pruefe(const Konto& k, const Verfahren& v) {
  return Vergleich(k, v.regel(Summe(k, v.gewichte, v.von, v.bis, v.art)), v.pruefstelle);
}

// Variants: the next one is tried only when the previous one failed.
template <class Variante>
inline short Sonst(short ergebnis, Variante naechste) {
  return ergebnis == 0 ? short{0} : naechste();
}

// Rows that other methods borrow.
inline constexpr Verfahren kMethode00{"212121212", 2, 10, Quersumme, M10};
// Rule T10, the calculation of method 10.
inline constexpr Verfahren kT10{"234567890", 2, 10, Produkte, M11};

// The iterated transformation of method 29 (also used by 27 and 69): digit i (2..10) is
// replaced through row ((i - 2) mod 4) + 1, the replaced values are summed.
inline int TransformierteSumme(const Konto& k) {
  static constexpr std::array<std::string_view, 4> kZeilen = {
      "0159374826", "0176983254", "0184629573", "0123456789"};
  int summe = 0;
  for (int i = 2; i <= 10; ++i) {
    summe += kZeilen[static_cast<std::size_t>((i - 2) % 4)][k.Ziffer(i)] - '0';
  }
  return summe;
}

using Methode = short (*)(const Konto&);
// A rule set: one method per MethodCode::tableIndex(), nullptr where it has none.
using Methodentabelle = std::array<Methode, MethodCode::kTableSize>;

// The two method groups of 2002: the method of a decimal code, nullptr for codes outside
// the group or without implementation.
Methode mPrueffziffer(int methode);   // 00-59
Methode mPrueffziffer1(int methode);  // 60-98

// The Bundesbank's current definitions: the table of 2002 with the methods that changed
// since replaced and the others (the lettered ones among them) added.
Methodentabelle methodenAktuell(const Methodentabelle& stand2002);

}  // namespace fd::validation::pz
