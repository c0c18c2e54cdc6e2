#pragma once
// International bank account numbers (ISO 13616): the check digits (ISO 7064, MOD 97-10),
// the lengths the registry gives each country, and the German IBAN of a bank code and an
// account number ("DE", check digits, bank code, account number padded to ten digits).
#include <optional>
#include <string>
#include <string_view>

namespace fd::validation {

// An IBAN as people type and print it: blanks (and tabs) dropped, letters upper-cased.
std::string ibanNormalisieren(std::string_view eingabe);

struct IbanForm {
  bool gueltig = false;
  std::string iban;    // normalised
  std::string grund;   // German text why it is no IBAN; empty when gueltig
};

// Checks an IBAN's form: characters A-Z/0-9 only, a known country with its length, check
// digits that make the MOD 97 remainder 1. Never says "valid" for anything else.
IbanForm pruefeIbanForm(std::string_view eingabe);

// The German IBAN of an eight-digit bank code and an account number of up to ten digits
// under the standard IBAN rule; nullopt when either is not of that form.
std::optional<std::string> deutscheIban(std::string_view blz, std::string_view konto);

// Bank code and account number (leading zeros kept, ten digits) of a German IBAN that
// passed pruefeIbanForm.
struct DeutschesKonto {
  std::string blz;
  std::string konto;
};
DeutschesKonto deutschesKonto(std::string_view iban);

// The IBAN in groups of four, as printed on paper.
std::string ibanPapierform(std::string_view iban);

// The Bundesbank file names per bank the rule by which its IBANs are formed; "000000" is
// the standard rule, the only one computed here.
inline constexpr std::string_view kIbanStandardRegel = "000000";

}  // namespace fd::validation
