/*
 * Builds and runs the DTAUS import dialog and the chain that opens it. The constructor lays out
 * the totals grid, the run checks, two progress bars, the payment tabs and the buttons, and wires
 * them up. The first showEvent calls activate, which has import_ prepare the chosen files and
 * fills the totals column. weiter applies the check boxes to state_, runs the import (and, when a
 * channel was chosen, loads the tabs) on worker_, then shows the tabs. The flags prepared_,
 * imported_ and closeAfterRun_ keep weiter to one run after a successful preparation and let a
 * close wait for the run to end. openDtausImport shows the file chooser first and opens the dialog
 * only after a confirmed choice.
 */
#include "Fremddatei/dtaus/ui/f_ImpDTA.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/ui/ImportRunChecks.h"
#include "Fremddatei/session/ui/QtUiPort.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/dtaus/ui/f_openDTDA.h"
#include "Fremddatei/importing/ui/PaymentGrids.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/validation/ui/QtRecipientEditor.h"

namespace fd::dtaus::ui {

namespace {

QLabel* label(const QString& text, const char* name, bool bold = false) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  l->setWordWrap(true);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QPushButton* button(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  return b;
}

// A total of the file's cent fields in German notation (the currency is the row's caption).
QString amount(std::uint64_t cents) {
  // Money::eur only carries the cent count to formatGerman; the DEM row goes through it too,
  // because the grid's caption names the currency.
  return QString::fromStdString(formatGerman(Money::eur(static_cast<std::int64_t>(cents))));
}

}  // namespace

f_ImpDTA::f_ImpDTA(RunState& state, importing::ImportPorts ports, std::vector<std::filesystem::path> files,
                   QWidget* parent, store::Datum heute)
    : QDialog(parent),
      state_(state),
      ui_(ports.ui),
      editor_(ports.editor, this),
      files_(std::move(files)),
      import_(state, heute) {
  setObjectName("f_ImpDTA");
  setWindowTitle("Fremddatei senden");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label("Fremddatei senden", "Label1", true));
  auto* format = new QHBoxLayout;
  format->addWidget(label("Datenformat", "Label2"));
  format->addWidget(label("Datenträgeraustausch (DTA)", "Label3", true));
  format->addStretch();
  layout->addLayout(format);
  heading_ = label("Das Modul hat nebenstehende Daten gefunden.", "Label4");
  layout->addWidget(heading_);
  layout->addWidget(label("Wählen Sie 'Weiter >' um die Daten auszuführen oder '< Zurück' um ein anderes Format "
                          "auszuwählen.",
                          "Label5"));

  // Four fixed rows, in the order showTotals writes its four values; column 1 stays empty until
  // the files are prepared.
  grid1x_ = new QTableWidget(4, 2);
  grid1x_->setObjectName("Grid1x");
  grid1x_->setHorizontalHeaderLabels({"Daten", "Anzahl"});
  grid1x_->verticalHeader()->hide();
  grid1x_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid1x_->horizontalHeader()->setStretchLastSection(true);
  const char* rows[] = {"Dateien", "Zahlungen", "Betrag (DEM)", "Betrag (EUR)"};
  for (int r = 0; r < 4; ++r) grid1x_->setItem(r, 0, new QTableWidgetItem(rows[r]));
  grid1x_->setMaximumHeight(150);
  layout->addWidget(grid1x_);

  // weiter copies these check boxes into state_, and setRunning disables them during a run.
  checks_ = addImportRunChecks(layout, state);

  panel_ = new QProgressBar;
  panel_->setObjectName("Panel");
  panel1_ = new QProgressBar;
  panel1_->setObjectName("Panel1");
  for (QProgressBar* bar : {panel_, panel1_}) bar->setValue(0);
  // both bars advance once per record
  connect(panel_, &QProgressBar::valueChanged, panel1_, [this](int value) {
    panel1_->setMaximum(panel_->maximum());
    panel1_->setValue(value);
  });
  layout->addWidget(panel_);
  layout->addWidget(panel1_);

  grids_ = new importing::ui::PaymentGridsWidget;
  // This stays disabled until a successful import shows tabs that hold payments.
  grids_->setEnabled(false);
  layout->addWidget(grids_, 1);

  auto* buttons = new QHBoxLayout;
  command4_ = button("Ausführen", "Command4");
  // This is enabled only by weiter, and only when the loaded tabs hold payments.
  command4_->setEnabled(false);
  command2_ = button("< &Zurück", "Command2");
  command1x_ = button("&Weiter >", "Command1x");
  command1x_->setDefault(true);
  command3_ = button("&Abbrechen", "Command3");
  buttons->addWidget(command4_);
  buttons->addStretch();
  buttons->addWidget(command2_);
  buttons->addWidget(command1x_);
  buttons->addWidget(command3_);
  layout->addLayout(buttons);

  connect(command1x_, &QPushButton::clicked, this, &f_ImpDTA::weiter);
  connect(command4_, &QPushButton::clicked, this, &f_ImpDTA::ausfuehren);
  // A pointer to the virtual reject still calls this class's override, so "< Zurück" during a run
  // also waits for the stop, and chainEnd_ stays BackToMainWindow.
  connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
  connect(command3_, &QPushButton::clicked, this, [this] {
    // Ends the module at once; the next start removes the pending payments. A run going on
    // is stopped first and keeps nothing.
    chainEnd_ = WindowChainEnd::EndModule;
    reject();
  });

