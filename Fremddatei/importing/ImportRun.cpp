/*
 * Carries one import run. The constructor opens the bank directory and the payment store and drops
 * the old pending payments. The importer then passes each record through takeOrderingAccount and
 * checkAndStore, and finish() clears the run marks and commits. Counters of stored, rejected and
 * unchecked records and the list of cut texts feed the summary in tellRejections, and
 * chooseChannelOrTell picks the channel afterwards.
 */
#include "Fremddatei/importing/ImportRun.h"

#include <optional>
#include <stdexcept>

#include "Fremddatei/importing/ChannelChoice.h"
#include "Fremddatei/store/Files.h"
#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/validation/Pruefziffer.h"

namespace fd::importing {

namespace {

// The plain texts are shown in message boxes, and the kEditor texts become the editor's heading
// and instruction; kPruefzifferFalsch serves in both places.
constexpr const char* kBlzFalsch = "Bei der Bankleitzahlprüfung wurde ein Fehler festgestellt: BLZ falsch!";
constexpr const char* kBlzEintragen = "Tragen Sie bitte in der nachfolgenden Maske die BLZ richtig ein.";
constexpr const char* kEditorBlzFalsch = "Bankleitzahlprüfung wurde ein Fehler festgestellt: BLZ falsch!";
constexpr const char* kEditorBlzEintragen =
    "Tragen Sie bitte in der untent stehenden Maske die Bankleitzahl richtig ein und bestätigen Sie Ihre Eingabe mt "
    "'Weiter >'.";
constexpr const char* kPruefzifferFalsch =
    "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!";
constexpr const char* kEditorKontoEintragen =
    "Tragen Sie bitte in der untent stehenden Maske die Kontonummer richtig ein und bestätigen Sie Ihre Eingabe mt "
    "'Weiter >'.";

}  // namespace

std::filesystem::path errorFilePath(const std::filesystem::path& dataFolder, store::Datum day) {
  // ddmmyyyy() gives the eight-digit day, so every run of one day appends to the same file.
  return dataFolder / ("FehlerImport" + day.ddmmyyyy() + ".txt");
}

ImportRun::ImportRun(RunState& state, ImportPorts ports, std::filesystem::path errorFile, CheckDigitNotice notice)
    : state_(state),
      ui_(ports.ui),
      editor_(ports.editor),
      errorFile_(std::move(errorFile)),
      notice_(notice),
      directory_(std::make_unique<validation::BankDirectory>(validation::BankDirectory::open(state.store))),
      payments_(std::make_unique<store::PaymentStore>(state.store, state.user, state.keepUmlauts)) {
  // Every import starts from an empty set of pending payments. The previous run's rows go
  // inside this run's transaction, so that a run that is refused or fails (or is killed)
  // leaves them as they were.
  payments_->bestandPro().execute("delete from Zahlungen where status = 'fremd'");
}

// The payment store rolls back what was not committed.
ImportRun::~ImportRun() = default;

bool ImportRun::takeOrderingAccount(store::ImportRecord& record) {
  // The bank code is trimmed before the lookup, and on a miss the record is left untouched.
  const validation::BankRecord* bank = directory_->find(store::Trimmed(record.AuftraggeberBLZ));
  if (!bank) return false;
  record.AuftraggeberBank = bank->BankName;
  payments_->findOrCreateOrderingAccount(record);
  return true;
}

validation::EditorResult ImportRun::openEditor(const store::ImportRecord& record, const std::string& heading,
                                               const std::string& instruction) {
  const validation::EditorTexts texts{
      store::IsCreditKey(record.Textschluessel) ? "Bearbeiten: Empfänger" : "Bearbeiten: Zahlungspflichtiger", heading,
      instruction};
  return editor_.editRecipient(record, texts, errorFile_);
}

void ImportRun::checkAndStore(store::ImportRecord record, std::string_view rawText, const std::vector<TextCut>& cuts) {
  std::optional<validation::EditorResult> edited;
  if (const validation::BankRecord* bank = directory_->find(store::Trimmed(record.BLZ)); !bank) {
    ui_.tell(std::string(kBlzFalsch) + "\n\n" + kBlzEintragen, Icon::Critical);
    record.Bank = "???";
    edited = openEditor(record, kEditorBlzFalsch, kEditorBlzEintragen);
  } else {
    record.Bank = bank->BankName;
    // A bank whose method the rule set does not implement is counted as unchecked here, before the
    // check runs, whatever then becomes of the record.
    if (state_.PruefungAn && !validation::istUmgesetzt(bank->pz, state_.pruefzifferregeln)) ++unchecked_;
    if (state_.PruefungAn && validation::PruefzifferPruefen(bank->pz, store::Trimmed(record.KontoNr),
                                                            store::Trimmed(record.BLZ), state_.pruefzifferregeln) != 0) {
      if (notice_ == CheckDigitNotice::MessageFirst) ui_.tell(kPruefzifferFalsch, Icon::Exclamation);
      edited = openEditor(record, kPruefzifferFalsch, kEditorKontoEintragen);
    }
  }

  // Only a Skipped verdict sets the record aside, writing its raw line to the error file and
  // dropping its cuts. Any other verdict stores the editor's record, and without an editor visit
  // the record is stored as read.
  if (edited && edited->verdict == validation::EditorVerdict::Skipped) {
    appendToErrorFile(rawText);
    ++rejected_;
    return;
  }
  payments_->storePayment(edited ? edited->record : record, false);
  ++stored_;
  cuts_.insert(cuts_.end(), cuts.begin(), cuts.end());
}

void ImportRun::appendToErrorFile(std::string_view rawText) const {
  // Opened and closed for every line, so that the file keeps what was written when a run
  // is interrupted; never through a symbolic link put in its place.
  store::OutputFile file(errorFile_, store::OutputFile::Mode::Append);
  file.write(std::string(rawText) + "\n");
  file.close();
}

void ImportRun::finish() {
  // The -1 marks are cleared before the commit, so this update belongs to the same transaction as
  // the stored payments.
  payments_->bestandPro().execute("update Zahlungen set BestandNr = 0 where BestandNr = -1");
  payments_->commit();
  finished_ = true;
}

void ImportRun::tellRejections(const std::string& opening) const {
  // Says nothing when nothing was rejected, unchecked or cut. With rejected_ 3 the text reads "3
  // fehlerhafte Datensätze ... wurden in die Datei", then the error file path, then
  // "geschrieben!".
  if (rejected_ == 0 && unchecked_ == 0 && cuts_.empty()) return;
  std::string text = opening;
  if (rejected_ > 0) {
    std::string count = rejected_ == 1
                            ? "1 fehlerhafter Datensatz (BLZ-, Kontonummerprüfung) wurde in die Datei "
                            : std::to_string(rejected_) + " fehlerhafte Datensätze (BLZ-, Kontonummerprüfung) wurden in die Datei ";
    text += "\n\n" + count + "\n\n" + errorFile_.string() + "\n\n" + "geschrieben!";
  }
  // The rules the accounts were checked by, and how many passed without a check because
  // their bank's method has none in those rules.
  if (state_.PruefungAn) text += "\n\nPrüfzifferregeln: " + std::string(displayName(state_.pruefzifferregeln));
  if (unchecked_ > 0) {
    text += unchecked_ == 1 ? "\n1 Zahlung wurde" : "\n" + std::to_string(unchecked_) + " Zahlungen wurden";
    text += " ohne Kontonummerprüfung übernommen (Prüfziffermethode der Bank nicht umgesetzt).";
  }
  if (!cuts_.empty()) text += "\n\n" + describeCuts(cuts_);
  ui_.tell(text, Icon::Information);
}

std::string describeCuts(const std::vector<TextCut>& cuts) {
  // One cut takes the singular sentence and more cuts take the count with the plural. Each cut
  // then adds a line with its record, its field and the quoted cut-off text.
  std::string text = cuts.size() == 1 ? "1 Text war länger als sein Feld und wurde gekürzt gespeichert; abgeschnitten:"
                                      : std::to_string(cuts.size()) +
                                            " Texte waren länger als ihr Feld und wurden gekürzt gespeichert; abgeschnitten:";
  for (const TextCut& cut : cuts) text += "\n" + cut.where + ", " + cut.field + ": \"" + cut.cutOff + "\"";
  return text;
}

bool chooseChannelOrTell(RunState& state, UiPort& ui) {
  // The result is stored even when empty, so no channel from an earlier run remains.
  state.chosenChannel = ChooseChannel(state.store, state.channelPreference);
  if (state.chosenChannel) return true;
  ui.tell("Das betreffende Auftraggeberkonto ist nicht für die Übertragung per HBCI-Internet bzw. PIN/TAN-T-Online "
          "eingerichtet!",
          Icon::Critical, "Auftraggeber");
  return false;
}

}  // namespace fd::importing
