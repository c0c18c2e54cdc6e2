/*
 * Shows the marked totals per ordering account before an execution and then runs it.
 * loadPlannedTotals feeds the five tab grids, and the all-keys grid gets an extra payment-kind
 * column with a style colour per row. ausfuehren resets the store, saves the two print check
 * boxes, builds a DriverRequest and runs the driver window modally while this window is disabled.
 * Only a completed run sets the outcome to Executed. It then shows the HBCI notice unless
 * suppressed, rebuilds the totals on a worker, accepts and opens the results.
 * openExecutionPlanning wraps the dialog with a QtUiPort and returns that outcome.
 */
#include "Fremddatei/execution/ui/f_AusZahlungenausfuehren.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fremddatei/session/ui/QtUiPort.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/session/ui/WorkerRun.h"
#include "Fremddatei/execution/ui/LegitimationWidgets.h"
#include "Fremddatei/execution/ui/f_AusAktionZa.h"
#include "Fremddatei/execution/ui/f_HBCIEnde.h"
#include "Fremddatei/store/Totals.h"

namespace fd::execution::ui {

namespace {

// Tab i carries caption i and holds Grid1_i, so this order must match the order of the entries in
// the planned totals.
const char* const kTabCaptions[] = {"Überweisungen", "Lastschriften", "Löhne u. Gehälter", "VWL", "Abbuchung"};
const QStringList kColumns{"Auftraggeber", "verfügbar", "Waehrung", "Betrag", "Einzelaufträge", "Sammelaufträge"};
// Index of "Einzelaufträge" in kColumns (0 Auftraggeber, 1 verfügbar, 2 Waehrung, 3 Betrag, 4
// Einzelaufträge); it must move if kColumns changes.
constexpr int kEinzelColumn = 4;

// Row styles of the all-keys grid: credit transfers light yellow, debits light orange (the
// module's grid colours 12648447 and 12640511).
QColor styleColour(const std::string& style) {
  // Any style other than "Ueb" gets the debit colour; fillGrid calls this only for non-empty
  // styles.
  return style == "Ueb" ? QColor(0xFF, 0xFF, 0xC0) : QColor(0xFF, 0xE0, 0xC0);
}

QString amount(Money value) { return QString::fromStdString(formatGerman(value)); }

// Six read-only columns, or seven with the trailing "Zahlungsart" key column; clicks select whole
// rows.
QTableWidget* newGrid(QWidget* parent, const QString& name, bool withKey) {
  QStringList captions = kColumns;
  if (withKey) captions << "Zahlungsart";
  auto* grid = new QTableWidget(0, static_cast<int>(captions.size()), parent);
  grid->setObjectName(name);
  grid->setHorizontalHeaderLabels(captions);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->verticalHeader()->hide();
  return grid;
}

}  // namespace

f_AusZahlungenausfuehren::f_AusZahlungenausfuehren(RunState& state, UiPort& ui, const ChannelRegistry& channels,
                                                   PlanningLinks links, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), channels_(channels), links_(std::move(links)) {
  setObjectName("f_AusZahlungenausfuehren");
  // Set before load() runs at the end of the constructor, because fillGrid reads it to hide the
  // single-order column.
  hbci_ = state_.chosenChannel == Channel::HBCI;
  if (hbci_)
    setWindowTitle("Ausführen - HBCI (Internet)");
  else if (state_.chosenChannel == Channel::TOnline)
    setWindowTitle("Ausführen - T-Online");
  else
    setWindowTitle("Ausführen");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  addHeading(layout, this, "Fremddatei senden", {});
  tab1_ = new QTabWidget(this);
  tab1_->setObjectName("Tab1");
  for (int i = 0; i < 5; ++i) {
    grid1_[static_cast<std::size_t>(i)] = newGrid(tab1_, QString("Grid1_%1").arg(i), false);
    tab1_->addTab(grid1_[static_cast<std::size_t>(i)], QString::fromUtf8(kTabCaptions[i]));
  }
  layout->addWidget(tab1_, 1);
  grid0_ = newGrid(this, "Grid0", true);
  layout->addWidget(grid0_, 1);

  check1_ = new QCheckBox("ausgeführte Zahlungen drucken ...", this);
  check1_->setObjectName("Check1");
  check2_ = new QCheckBox("Übertragungsprotokoll drucken", this);
  check2_->setObjectName("Check2");
  layout->addWidget(check1_);
  layout->addWidget(check2_);
  panel_ = new QProgressBar(this);
  panel_->setObjectName("Panel");
  panel_->hide();
  layout->addWidget(panel_);

  auto* buttons = new QHBoxLayout;
  auto* command3 = addButton(buttons, this, "Command3", "Drucker");
  auto* command4 = addButton(buttons, this, "Command4", "Zahlungen drucken ...");
  buttons->addStretch(1);
  auto* command1 = addButton(buttons, this, "Command1", "Aus&führen");
  auto* command2 = addButton(buttons, this, "Command2", "&Abbrechen");
  command1->setDefault(true);
  layout->addLayout(buttons);
  // Without the print-options link the lambda below would call an empty std::function, so the
  // button stays disabled.
  command4->setEnabled(static_cast<bool>(links_.openPaymentPrintOptions));
  connect(command1, &QPushButton::clicked, this, &f_AusZahlungenausfuehren::ausfuehren);
  connect(command2, &QPushButton::clicked, this, &QDialog::reject);
  connect(command3, &QPushButton::clicked, this, &f_AusZahlungenausfuehren::drucker);
  connect(command4, &QPushButton::clicked, this, [this] { links_.openPaymentPrintOptions(state_, this); });

  // The settings hold integers, and any non-zero value counts as checked; they are written back
  // only in ausfuehren, so "Abbrechen" leaves them unchanged.
  check1_->setChecked(state_.settings.printExecutedPayments() != 0);
  check2_->setChecked(state_.settings.printTransferProtocol() != 0);
  resize(760, 560);
  applyWindowColour(this, state_.start.windowColour);
  load();
}

void f_AusZahlungenausfuehren::load() {
  try {
    const PlannedTotals totals = loadPlannedTotals(state_.store);
    // Each entry fills the grid of the same index; a tab whose entry has no rows is disabled but
    // still shows its caption.
    for (std::size_t i = 0; i < totals.size(); ++i) {
      fillGrid(grid1_[i], totals[i], false);
      tab1_->setTabEnabled(static_cast<int>(i), !totals[i].empty());
    }
    // The call given std::nullopt feeds Grid0, the only grid built with the key column.
    fillGrid(grid0_, loadPlannedTotals(state_.store, std::nullopt), true);
  } catch (const std::exception& e) {
    ui_.tell(e.what(), Icon::Critical);
  }
}

void f_AusZahlungenausfuehren::fillGrid(QTableWidget* grid, const std::vector<PlannedTotal>& rows, bool withKey) {
  grid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const PlannedTotal& t = rows[static_cast<std::size_t>(r)];
    // An amount that storedAmount cannot give as EUR leaves the "verfügbar" cell empty instead of
    // showing zero.
    const auto verfuegbar = store::storedAmount(t.betragVerfuegbar, Currency::EUR);
    QStringList cells{QString::fromStdString(t.bezeichnung),
                      verfuegbar ? amount(*verfuegbar) : QString(),
                      QString::fromStdString(t.waehrung),
                      amount(t.betragMarkiert),
                      QString::number(t.einzel),
                      QString::number(t.sammel)};
    const KeyDisplay key = keyDisplay(t.textschluessel);
    if (withKey) cells << QString::fromStdString(key.text);
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Column 1 and every column from 3 on are right-aligned, which includes the key column;
      // column 0 and the currency in column 2 stay left.
      if (c == 1 || c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Only Grid0 rows are coloured, and each cell keeps the style string under Qt::UserRole so
      // it can be read back per item.
      if (withKey && !key.style.empty()) {
        item->setData(Qt::UserRole, QString::fromStdString(key.style));
        item->setBackground(styleColour(key.style));
      }
      grid->setItem(r, c, item);
    }
  }
  // single orders exist only on HBCI
  grid->setColumnHidden(kEinzelColumn, !hbci_);
  grid->resizeColumnsToContents();
}

