#pragma once
// f_ImpDTA: the DTAUS import window. On its first activation it prepares the chosen files
// and shows their control totals; "&Weiter >" imports them (bank and check-digit checks,
// the recipient editor, the error file), chooses the channel and fills the five payment
// tabs; "Ausführen" marks every tab's payments and hands them to the execution.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/session/WindowChainEnd.h"
#include "Fremddatei/session/ui/ImportRunChecks.h"
#include "Fremddatei/session/ui/WorkerRun.h"
#include "Fremddatei/store/Datum.h"
#include "Fremddatei/dtaus/DtausImport.h"
#include "Fremddatei/validation/ui/QtRecipientEditor.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace fd::importing::ui {
class PaymentGridsWidget;
}

namespace fd::dtaus::ui {

class f_ImpDTA : public QDialog {
  Q_OBJECT
 public:
  // files: the chooser's selection. The ports answer the run's questions (message boxes and
  // the recipient editor in the module, scripts in tests), all on the window thread.
  f_ImpDTA(RunState& state, importing::ImportPorts ports, std::vector<std::filesystem::path> files,
           QWidget* parent = nullptr, store::Datum heute = store::Datum::heute());
  ~f_ImpDTA() override;

  // Command1x "&Weiter >": runs the import on a worker thread; the window stays live and
  // shows its progress, the run's questions are answered here.
  void weiter();
  // Command4 "Ausführen": when there are payments to show, marks all of them and asks for
  // the execution.
  void ausfuehren();

  bool prepared() const { return prepared_; }
  // EndModule after "&Abbrechen" (Command3), which ends the module at once.
  WindowChainEnd chainEnd() const { return chainEnd_; }
  const DtausImport::Lauf& lauf() const { return lauf_; }
  importing::ui::PaymentGridsWidget* paymentGrids() const { return grids_; }

 signals:
  // The marked payments go to the execution planning.
  void executionRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing during a run stops it first (nothing of it is kept); the window closes when the
  // run has ended.
  void reject() override;

 private:
  void activate();  // first activation: files prepared, totals shown
  void showTotals();
  void setRunning(bool running);

  RunState& state_;
  UiPort& ui_;
  validation::EditorOnWindowThread editor_;  // asked from the run's worker thread
  std::vector<std::filesystem::path> files_;
  DtausImport import_;
  DtausImport::Lauf lauf_;
  bool activated_ = false;
  bool prepared_ = false;
  bool imported_ = false;
  bool closeAfterRun_ = false;  // closed or "&Abbrechen" during a run
  WindowChainEnd chainEnd_ = WindowChainEnd::BackToMainWindow;
  WorkerRun worker_;

  QLabel* heading_ = nullptr;
  QTableWidget* grid1x_ = nullptr;
  ImportRunChecks checks_;
  QProgressBar* panel_ = nullptr;
  QProgressBar* panel1_ = nullptr;
  QPushButton* command1x_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command4_ = nullptr;
  importing::ui::PaymentGridsWidget* grids_ = nullptr;
};

// The DTAUS chain of the main window: the chooser, then the import window, both modal.
// execute receives the import window when the user pressed "Ausführen" (the execution
// planning opens there). Returns how the import window ended the chain.
WindowChainEnd openDtausImport(RunState& state, QWidget* parent, const std::function<void(f_ImpDTA&)>& execute = {});

}  // namespace fd::dtaus::ui
