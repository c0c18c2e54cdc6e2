/*
 * Shows the send jobs of the last transfer in a grid. For the selected row it shows the current
 * messages and, for HBCI jobs only, the bank's messages. The constructor builds the window and
 * loads the jobs; after the first show, firstPaint selects the first row and may print protocols
 * and payments without asking. Header clicks reload the jobs in a new order. Printing goes through
 * the PrintDialogPort, which is either one passed in or the window's own QtPrintDialogs. Every way
 * of closing passes through done, which calls closeResultOverview once.
 */
#include "Fremddatei/results/ui/f_Ergebnis.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/results/ReportCatalogue.h"
#include "Fremddatei/results/mDruck.h"
#include "Fremddatei/results/ui/mDruck.h"

namespace fd::results {

namespace {

// The row styles, in the module's grid colours: transfers light yellow, debits light
// orange, a job that did not (fully) go through in dark red.
const QColor kUeb(0xFF, 0xFF, 0xC0);    // 12648447
const QColor kLast(0xFF, 0xE0, 0xC0);   // 12640511
// kLast is the background of every cell of a Lastschrift row; kAbruf is the text colour of the
// übertragen cell of a "Nein" or "Teilweise" job.
const QColor kAbruf(0xC0, 0x00, 0x00);  // 192

// The order matches the header labels and the cells array in load; kColumns is the column count.
enum Column { Zahlungsart, Auftraggeber, Bank, Waehrung, Betrag, Einzel, Sammel, uebertragen, Info, lfdNr, kColumns };

QPlainTextEdit* messageField(const char* name, QWidget* parent) {
  auto* field = new QPlainTextEdit(parent);
  field->setObjectName(name);
  // Read-only, so the messages can be shown but not edited.
  field->setReadOnly(true);
  return field;
}

}  // namespace

// Without a port the window uses its own Qt dialogs.
f_Ergebnis::f_Ergebnis(RunState& state, QWidget* parent) : f_Ergebnis(state, nullptr, parent) {}

f_Ergebnis::f_Ergebnis(RunState& state, PrintDialogPort& printDialogs, QWidget* parent)
    : f_Ergebnis(state, &printDialogs, parent) {}

f_Ergebnis::f_Ergebnis(RunState& state, PrintDialogPort* printDialogs, QWidget* parent)
    : QDialog(parent),
      state_(state),
      windowDialogs_(state.start.windowColour, this),
      printDialogs_(printDialogs ? *printDialogs : windowDialogs_) {
  setObjectName("f_Ergebnis");
  setWindowTitle(QStringLiteral("Statusbericht letzte Übertragung"));
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Übertragungsart:"), this));
  ausfuehrung_ = new QLabel(this);
  ausfuehrung_->setObjectName("Label3");
  head->addWidget(ausfuehrung_);
  head->addSpacing(30);
  head->addWidget(new QLabel(QStringLiteral("letztzer Übertragung erfolgte am:"), this));
  datum_ = new QLabel(this);
  datum_->setObjectName("Label4");
  head->addWidget(datum_);
  head->addStretch();
  layout->addLayout(head);

  Grid2_ = new QTableWidget(0, kColumns, this);
  Grid2_->setObjectName("Grid2");
  Grid2_->setHorizontalHeaderLabels({QStringLiteral("Zahlungsart"), QStringLiteral("Auftraggeber"), QStringLiteral("Bank"),
                                     QStringLiteral("Waehrung"), QStringLiteral("Betrag"), QStringLiteral("Einzel"),
                                     QStringLiteral("Sammel"), QStringLiteral("übertragen"), QStringLiteral("Info"),
                                     QStringLiteral("lfdNr")});
  // The hidden lfdNr column keeps each row's job number without showing it.
  Grid2_->setColumnHidden(lfdNr, true);
  Grid2_->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid2_->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid2_->verticalHeader()->hide();
  Grid2_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(Grid2_, 3);

  layout->addWidget(new QLabel(QStringLiteral("Aktuelle Meldungen"), this));
  KaMeldung1_ = messageField("KaMeldung1", this);
  layout->addWidget(KaMeldung1_, 1);
  institutsLabel_ = new QLabel(QStringLiteral("Institutsmeldungen"), this);
  layout->addWidget(institutsLabel_);
  rMeldung_ = messageField("rMeldung", this);
  layout->addWidget(rMeldung_, 1);
  // the message fields only show: the focus goes on to this scroll bar
  Schieber_ = new QScrollBar(Qt::Horizontal, this);
  Schieber_->setObjectName("Schieber");
  // At 1×1 the scroll bar is practically invisible, yet it can take the focus from the message
  // fields.
  Schieber_->setFixedSize(1, 1);
  Schieber_->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(Schieber_);
  KaMeldung1_->installEventFilter(this);
  // The filters pass the focus on to Schieber_ whenever a message field would receive it; see
  // eventFilter.
  rMeldung_->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  auto* print = new QPushButton(QStringLiteral("Drucken"), this);
  print->setObjectName("Command5");
  auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
  close->setObjectName("Command6");
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(print, &QPushButton::clicked, this, &f_Ergebnis::drucken);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(Grid2_->horizontalHeader(), &QHeaderView::sectionClicked, this, &f_Ergebnis::sortBy);
  // Selecting a row, by keyboard or mouse, shows that job's messages.
  connect(Grid2_, &QTableWidget::currentCellChanged, this, [this](int row) { showJob(row); });

  applyWindowColour(this, state_.start.windowColour);
  // kInitialOrder is the order used before any header has been clicked.
  load(kInitialOrder);
}

void f_Ergebnis::load(const std::string& orderClause) {
  try {
    // A failed load shows the error and leaves an empty grid rather than the previous rows.
    jobs_ = loadSendJobs(state_.store, orderClause);
  } catch (const std::exception& e) {
    jobs_.clear();
    showError(e.what());
  }
  // Signals stay blocked while the grid is rebuilt, so currentCellChanged does not call showJob on
  // half-filled rows; sortBy and firstPaint show the messages themselves afterwards.
  const QSignalBlocker quiet(Grid2_);
  // Setting the row count to 0 first drops all old items before the new count is set.
  Grid2_->setRowCount(0);
  Grid2_->setRowCount(static_cast<int>(jobs_.size()));
  for (int r = 0; r < static_cast<int>(jobs_.size()); ++r) {
    const SendJob& job = jobs_[static_cast<std::size_t>(r)];
    const std::string cells[kColumns] = {job.AuftragZa, job.Bezeichnung, job.Bank, job.Waehrung,
                                         formatCents(cents(job.Betrag)), std::to_string(job.Einzel),
                                         std::to_string(job.Sammel), job.ausgefuehrt, job.InfoAus,
                                         std::to_string(job.lfdNr)};
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
      if (c == Betrag || c == Einzel || c == Sammel) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // row styles "Ueb" and "Last"; other order classes keep the default
      if (job.AuftragZa == "Überweisung") item->setBackground(kUeb);
      if (job.AuftragZa == "Lastschrift") item->setBackground(kLast);
      if (c == uebertragen && (job.ausgefuehrt == "Nein" || job.ausgefuehrt == "Teilweise")) {
        item->setForeground(kAbruf);  // style "Abruf"
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
      }
      Grid2_->setItem(r, c, item);
    }
  }
  Grid2_->resizeColumnsToContents();
  ausfuehrung_->setText(jobs_.empty() ? QString() : QString::fromStdString(jobs_.front().Ausfuehrung));
  datum_->setText(jobs_.empty() ? QString() : QString::fromStdString(displayText(jobs_.front().AusfuehrungAm, "date")));
  // The first row becomes current; with signals still blocked, this does not show its messages.
  if (!jobs_.empty()) Grid2_->setCurrentCell(0, Zahlungsart);
}