  // While worker_ runs, it advances panel_, and the connection above carries each step on to
  // panel1_.
  worker_.showProgressOn(panel_);
  resize(820, 640);
  applyWindowColour(this, state_.start.windowColour);
}

f_ImpDTA::~f_ImpDTA() = default;

void f_ImpDTA::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent fires on every show, for example after the window is restored; this flag keeps the
  // files from being prepared a second time.
  if (activated_) return;
  activated_ = true;
  activate();
}

void f_ImpDTA::activate() {
  prepared_ = import_.prepare(files_, ui_);
  if (!prepared_) {
    // a refused file closes the window once the refusal was shown
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  showTotals();
}

void f_ImpDTA::showTotals() {
  const auto& t = import_.totals();
  const QString values[] = {QString::number(t.dateien), QString::number(t.zahlungen), amount(t.DEM), amount(t.EUR)};
  for (int r = 0; r < 4; ++r) {
    auto* item = new QTableWidgetItem(values[r]);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid1x_->setItem(r, 1, item);
  }
}

void f_ImpDTA::setRunning(bool running) {
  heading_->setText(running ? "Verarbeitung..." : "Das Modul hat nebenstehende Daten gefunden.");
  // "&Abbrechen" stays enabled, so a running import can still be stopped through reject.
  for (QWidget* w : std::initializer_list<QWidget*>{command1x_, command2_, checks_.check1, checks_.check2}) w->setEnabled(!running);
  if (running) {
    // The maximum is the payment count, clamped to at least 1. A file with 0 payments gives a
    // maximum of 1, not a 0..0 range, which QProgressBar draws as a busy indicator.
    panel_->setMaximum(static_cast<int>(std::max<long>(import_.totals().zahlungen, 1)));
    // This pushes an override cursor that the false branch pops, so each setRunning(true) needs a
    // matching setRunning(false).
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void f_ImpDTA::weiter() {
  if (!prepared_ || imported_) return;
  checks_.applyTo(state_);
  setRunning(true);
  std::optional<store::PaymentGrids> tabs;
  try {
    // The lambda runs on the worker thread. tabs is written there and read here only after run has
    // returned.
    lauf_ = worker_.run(ui_, [this, &tabs](UiPort& port) {
      DtausImport::Lauf lauf = import_.run({port, editor_});
      // Loading the tabs inside the same worker run keeps the window responsive and reports
      // progress through the same port.
      if (lauf.kanalGewaehlt) tabs = importing::ui::PaymentGridsWidget::load(state_, port);
      return lauf;
    });
  } catch (const std::exception& e) {
    // After a failure lauf_ goes back to a default Lauf, and the message box is shown on the
    // window thread.
    lauf_ = {};
    ui_.tell(e.what(), Icon::Critical);
  }
  setRunning(false);
  // reject set this flag during the run; now that the worker has stopped, the base class closes
  // the dialog.
  if (closeAfterRun_) {
    QDialog::reject();
    return;
  }
  if (lauf_.ergebnis != DtausImport::Ergebnis::Importiert) return;
  imported_ = true;
  command1x_->setEnabled(false);
  if (!tabs) return;  // no channel fits: the tabs are not offered
  grids_->showGrids(std::move(*tabs), state_.store, state_.chosenChannel, ui_);
  grids_->setEnabled(grids_->hasPayments());
  command4_->setEnabled(grids_->hasPayments());
}

void f_ImpDTA::reject() {
  // With no run going on, the dialog closes at once.
  if (!worker_.running()) return QDialog::reject();
  closeAfterRun_ = true;
  // The close is deferred: weiter sees closeAfterRun_ once the worker returns and closes the
  // window then.
  worker_.requestStop();
}

void f_ImpDTA::ausfuehren() {
  if (!grids_->hasPayments()) return;
  // The payments are marked before the signal, so the execute callback of openDtausImport finds
  // them marked.
  grids_->markAllTabs();
  emit executionRequested();
}

WindowChainEnd openDtausImport(RunState& state, QWidget* parent, const std::function<void(f_ImpDTA&)>& execute) {
  QtUiPort ui(parent);
  f_openDTDA chooser(rememberedImportFolder(kImportPfadDta, state.dataFolder()), ui, parent);
  applyWindowColour(&chooser, state.start.windowColour);
  // Both a cancelled chooser and an accepted but unconfirmed choice go back to the main window
  // without opening the import.
  if (chooser.exec() != QDialog::Accepted || !chooser.confirmed()) return WindowChainEnd::BackToMainWindow;

  validation::QtRecipientEditor editor(state, parent);
  // ui and editor are locals of this function and outlive the modal window that refers to them.
  f_ImpDTA window(state, {ui, editor}, chooser.selectedFiles(), parent);
  // window is the context object, so the connection ends with the window; execute runs
  // synchronously while the import dialog is still open.
  QObject::connect(&window, &f_ImpDTA::executionRequested, &window, [&] {
    if (execute) execute(window);
  });
  window.exec();
  // EndModule is returned only after "&Abbrechen"; every other way of closing returns
  // BackToMainWindow.
  return window.chainEnd();
}

}  // namespace fd::dtaus::ui