void f_AusZahlungenausfuehren::drucker() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrinterSetup");
  // The dialog's result is not checked; this button only opens the printer setup.
  dialog.exec();
}

void f_AusZahlungenausfuehren::ausfuehren() {
  try {
    // If the reset throws, the method returns before the check boxes are saved or a driver starts.
    resetForExecution(state_.store);
  } catch (const std::exception& e) {
    ui_.tell(e.what(), Icon::Critical);
    return;
  }
  // The check box choices are stored before the run, so they persist even when the run later fails
  // or is cancelled.
  state_.settings.printExecutedPayments() = check1_->isChecked() ? 1 : 0;
  state_.settings.printTransferProtocol() = check2_->isChecked() ? 1 : 0;

  DriverRequest request;
  request.store = state_.store;
  request.user = state_.user;
  request.channel = state_.chosenChannel;
  // Without a selection link, the request keeps its default list of payments.
  if (links_.chosenPayments) request.chosenPayments = links_.chosenPayments();
  request.settings.decoderProgram = state_.start.decoderProgram;
  request.settings.decoderMacroFolder = state_.start.decoderMacroFolder;
  request.settings.programTitle = state_.programTitle;
  request.settings.statisticsMode = state_.statisticsMode;

  bool completed = false;
  // Disabling this window blocks its buttons while the nested driver loop runs.
  setEnabled(false);
  {
    f_AusAktionZa driver(std::move(request), channels_, this);
    // The pointer refers to a stack object and is valid only inside this block; it is cleared
    // before the driver is destroyed.
    driverWindow_ = &driver;
    // The queued call fires only once driver.exec() has started its event loop, so receivers of
    // driverStarted find the driver window shown and running.
    QMetaObject::invokeMethod(this, [this, &driver] { emit driverStarted(&driver); }, Qt::QueuedConnection);
    driver.exec();  // the driver window closes only once its run is over
    // Both conditions must hold: a driver that still reports running, or whose outcome is not
    // completed, counts as not executed.
    completed = !driver.running() && driver.outcome().completed;
    driverWindow_ = nullptr;
  }
  setEnabled(true);
  if (!completed) return;  // decoder missing, cancelled, a fault: the window stays
  outcome_ = ExecutionOutcome::Executed;

  // The notice appears only for HBCI while the start-up setting is 0; f_HBCIEnde may set it to 1
  // for later runs.
  if (hbci_ && state_.start.suppressSecurityNotice == 0) {
    f_HBCIEnde notice(state_, this);
    notice.exec();
  }
  // Totals are rebuilt before accept(), and the results window then opens on this window's parent
  // because this window is closing.
  rebuildTotals();
  accept();
  if (links_.openResults) links_.openResults(state_, parentWidget());
}

void f_AusZahlungenausfuehren::rebuildTotals() {
  // on a worker thread, the window showing its progress and taking no clicks meanwhile
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setEnabled(false);
  panel_->show();
  WorkerRun rebuild;
  rebuild.showProgressOn(panel_);
  try {
    // The worker reaches the progress bar only through its port, by the object name "Panel" set in
    // the constructor.
    rebuild.run(ui_, [this](UiPort& port) { store::RebuildTotals(state_.store, port.progressOn("Panel")); });
  } catch (const std::exception& e) {
    ui_.tell(e.what(), Icon::Critical);
  }
  panel_->hide();
  setEnabled(true);
  QApplication::restoreOverrideCursor();
}

ExecutionOutcome openExecutionPlanning(RunState& state, const ChannelRegistry& channels, PlanningLinks links,
                                       QWidget* parent) {
  // The port must outlive the window, which keeps only a reference to it.
  QtUiPort ui(parent);
  f_AusZahlungenausfuehren window(state, ui, channels, std::move(links), parent);
  window.exec();
  // NotExecuted unless an execution completed while the window was open.
  return window.outcome();
}

}  // namespace fd::execution::ui