void f_Ergebnis::sortBy(int column) {
  // Only columns below kSortColumns sort.
  if (column < 0 || column >= kSortColumns) return;  // "Info" does not sort
  KaMeldung1_->clear();
  // sortFlags_.click gives the order clause for the clicked column. load re-reads the jobs with it
  // and makes the first row current, and showJob then shows that row.
  load(sortFlags_.click(static_cast<SortColumn>(column)));
  showJob(Grid2_->currentRow());
}

void f_Ergebnis::showJob(int row) {
  KaMeldung1_->clear();
  rMeldung_->clear();
  // Both fields are cleared first, so a row of -1 (no jobs) leaves them empty.
  if (row < 0 || row >= static_cast<int>(jobs_.size())) return;
  const SendJob& job = jobs_[static_cast<std::size_t>(row)];
  try {
    KaMeldung1_->setPlainText(QString::fromStdString(displayText(meldungenText(state_.store, job.lfdNr), "memo")));
  } catch (const std::exception& e) {
    showError(e.what());
  }
  // bank information messages exist only for HBCI jobs
  const bool hbci = channelFromStored(job.Ausfuehrung) == Channel::HBCI;
  // For other channels the label and field are hidden, and the field stays cleared.
  institutsLabel_->setVisible(hbci);
  rMeldung_->setVisible(hbci);
  if (hbci) MeldungAnzeigen(job.lfdNr);
}

