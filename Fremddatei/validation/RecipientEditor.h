#pragma once
// The recipient record editor's logic: the window f_Empfdat shows the five fields and calls
// these operations on its buttons and field exits; the checks and the saving into the
// editor's copy of the import record live here.
#include <string>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::validation {

// The editor's fields as UTF-8 texts.
struct RecipientFields {
  std::string NameEins;   // the recipient's name
  std::string Anschrift;  // the recipient's place
  std::string KontoNr;
  std::string BLZ;
  std::string Bank;
};

class RecipientEditor {
 public:
  // Edits a copy of record; the run's umlaut option, check-digit switch and rules come from
  // state. Messages go to ui.
  RecipientEditor(const RunState& state, const BankDirectory& directory, UiPort& ui, store::ImportRecord record);

  // The fields as the window opens with them, from the record. Name and place are shown
  // as they will be stored: in the bank character set, umlauts kept or folded by the
  // module's umlaut option.
  RecipientFields fieldsFromRecord() const;

  // The user left the bank-code field: Bank shows the bank's name, or "???" when the code
  // is not in the directory. An empty field changes nothing.
  void leaveBLZ(RecipientFields& fields) const;

  // "&Weiter >": the checks in order, each failure told to the user; true when the record
  // was saved (verdict Corrected), false when the window stays open.
  bool weiter(RecipientFields& fields);

  // The IBAN of the account being edited, in groups of four; empty while bank code or
  // account number are incomplete or the bank is unknown, a note when the bank forms its
  // IBANs by a rule of its own.
  std::string iban(const RecipientFields& fields) const;

  // "&Datensatz überspringen": verdict Skipped, no checks.
  void ueberspringen();

  // The verdict with the record: Skipped until a record was saved, so that a window closed
  // without an answer sets the record aside.
  const EditorResult& result() const { return result_; }

 private:
  // Tells why the record cannot be saved; false, so that weiter can return it.
  bool refuse(const std::string& text);
  void save(const RecipientFields& fields);

  const RunState& state_;
  const BankDirectory& directory_;
  UiPort& ui_;
  EditorResult result_;
};

}  // namespace fd::validation
