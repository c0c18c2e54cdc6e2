/*
 * Runs one free-format import in a dialog. The first show reads the profile, counts the data lines
 * into the info grid and refuses a wrong profile. "Weiter >" runs festeLaenge or variableLaenge on
 * a worker thread, with progress in the bar. It then picks the channel, fills the payment tabs,
 * asks for execution and accepts. Closing during the run only asks the worker to stop, and
 * weiter() closes the window once the run has ended.
 */
#include "Fremddatei/freeimport/ui/f_freiImprt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>

#include "Fremddatei/session/ui/ImportRunChecks.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/freeimport/DataFile.h"
#include "Fremddatei/importing/ui/PaymentGrids.h"

namespace fd::freeimport::ui {

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

// Appends a two-cell row of label and value below the existing rows, so rows appear in call order.
void addInfoRow(QTableWidget* grid, const QString& what, const QString& value) {
  const int row = grid->rowCount();
  grid->insertRow(row);
  grid->setItem(row, 0, new QTableWidgetItem(what));
  grid->setItem(row, 1, new QTableWidgetItem(value));
}

}  // namespace

f_freiImprt::f_freiImprt(RunState& state, const FreeImportPorts& ports, std::filesystem::path profile,
                         std::filesystem::path data, QWidget* parent, store::Datum today)
    : QDialog(parent),
      state_(state),
      ui_(ports.ui),
      editor_(ports.editor, this),
      orderingAccount_(ports.orderingAccount, this),
      today_(today) {
  setObjectName("f_freiImprt");
  setWindowTitle("Fremddatei senden");

  // Form load: the day's error file, an empty "fehler.txt", the info grid's headings.
  files_.profile = std::move(profile);
  files_.data = std::move(data);
  files_.errorFile = importing::errorFilePath(state_.dataFolder(), today_);
  // Opens and truncates fehler.txt in the data folder, leaving an empty file each time the window
  // is built; the day's error file only gets its path here.
  std::ofstream(state_.dataFolder() / "fehler.txt", std::ios::binary | std::ios::trunc);

  heading_ = new QLabel("Fremddatei senden", this);
  info_ = new QTableWidget(0, 2, this);
  info_->setObjectName("Grid1x");
  info_->setHorizontalHeaderLabels({"Importdaten", "Anzahl"});
  info_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  info_->verticalHeader()->hide();
  info_->horizontalHeader()->setStretchLastSection(true);

  panel_ = new QProgressBar(this);
  panel_->setObjectName("Panel");
  panel_->setValue(0);
  worker_.showProgressOn(panel_);

  grids_ = new importing::ui::PaymentGridsWidget(this);
  grids_->setVisible(false);

  weiter_ = button("&Weiter >", "Befehl2", this);
  zurueck_ = button("< &Zurück", "Command3", this);
  auto* abbrechen = button("&Abbrechen", "Befehl1", this);
  ausfuehren_ = button(QString::fromUtf8("Ausführen"), "Command4", this);
  ausfuehren_->setEnabled(false);
  connect(weiter_, &QPushButton::clicked, this, &f_freiImprt::weiter);
  connect(ausfuehren_, &QPushButton::clicked, this, &f_freiImprt::ausfuehren);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
  // The signal carries whether the loaded profile is fixed-width, so the receiver can return to
  // the matching mapping step.
  connect(zurueck_, &QPushButton::clicked, this, [this] {
    emit backToAssistant(profile_.isFixedWidth());
    reject();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ausfuehren_);
  buttons->addStretch(1);
  buttons->addWidget(zurueck_);
  buttons->addWidget(weiter_);
  buttons->addWidget(abbrechen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(info_);
  checks_ = addImportRunChecks(layout, state_);
  layout->addWidget(panel_);
  layout->addWidget(grids_, 1);
  layout->addLayout(buttons);
  resize(900, 600);
  applyWindowColour(this, state_.start.windowColour);
}

f_freiImprt::~f_freiImprt() = default;

void f_freiImprt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // activated_ limits activate() to the first show, so showing the window again neither rereads
  // the profile nor adds the info rows twice.
  if (activated_) return;
  activated_ = true;
  activate();
}

void f_freiImprt::refuse(const std::string& text) {
  ui_.tell(text, Icon::Information);
  weiter_->setEnabled(false);
  // Closed once the activation is over, as the window cannot go away inside its own show.
  QTimer::singleShot(0, this, &QDialog::reject);
}

void f_freiImprt::activate() {
  try {
    profile_ = readProfile(files_.profile);
  } catch (const ProfileError& e) {
    // A wrong file is refused and the window closes. Any other profile error is told and only
    // disables "Weiter >", so the window stays open.
    if (e.kind == ProfileError::Kind::WrongFile) return refuse("Falsche Profildatei.");
    tellProfileError(ui_, e);
    weiter_->setEnabled(false);
    return;
  }
  if (!profile_.isPaymentProfile()) return refuse("Falsche Profildatei.");

  importer_ = importerName(profile_);
  addInfoRow(info_, "Profil", QString::fromStdString(profile_.name));
  addInfoRow(info_, "Datenformat", QString::fromStdString(kindLabel(profile_)));

  long lines = 0;
  try {
    lines = countLines(files_.data);
  } catch (const DataFileError& e) {
    ui_.tell(e.what(), Icon::Critical);
    weiter_->setEnabled(false);
    return;
  }
  // Lines before profile_.skip are not records: 105 lines with skip 5 give 100 records. With fewer
  // lines than skip, "Weiter >" is disabled and no count row is shown. Equal counts give 0 records
  // and leave it enabled.
  if (lines >= profile_.skip) {
    dataRecords_ = lines - profile_.skip;
    addInfoRow(info_, QString::fromUtf8("Datensätze"), QString::number(dataRecords_));
  } else {
    weiter_->setEnabled(false);
  }
}

void f_freiImprt::weiter() {
  weiter_->setEnabled(false);  // one import per opening
  // The check boxes' choices are copied into state_ before the run, and the boxes stay locked
  // until it ends, so the run sees one fixed setting.
  checks_.applyTo(state_);
  heading_->setText("Verarbeitung...");
  zurueck_->setEnabled(false);
  for (QCheckBox* check : {checks_.check1, checks_.check2}) check->setEnabled(false);
  std::optional<store::PaymentGrids> tabs;
  try {
    // The lambda fills tabs only after a successful import without the late-euro case and with a
    // channel found; in every other case tabs stays empty.
    result_ = worker_.run(ui_, [this, &tabs](UiPort& port) { return runImport(port, tabs); });
  } catch (const std::exception& e) {  // the databases could not be opened
    ui_.tell(e.what(), Icon::Critical);
    result_ = {};
  }
  heading_->setText("Fremddatei senden");
  zurueck_->setEnabled(true);
  for (QCheckBox* check : {checks_.check1, checks_.check2}) check->setEnabled(true);
  // A close asked for during the run is carried out now, skipping the tabs and the execution.
  if (closeAfterRun_) {
    QDialog::reject();
    return;
  }
  // Without tabs (failed import, late-euro case, no channel) the window stays open with "Weiter >"
  // disabled, leaving only back and cancel.
  if (!tabs) return;
  grids_->showGrids(std::move(*tabs), state_.store, state_.chosenChannel, ui_);
  grids_->setVisible(true);
  ausfuehren_->setEnabled(grids_->hasPayments());
  // ausfuehren() asks for execution only when the grids hold payments; the window accepts either
  // way.
  ausfuehren();
  accept();
}

FreeImportResult f_freiImprt::runImport(UiPort& port, std::optional<store::PaymentGrids>& tabs) {
  // The importer asks its questions through the worker's port, while the editor and the
  // ordering-account questions go to the adapters that answer on the window thread.
  const FreeImportPorts ports{port, editor_, orderingAccount_};
  FreeImportResult result =
      profile_.isFixedWidth() ? festeLaenge(state_, ports, profile_, files_, today_)
                              : variableLaenge(state_, ports, profile_, files_, today_);
  // A failed import and the late-euro case both end without tabs; the channel is chosen only after
  // a successful import.
  if (!result.success) return result;
  if (result.lateEuro) {
    port.tell("Zum 01.01.2002 können Zahlungsaufträge nur noch in der Währung EUR abgewickelt werden.",
              Icon::Information);
    return result;
  }
  if (importing::chooseChannelOrTell(state_, port)) tabs = importing::ui::PaymentGridsWidget::load(state_, port);
  return result;
}

void f_freiImprt::reject() {
  // With no run going the window closes at once; otherwise it stays open until weiter() sees the
  // run end.
  if (!worker_.running()) return QDialog::reject();
  closeAfterRun_ = true;
  worker_.requestStop();
}

void f_freiImprt::ausfuehren() {
  if (!grids_->hasPayments()) return;
  grids_->markAllTabs();
  emit executionRequested();
}

}  // namespace fd::freeimport::ui
