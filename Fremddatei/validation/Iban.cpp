/*
 * Checks and builds IBANs. pruefeIbanForm normalises the input and then tests characters, layout,
 * country, length and MOD 97 in that order, reporting only the first failure as a German reason.
 * deutscheIban builds a German IBAN with the same remainder routine, and deutschesKonto and
 * ibanPapierform split an IBAN into its parts or its printed groups. The country table is searched
 * linearly by its two-letter code.
 */
#include "Fremddatei/validation/Iban.h"

#include <algorithm>
#include <array>

namespace fd::validation {

namespace {

struct Land {
  char code[3];
  int laenge;
};

// The IBAN lengths of the SWIFT IBAN registry.
constexpr std::array<Land, 89> kLaender = {{
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
    {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28},
    {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
    {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22},
    {"MK", 19}, {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
    {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
}};

bool istZiffer(char c) { return c >= '0' && c <= '9'; }
bool istBuchstabe(char c) { return c >= 'A' && c <= 'Z'; }

// Remainder modulo 97 of the text read as a number, letters counting 10 (A) to 35 (Z).
int rest97(int rest, std::string_view text) {
  for (char c : text) {
    if (istZiffer(c)) {
      // A letter stands for a two-digit number, so it shifts the remainder by 100, a digit by 10.
      // Starting from 0, "DE" gives 13, then (1300 + 14) % 97 = 53.
      rest = (rest * 10 + (c - '0')) % 97;
    } else {
      rest = (rest * 100 + (c - 'A' + 10)) % 97;
    }
  }
  return rest;
}

// ISO 7064 MOD 97-10: the account part first, then country code and check digits.
int ibanRest(std::string_view iban) { return rest97(rest97(0, iban.substr(4)), iban.substr(0, 4)); }

// Compares only the two letters of each entry; the third char of code is its terminator.
const Land* landVon(std::string_view code) {
  const auto it = std::find_if(kLaender.begin(), kLaender.end(),
                               [&](const Land& l) { return code == std::string_view(l.code, 2); });
  return it == kLaender.end() ? nullptr : &*it;
}

bool nurZiffern(std::string_view text) { return std::all_of(text.begin(), text.end(), istZiffer); }

}  // namespace

std::string ibanNormalisieren(std::string_view eingabe) {
  std::string iban;
  iban.reserve(eingabe.size());
  for (char c : eingabe) {
    if (c == ' ' || c == '\t') continue;
    // Only ASCII a-z are upper-cased; any other character stays, so pruefeIbanForm refuses it.
    iban += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return iban;
}

IbanForm pruefeIbanForm(std::string_view eingabe) {
  IbanForm form;
  form.iban = ibanNormalisieren(eingabe);
  const std::string& iban = form.iban;
  if (iban.empty()) {
    form.grund = "Keine IBAN angegeben.";
    return form;
  }
  if (!std::all_of(iban.begin(), iban.end(), [](char c) { return istZiffer(c) || istBuchstabe(c); })) {
    form.grund = "Die IBAN darf nur Buchstaben A-Z und Ziffern enthalten.";
    return form;
  }
  // This also guarantees four characters, so substr(4) in ibanRest is in range.
  if (iban.size() < 4 || !istBuchstabe(iban[0]) || !istBuchstabe(iban[1]) || !istZiffer(iban[2]) ||
      !istZiffer(iban[3])) {
    form.grund = "Die IBAN beginnt nicht mit einem Länderkennzeichen und zwei Prüfziffern.";
    return form;
  }
  const Land* land = landVon(std::string_view(iban).substr(0, 2));
  if (!land) {
    form.grund = "Das Länderkennzeichen " + iban.substr(0, 2) + " ist kein IBAN-Land.";
    return form;
  }
  // Tested before the check digits, so a wrong length is reported as such and never as wrong check
  // digits.
  if (static_cast<int>(iban.size()) != land->laenge) {
    form.grund = "Eine IBAN aus " + iban.substr(0, 2) + " hat " + std::to_string(land->laenge) + " Stellen, nicht " +
                 std::to_string(iban.size()) + ".";
    return form;
  }
  if (ibanRest(iban) != 1) {
    form.grund = "Die Prüfziffern der IBAN stimmen nicht.";
    return form;
  }
  form.gueltig = true;
  return form;
}

std::optional<std::string> deutscheIban(std::string_view blz, std::string_view konto) {
  if (blz.size() != 8 || !nurZiffern(blz) || konto.empty() || konto.size() > 10 || !nurZiffern(konto))
    return std::nullopt;
  // "00" holds the place of the check digits. The remainder r of this text makes 98 - r the digits
  // that bring the full IBAN to remainder 1. r lies in 0..96, so the digits are 02 to 98.
  std::string iban = "DE00";
  iban.append(blz);
  // Account numbers are padded with leading zeros to ten digits, giving 4 + 8 + 10 = 22
  // characters, the German length.
  iban.append(10 - konto.size(), '0');
  iban.append(konto);
  const int pruefziffern = 98 - ibanRest(iban);
  iban[2] = static_cast<char>('0' + pruefziffern / 10);
  iban[3] = static_cast<char>('0' + pruefziffern % 10);
  return iban;
}

DeutschesKonto deutschesKonto(std::string_view iban) {
  // Assumes a 22-character German IBAN: the bank code sits at characters 5-12 and the account at
  // 13-22.
  return {std::string(iban.substr(4, 8)), std::string(iban.substr(12, 10))};
}

std::string ibanPapierform(std::string_view iban) {
  std::string text;
  for (std::size_t i = 0; i < iban.size(); ++i) {
    // A blank goes before every fourth character after the first, so 22 characters print as five
    // groups of four and one of two.
    if (i > 0 && i % 4 == 0) text += ' ';
    text += iban[i];
  }
  return text;
}

}  // namespace fd::validation
