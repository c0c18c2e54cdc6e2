/*
 * Runs the recipient editor window's logic. fieldsFromRecord fills the fields from the editor's
 * copy of the import record, and leaveBLZ looks up the bank's name when the user leaves the
 * bank-code field. weiter runs the checks in a fixed order and reports the first failure through
 * the UI port. When the check digit is wrong, it asks before saving. Only save changes the record:
 * it writes each field back at its fixed width and sets the verdict to Corrected, so until then
 * the verdict stays Skipped.
 */
#include "Fremddatei/validation/RecipientEditor.h"

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/validation/Iban.h"
#include "Fremddatei/validation/Pruefziffer.h"

namespace fd::validation {

namespace {

std::size_t characterCount(std::string_view utf8) { return fd::utf8Length(utf8); }

// A text assigned to a fixed-width field of the import record: cut, or padded with blanks.
std::string fixedWidth(std::string_view text, std::size_t width) {
  std::string s = store::FirstCharacters(text, width);
  // The padding is measured in UTF-8 characters, not bytes: "Köln" at width 6 has four characters
  // and gets two blanks, though "ö" takes two bytes.
  s.append(width - characterCount(s), ' ');
  return s;
}

// The account number read as a number is 0 (also when it holds no digit at all).
bool isZero(std::string_view konto) {
  std::string digits = store::DigitsOnly(konto);
  // Both "0000" and a text with no digits, such as "abc", leave no non-zero digit, so both count
  // as zero.
  return digits.find_first_not_of('0') == std::string::npos;
}

}  // namespace

RecipientEditor::RecipientEditor(const RunState& state, const BankDirectory& directory, UiPort& ui,
                                 store::ImportRecord record)
    : state_(state), directory_(directory), ui_(ui), result_{EditorVerdict::Skipped, std::move(record)} {}

RecipientFields RecipientEditor::fieldsFromRecord() const {
  const store::ImportRecord& r = result_.record;
  return RecipientFields{store::Trimmed(store::CleanText(store::Trimmed(r.Name), state_.keepUmlauts)),
                         store::Trimmed(store::CleanText(store::Trimmed(r.Ort), state_.keepUmlauts)),
                         store::Trimmed(r.KontoNr), store::Trimmed(r.BLZ), store::Trimmed(r.Bank)};
}

void RecipientEditor::leaveBLZ(RecipientFields& fields) const {
  if (store::Trimmed(fields.BLZ).empty()) return;
  const BankRecord* bank = directory_.find(fields.BLZ);
  fields.Bank = bank ? bank->BankName : "???";
}

bool RecipientEditor::weiter(RecipientFields& fields) {
  if (store::Trimmed(fields.NameEins).empty()) return refuse("Name ist ein Pflichtfeld!");
  if (store::Trimmed(fields.KontoNr).empty()) return refuse("Kontonummer ist ein Pflichtfeld!");
  if (isZero(fields.KontoNr)) return refuse("Kontonummer darf nicht '0' sein");
  std::string blz = store::Trimmed(fields.BLZ);
  if (blz.empty()) return refuse("BLZ ist ein Pflichtfeld! BLZ muß 8-stellig eingegeben werden!");
  const BankRecord* bank = directory_.find(blz);
  if (!bank) {
    // The length is judged only after the lookup fails: an unknown eight-digit code gets "Falsche
    // Bankleitzahl!", and any other length gets the length message.
    if (blz.size() != 8) return refuse("Stellenzahl falsch! BLZ muß 8-stellig eingegeben werden!");
    return refuse("Falsche Bankleitzahl!");
  }
  // The directory's name replaces whatever the user typed, before the question below, so a record
  // saved anyway also carries the directory's name.
  fields.Bank = bank->BankName;
  // Any nonzero result leads to the question, including the 1 given for text that is not a decimal
  // number.
  if (state_.PruefungAn && PruefzifferPruefen(bank->pz, fields.KontoNr, blz, state_.pruefzifferregeln) != 0) {
    bool saveAnyway = ui_.confirm(
        "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!\n\n Trotzdem speichern?",
        "Prüfziffernberechnung", Icon::Question, Answer::No);
    // Answering No, the default, keeps the window open without a further message.
    if (!saveAnyway) return false;
  }
  save(fields);
  return true;
}

std::string RecipientEditor::iban(const RecipientFields& fields) const {
  const std::string blz = store::Trimmed(fields.BLZ);
  const std::optional<std::string> iban = deutscheIban(blz, store::Trimmed(fields.KontoNr));
  const BankRecord* bank = directory_.find(blz);
  // If deutscheIban gives no value or the bank code is not in the directory, the field stays empty
  // rather than showing an error.
  if (!iban || !bank) return {};
  if (bank->ibanRegel != kIbanStandardRegel) return "eigene IBAN-Regel der Bank (nicht berechnet)";
  return ibanPapierform(*iban);
}

void RecipientEditor::ueberspringen() { result_.verdict = EditorVerdict::Skipped; }

bool RecipientEditor::refuse(const std::string& text) {
  ui_.tell(text, Icon::Exclamation, "Speichern...");
  return false;
}

void RecipientEditor::save(const RecipientFields& fields) {
  result_.verdict = EditorVerdict::Corrected;
  store::ImportRecord& r = result_.record;
  // The bank code and account number are trimmed again before padding; name and place are padded
  // as they stand.
  r.BLZ = fixedWidth(store::Trimmed(fields.BLZ), 8);
  r.Name = fixedWidth(fields.NameEins, store::kTextWidth);
  r.Ort = fixedWidth(fields.Anschrift, store::kTextWidth);
  r.Bank = fixedWidth(fields.Bank, store::kTextWidth);
  r.KontoNr = fixedWidth(store::Trimmed(fields.KontoNr), 10);
}

}  // namespace fd::validation
