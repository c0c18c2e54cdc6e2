#pragma once
// f_AusZahlungenausfuehren ("Ausführen"): the marked totals per ordering account and order
// kind before an execution, one tab per text key (Tab1 with Grid1_0 … Grid1_4) and all
// keys together (Grid0). "Aus&führen" deactivates the earlier jobs, empties the statement
// tables, runs the driver window, shows the HBCI security notice, rebuilds the totals and
// hands over to the result overview.
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/execution/ExecutionDriver.h"

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace fd::execution::ui {

// What the planning needs from the windows around it.
struct PlanningLinks {
  // The payments the person selected in the import window (ZahlungNr, all five grids).
  std::function<std::vector<long>()> chosenPayments;
  // The result overview after a completed execution; none while it is not built in.
  std::function<void(RunState&, QWidget* parent)> openResults;
  // The payment-print options window (Command4); the button is disabled without it.
  std::function<void(RunState&, QWidget* parent)> openPaymentPrintOptions;
};

// What the planning hands back to the window that opened it: Executed when an execution ran
// to its end (what it sent is no longer pending).
enum class ExecutionOutcome { NotExecuted, Executed };

class f_AusZahlungenausfuehren : public QDialog {
  Q_OBJECT
 public:
  f_AusZahlungenausfuehren(RunState& state, UiPort& ui, const ChannelRegistry& channels, PlanningLinks links,
                           QWidget* parent = nullptr);

  // Command1 "Aus&führen".
  void ausfuehren();
  // Command3 "Drucker": the system's printer dialog.
  void drucker();

  ExecutionOutcome outcome() const { return outcome_; }

  // The driver window of the running execution (tests watch it), else nullptr.
  QDialog* driverWindow() const { return driverWindow_; }

 signals:
  // The driver window was shown (tests answer it from here).
  void driverStarted(QDialog* driverWindow);

 private:
  void load();
  void fillGrid(QTableWidget* grid, const std::vector<PlannedTotal>& rows, bool withKey);
  // After an execution: the totals rebuilt from what is still pending, progress on Panel.
  void rebuildTotals();

  RunState& state_;
  UiPort& ui_;
  const ChannelRegistry& channels_;
  PlanningLinks links_;
  bool hbci_ = false;
  ExecutionOutcome outcome_ = ExecutionOutcome::NotExecuted;

  QTabWidget* tab1_ = nullptr;
  std::array<QTableWidget*, 5> grid1_{};
  QTableWidget* grid0_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QProgressBar* panel_ = nullptr;
  QDialog* driverWindow_ = nullptr;
};

// Opens the planning over the selection of an import window (modal).
ExecutionOutcome openExecutionPlanning(RunState& state, const ChannelRegistry& channels, PlanningLinks links, QWidget* parent);

}  // namespace fd::execution::ui
