#pragma once
// One import run, as every importer (DTAUS and the free formats) goes through it: the bank
// directory and the payment store opened for the run, the checks of each record (bank code,
// check digits, the recipient record editor), storing or setting the record aside into the
// day's error file, the summary of rejected records, and the steps that end the run.
//
// The importer fills an import record per record and calls checkAndStore. A run that is
// not finished (an error, a stop) leaves none of its payments behind.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/store/Datum.h"
#include "Fremddatei/store/StorePayment.h"
#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::importing {

// Who answers an import in mid-run: messages, progress and a stop through ui, a record that
// failed its check through editor.
struct ImportPorts {
  UiPort& ui;
  validation::RecipientEditorPort& editor;
};

// The error file of a day: data folder + "FehlerImport" + DDMMYYYY + ".txt". Rejected
// records of every run of that day are appended to it.
std::filesystem::path errorFilePath(const std::filesystem::path& dataFolder, store::Datum day);

// A text of the file longer than the field it goes into: the payment is stored with the
// text cut to the field, and the summary of the run tells what was cut off.
struct TextCut {
  std::string where;   // the record: "Zeile 12"
  std::string field;   // "Name", "Verwendungszweck 2", ...
  std::string cutOff;  // the part that did not fit (UTF-8)
};

class ImportRun {
 public:
  // Whether a failed check-digit test is told in a message box before the editor opens
  // (the DTAUS import does, the free-format imports open the editor at once).
  enum class CheckDigitNotice { MessageFirst, EditorOnly };

  // Opens BLZPro.mdb for the bank lookup and the payment store (Zahlungen, EmpfZahlpfl)
  // for the run, and removes the previous run's pending payments inside the run's
  // transaction: until finish() nothing changes for anyone else, and a run that ends
  // without it leaves the store as it found it. state.PruefungAn decides whether check
  // digits are tested.
  ImportRun(RunState& state, ImportPorts ports, std::filesystem::path errorFile,
            CheckDigitNotice notice = CheckDigitNotice::EditorOnly);
  ~ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  // The ordering account of record: looks its bank code up (the bank's name becomes the
  // ordering bank name) and finds or creates the account (its number goes into the record).
  // False, with nothing changed, when the bank code is not in the directory; the importer
  // tells the user.
  bool takeOrderingAccount(store::ImportRecord& record);

  // The steps of one record: bank check, check digits when state.PruefungAn, the editor on
  // a failure, then StorePayment (the record as read, or as the editor corrected it) or the
  // raw text appended to the error file (set aside in the editor).
  // cuts: the texts of the record that were cut to their fields; a stored record keeps
  // them for the summary (a rejected one is in the error file whole).
  void checkAndStore(store::ImportRecord record, std::string_view rawText, const std::vector<TextCut>& cuts = {});

  long stored() const { return stored_; }
  long rejected() const { return rejected_; }
  // Payments stored without a check-digit test because their bank's method has no
  // implementation in the run's rule set (state.pruefzifferregeln).
  long unchecked() const { return unchecked_; }
  const std::vector<TextCut>& cuts() const { return cuts_; }
  const std::filesystem::path& errorFile() const { return errorFile_; }

  // Ends a run that went through: clears the run mark of the new payments
  // ("update Zahlungen set BestandNr = 0 where BestandNr = -1") and keeps them.
  void finish();
  bool finished() const { return finished_; }

  // When records were rejected, passed unchecked or had texts cut: the information message
  // opening (e.g. "... Datensätze importiert.") + the count of rejected records and the
  // error file; with the check-digit test on, the rule set used and the count of payments
  // that passed unchecked; the list of cut texts. Nothing otherwise.
  void tellRejections(const std::string& opening) const;

  const validation::BankDirectory& directory() const { return *directory_; }
  store::PaymentStore& payments() { return *payments_; }

 private:
  // Opens the editor on record with the texts of the failed check.
  validation::EditorResult openEditor(const store::ImportRecord& record, const std::string& heading,
                                      const std::string& instruction);
  void appendToErrorFile(std::string_view rawText) const;

  RunState& state_;
  UiPort& ui_;
  validation::RecipientEditorPort& editor_;
  std::filesystem::path errorFile_;
  CheckDigitNotice notice_;
  std::unique_ptr<validation::BankDirectory> directory_;
  std::unique_ptr<store::PaymentStore> payments_;
  long stored_ = 0;
  long rejected_ = 0;
  long unchecked_ = 0;
  std::vector<TextCut> cuts_;
  bool finished_ = false;
};

// The lines that tell the cut texts of a run: a count, then one line per cut
// ("Zeile 3, Name: \"...\"").
std::string describeCuts(const std::vector<TextCut>& cuts);

// The end of every import run after finish(): chooses the channel of the pending payments
// (state.chosenChannel). When no channel fits all ordering accounts, tells the user and
// returns false: the payment tabs are not offered.
bool chooseChannelOrTell(RunState& state, UiPort& ui);

}  // namespace fd::importing
