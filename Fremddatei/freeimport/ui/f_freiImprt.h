#pragma once
// f_freiImprt: imports one free-format data file with the chosen profile and hands the
// stored payments to the execution. On its first activation it reads the profile and counts
// the data records; "Weiter >" runs the importer the profile names (variableLaenge or
// festeLaenge) with that profile, then fills the payment tabs and goes on to execution.
#include <QDialog>
#include <filesystem>
#include <optional>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/session/ui/ImportRunChecks.h"
#include "Fremddatei/session/ui/WorkerRun.h"
#include "Fremddatei/store/Datum.h"
#include "Fremddatei/store/Totals.h"
#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/freeimport/ui/QtOrderingAccount.h"
#include "Fremddatei/validation/ui/QtRecipientEditor.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace fd::importing::ui {
class PaymentGridsWidget;
}

namespace fd::freeimport::ui {

class f_freiImprt : public QDialog {
  Q_OBJECT
 public:
  // profile: the profile file (program folder + name); data: the file to import. The ports
  // answer the run's questions (message boxes, f_Empfdat and f_Auftraggeber in the module,
  // scripts in tests), all on the window thread.
  f_freiImprt(RunState& state, const FreeImportPorts& ports, std::filesystem::path profile,
              std::filesystem::path data, QWidget* parent = nullptr, store::Datum today = store::Datum::heute());
  ~f_freiImprt() override;

  // "Weiter >" (Befehl2): runs the import once, on a worker thread; the window stays live
  // and shows its progress, the run's questions are answered here.
  void weiter();
  // "Ausführen" (Command4): marks every tab's payments and hands them to the execution.
  void ausfuehren();

  const std::string& importer() const { return importer_; }
  long dataRecords() const { return dataRecords_; }
  const FreeImportResult& result() const { return result_; }
  importing::ui::PaymentGridsWidget* paymentGrids() const { return grids_; }

 signals:
  // The marked payments go to the execution planning.
  void executionRequested();
  // "< Zurück": back to the assistant's mapping step that wrote the profile.
  void backToAssistant(bool fixedWidth);

 protected:
  void showEvent(QShowEvent* event) override;
  // "&Abbrechen" or closing during a run stops it first (nothing of it is kept); the window
  // closes when the run has ended.
  void reject() override;

 private:
  void activate();  // first activation
  void refuse(const std::string& text);
  // The run on the worker thread, asking through port: the importer, then the late-euro
  // message, or the channel and (when one fits) the rows of the payment tabs.
  FreeImportResult runImport(UiPort& port, std::optional<store::PaymentGrids>& tabs);

  RunState& state_;
  UiPort& ui_;
  // the questions the run's worker thread asks, answered on the window thread
  validation::EditorOnWindowThread editor_;
  OrderingAccountOnWindowThread orderingAccount_;
  FreeImportFiles files_;
  store::Datum today_;
  bool activated_ = false;
  Profile profile_;  // as read on the first activation; the import runs with it
  std::string importer_;
  long dataRecords_ = 0;
  FreeImportResult result_;
  WorkerRun worker_;
  bool closeAfterRun_ = false;

  QTableWidget* info_ = nullptr;
  ImportRunChecks checks_;
  QProgressBar* panel_ = nullptr;
  QLabel* heading_ = nullptr;
  QPushButton* weiter_ = nullptr;
  QPushButton* zurueck_ = nullptr;
  QPushButton* ausfuehren_ = nullptr;
  importing::ui::PaymentGridsWidget* grids_ = nullptr;
};

}  // namespace fd::freeimport::ui