void f_Ergebnis::MeldungAnzeigen(std::int32_t lfdNr) {
  rMeldung_->clear();
  try {
    rMeldung_->setPlainText(QString::fromStdString(displayText(results::MeldungAnzeigen(state_.store, lfdNr), "memo")));
  } catch (const std::exception& e) {
    showError(e.what());
  }
  rMeldung_->moveCursor(QTextCursor::Start);  // the first message in view
  Schieber_->setFocus();
}

void f_Ergebnis::drucken() {
  // The preset comes from the settings and protocolFormat_, which remembers the format chosen here
  // for the next print.
  const auto choice = printDialogs_.chooseProtocolPrint(protocolPrintPreset(state_.settings, protocolFormat_));
  if (!choice) return;
  protocolFormat_ = choice->format;
  printProtocols(*choice);
}

void f_Ergebnis::printProtocols(const ProtocolPrintChoice& choice) {
  const int row = Grid2_->currentRow();
  // "Alles" prints every job; "Auswahl" prints only the current row, and nothing when no row is
  // current.
  if (choice.rangeAll)
    printProtocolRuns(jobs_, choice.preview, choice.copies);
  else if (row >= 0)
    printProtocolRuns({jobs_[static_cast<std::size_t>(row)]}, choice.preview, choice.copies);
}

void f_Ergebnis::printProtocolRuns(const std::vector<SendJob>& jobs, bool preview, int copies) {
  std::vector<ExpandedReport> reports;
  try {
    // All runs are expanded before anything is printed, so a failure on any job shows an error and
    // nothing is printed.
    for (const ReportRun& run : protocolRuns(state_.store.folder, jobs)) reports.push_back(expandReport(state_.store, run));
  } catch (const std::exception& e) {
    showError(e.what());
    return;
  }
  Drucken(this, reports, "Protokoll", preview, copies);
}

void f_Ergebnis::DruckenProt() {
  printProtocolRuns(jobs_, false, 1);
  // Signals are live here, unlike in load, so making the last row current also shows its messages.
  if (!jobs_.empty()) Grid2_->setCurrentCell(static_cast<int>(jobs_.size()) - 1, Zahlungsart);
}

void f_Ergebnis::DruckenZahlungen() {
  std::vector<ExpandedReport> reports;
  try {
    // A failure on any job, including its Za write, stops before anything is printed.
    reports = expandPaymentReports(state_.store, jobs_, paymentPrintOptions(state_.settings, state_.user));
  } catch (const std::exception& e) {
    showError(e.what());
    return;
  }
  Drucken(this, reports, "Zahlungen", false, 1);
}

void f_Ergebnis::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // painted_ lets the first paint, and any automatic printing, run only on the first show.
  if (painted_) return;
  painted_ = true;
  QTimer::singleShot(0, this, &f_Ergebnis::firstPaint);  // once the window is on screen
}

void f_Ergebnis::firstPaint() {
  showJob(jobs_.empty() ? -1 : 0);
  // autoPrintAfterRun decides from the chosen channel and the two print settings whether protocols
  // and payments print without asking; protocols print first.
  const AutoPrint print = autoPrintAfterRun(state_.chosenChannel, state_.settings.printTransferProtocol() != 0,
                                            state_.settings.printExecutedPayments() != 0);
  if (print.protocol) DruckenProt();
  if (print.payments) DruckenZahlungen();
}

bool f_Ergebnis::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == KaMeldung1_ || watched == rMeldung_)) {
    // Returning true swallows the focus event once the focus has moved to the scroll bar.
    Schieber_->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void f_Ergebnis::done(int result) {
  // closed_ keeps closeResultOverview to a single call even if done is reached twice; an error
  // there is shown, but the window still closes.
  if (!closed_) {
    closed_ = true;
    try {
      closeResultOverview(state_.store, state_.statisticsMode);
    } catch (const std::exception& e) {
      showError(e.what());
    }
  }
  QDialog::done(result);
}

void f_Ergebnis::showError(const std::string& text) {
  QMessageBox::critical(this, QStringLiteral("Fremddatei senden ..."), QString::fromStdString(text));
}

void showResultOverview(RunState& state, QWidget* parent) {
  // Modal: the call returns once the window has been closed.
  f_Ergebnis window(state, parent);
  window.exec();
}

}  // namespace fd::results
