#pragma once
// The recipient record editor "Bearbeiten: Empfänger/Zahlungspflichtiger": the import shows
// it on a record whose bank code or account number failed; the user corrects the record
// ("&Weiter >", verdict Corrected) or sets it aside ("&Datensatz überspringen", verdict
// Skipped). Its checks are those of RecipientEditor.
#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/RecipientEditor.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace fd::validation {

class f_Empfdat : public QDialog {
  Q_OBJECT
 public:
  // Shows record with texts (empty ones: the editor's own); a skipped record is written to
  // skipFile by the caller. The editor's messages go to ui, or to message boxes over the
  // editor when ui is null.
  f_Empfdat(const RunState& state, const BankDirectory& directory, store::ImportRecord record,
            const EditorTexts& texts, const std::filesystem::path& skipFile, UiPort* ui = nullptr,
            QWidget* parent = nullptr);
  ~f_Empfdat() override;

  // The verdict with the record as the window leaves it.
  const EditorResult& editorResult() const { return editor_.result(); }

  // Closing the window without an answer sets the record aside.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool filterKey(QLineEdit* field, QKeyEvent* key);
  RecipientFields fields() const;
  void showFields(const RecipientFields& fields);
  void weiter();
  void ueberspringen();
  void searchBank();

  const RunState& state_;
  const BankDirectory& directory_;
  std::unique_ptr<UiPort> ownUi_;
  RecipientEditor editor_;

  QLineEdit* NameEins_;
  QLineEdit* Anschrift_;
  QLineEdit* KontoNr_;
  QLineEdit* BLZ_;
  QLineEdit* Bank_;
  QLabel* IBAN_;
  QPushButton* Befehl1_;
  QPushButton* Befehl2_;
  QPushButton* Befehl3_;
  QLabel* Label3_;
};

}  // namespace fd::validation
