#pragma once
// The recipient record editor's logic: the window f_Empfdat shows the five fields and calls
// these operations on its buttons and field exits; the checks and the saving into the
// import record live here.
#include <string>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/validation/BankDirectory.h"

namespace fd::validation {

// The editor's fields as UTF-8 texts.
struct RecipientFields {
  std::string NameEins;   // the recipient's name
  std::string Anschrift;  // the recipient's place
  std::string KontoNr;
  std::string BLZ;
  std::string Bank;
};

// The editor's verdicts, as the importers read them.
enum EditorVerdict : int { kPassed = 0, kSkipped = 1, kCorrected = 2 };

class RecipientEditor {
 public:
  // Messages go to ui; the lookups fill state.currentBank.
  RecipientEditor(RunState& state, const BankDirectory& directory, UiPort& ui);

  // The fields as the window opens with them, from state.record. Name and place are shown
  // as they will be stored: in the bank character set, umlauts kept or folded by the
  // module's umlaut option.
  RecipientFields fieldsFromRecord() const;

  // The user left the bank-code field: Bank shows the bank's name, or "???" when the code
  // is not in the directory. An empty field changes nothing.
  void leaveBLZ(RecipientFields& fields);

  // "&Weiter >": the checks in order, each failure told to the user; true when the record
  // was saved (verdict 2), false when the window stays open.
  bool weiter(RecipientFields& fields);

  // The IBAN of the account being edited, in groups of four; empty while bank code or
  // account number are incomplete or the bank is unknown, a note when the bank forms its
  // IBANs by a rule of its own.
  std::string iban(const RecipientFields& fields) const;

  // "&Datensatz überspringen": verdict 1, no checks.
  void ueberspringen();

 private:
  // Tells why the record cannot be saved; false, so that weiter can return it.
  bool refuse(const std::string& text);
  void save(const RecipientFields& fields);

  RunState& state_;
  const BankDirectory& directory_;
  UiPort& ui_;
};

}  // namespace fd::validation
