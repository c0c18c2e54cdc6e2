// The result overview window and the print dialogs, driven by object name offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <regex>
#include <sstream>

#include "Fremddatei/results/ui/QtPrintDialogs.h"
#include "Fremddatei/results/ui/f_Ergebnis.h"
#include "Fremddatei/results/ui/mDruck.h"
#include "tests/results/ResultsFixture.h"

namespace fd::results {
namespace {

namespace fs = std::filesystem;

// Runs action on the modal window named name as soon as it shows (within five seconds).
void whenModal(const QString& name, std::function<void(QWidget*)> action) {
  // The timer has no parent and deletes itself with deleteLater once it matches or gives up, so it
  // keeps working after whenModal returns, while the caller is blocked in the modal dialog's own
  // event loop.
  auto* timer = new QTimer;
  // Held in a shared_ptr so that every copy of the lambda reads the same start time.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  // Captures by value because the lambda runs long after whenModal has returned.
  QObject::connect(timer, &QTimer::timeout, [=] {
    // Polls every 20 ms and looks only at the active modal widget. A window opened from inside
    // another is matched by calling whenModal again from within the outer action, as the preview
    // test does.
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->objectName() == name) {
      // Stops before running action, because action may block in a nested modal loop, during which
      // the timer would fire again and run action a second time.
      timer->stop();
      timer->deleteLater();
      action(w);
    } else if (started->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      // Reports through ADD_FAILURE because this runs in a Qt callback and not in the test body,
      // where a fatal assertion could not end the test.
      ADD_FAILURE() << "no modal window " << name.toStdString();
    }
  });
  timer->start(20);
}

void click(QWidget* w, const char* button) {
  auto* b = w->findChild<QPushButton*>(button);
  // A failed ASSERT returns only from this helper; the test that called it goes on.
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

// The pages of a PDF file as Qt writes it (one page object each).
int pageCount(const fs::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  // Counts the "/Type /Page" objects, one per page. The "[^s]" leaves out "/Type /Pages", the page
  // tree node.
  const std::regex page(R"(/Type\s*/Page[^s])");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

// Answers the protocol print dialog from a script and keeps what it was shown.
class ScriptedPrintDialogs : public PrintDialogPort {
 public:
  // Without an answer the port behaves like a cancelled dialog.
  std::optional<ProtocolPrintChoice> answer;
  // Every preset the window offered, in call order.
  std::vector<ProtocolPrintChoice> presets;

  std::optional<ProtocolPrintChoice> chooseProtocolPrint(const ProtocolPrintChoice& preset) override {
    presets.push_back(preset);
    return answer;
  }
  std::optional<PaymentsPrintChoice> choosePaymentsPrint(const PaymentsPrintChoice&) override {
    ADD_FAILURE() << "the result overview never asks for the payment print";
    return std::nullopt;
  }
};

class ErgebnisWindowTest : public test::ResultsFixture {
 protected:
  ErgebnisWindowTest() {
    state.store = data.config();
    state.chosenChannel = Channel::HBCI;
    state.user = "Anna";
    // no printer offscreen: every print run goes into the next PDF file
    setPdfFileChooser([this](QWidget*) -> std::optional<fs::path> {
      pdfs.push_back(data.path() / ("druck" + std::to_string(pdfs.size()) + ".pdf"));
      return pdfs.back();
    });
  }
  // The chooser captures this fixture, so it is cleared before the fixture goes away.
  ~ErgebnisWindowTest() override { setPdfFileChooser({}); }

  void open(PrintDialogPort* dialogs = nullptr) {
    // With a port the window asks it for the print choices; without one it shows its own dialogs.
    window = dialogs ? std::make_unique<f_Ergebnis>(state, *dialogs) : std::make_unique<f_Ergebnis>(state);
    window->show();
    QTest::qWait(50);  // the first paint
  }
  QTableWidget* grid() { return window->findChild<QTableWidget*>("Grid2"); }
  QString cell(int row, int column) { return grid()->item(row, column)->text(); }
  QString field(const char* name) { return window->findChild<QPlainTextEdit*>(name)->toPlainText(); }

  // Filled in by the constructor; tests change it before open, which hands it to the window.
  RunState state;
  std::vector<fs::path> pdfs;
  std::unique_ptr<f_Ergebnis> window;
};

TEST_F(ErgebnisWindowTest, ShowsTheJobsWithStylesAndTheMessagesOfTheCurrentJob) {
  addStandardRun();
  open();
  EXPECT_EQ(window->windowTitle(), "Statusbericht letzte Übertragung");
  // One row per job of the standard run: transfer, debit, failed transfer.
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(cell(0, 0), "Überweisung");
  EXPECT_EQ(cell(0, 1), "Alpha Handel");
  EXPECT_EQ(cell(0, 4), "1.446,08");
  EXPECT_EQ(cell(2, 7), "Nein");
  // Column 9 exists in the grid but must not be shown.
  EXPECT_TRUE(grid()->isColumnHidden(9));
  EXPECT_EQ(window->findChild<QLabel*>("Label3")->text(), "HBCI");
  EXPECT_EQ(window->findChild<QLabel*>("Label4")->text(), "13.12.2026");
  // styles: transfers and debits by colour, a failed or partial job's cell in dark red
  EXPECT_EQ(grid()->item(0, 0)->background().color(), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(grid()->item(1, 0)->background().color(), QColor(0xFF, 0xE0, 0xC0));
  EXPECT_EQ(grid()->item(1, 7)->foreground().color(), QColor(0xC0, 0, 0));
  EXPECT_NE(grid()->item(0, 7)->foreground().color(), QColor(0xC0, 0, 0));

  // first job: no messages, two bank messages
  EXPECT_EQ(field("KaMeldung1"), "");
  EXPECT_EQ(field("rMeldung"), "Wartungsarbeiten\nAm Sonntag ist das System nicht erreichbar.\n\n"
                               "Neue Konditionen\nAb Januar gelten neue Preise.\n\n");
  // Moving to the debit job shows that job's messages in both fields.
  grid()->setCurrentCell(1, 0);
  EXPECT_EQ(field("KaMeldung1"), "Zahlpfl.: Mia Moos\nKonto-Nr.: 0000099999");
  EXPECT_EQ(field("rMeldung"), "");

  // the message fields hand the focus on to the scroll bar
  window->findChild<QPlainTextEdit*>("KaMeldung1")->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>("Schieber"));
}

TEST_F(ErgebnisWindowTest, HeaderClicksSortAscendingThenDescending) {
  addStandardRun();
  open();
  auto* header = grid()->horizontalHeader();
  const int betrag = 4;
  // Emits the header signal directly, as a mouse click on the header would.
  emit header->sectionClicked(betrag);
  // The first click sorts ascending, so the smallest amount comes first; a second click on the
  // same column reverses the order.
  EXPECT_EQ(cell(0, betrag), "75,25");
  EXPECT_EQ(cell(2, betrag), "1.446,08");
  emit header->sectionClicked(betrag);
  EXPECT_EQ(cell(0, betrag), "1.446,08");
  // After the reversal the transfer job is back in row 0, and the message field shows its bank
  // messages.
  EXPECT_EQ(field("rMeldung").left(16), "Wartungsarbeiten");  // the messages follow the current job
  emit header->sectionClicked(1);
  // Sorting by the name column puts Beta Bau after both Alpha Handel jobs.
  EXPECT_EQ(cell(2, 1), "Beta Bau");
}

TEST_F(ErgebnisWindowTest, PrintsProtocolAndPaymentsAfterTheRunAsChosen) {
  addStandardRun();
  state.settings.printTransferProtocol() = 1;
  state.settings.printExecutedPayments() = 1;
  open();
  // The printing after the run happens after open returns, so the test waits for it.
  QTest::qWait(200);
  ASSERT_EQ(pdfs.size(), 2u);  // the protocols, then the payments
  for (const auto& pdf : pdfs) EXPECT_GT(fs::file_size(pdf), 1000u) << pdf;
  EXPECT_EQ(grid()->currentRow(), 2);  // DruckenProt leaves the list on its last job

  // a DTA run never prints its protocol by itself
  pdfs.clear();
  // Closes the first window before the same state is opened again as a DTA run.
  window.reset();
  state.chosenChannel = Channel::DTA;
  state.statisticsMode = true;
  open();
  QTest::qWait(200);
  // Only the payment list is printed, not the protocol.
  EXPECT_EQ(pdfs.size(), 1u);
}

TEST_F(ErgebnisWindowTest, DruckenWithPreviewGoesToTheScreenWithoutTheProgressWindow) {
  addStandardRun();
  state.settings.previewInitial = 1;
  open();
  bool sawProgress = false;
  // Registered before the click, because the click blocks until the modal dialog is closed.
  whenModal("xDrucken", [&](QWidget* dialog) {
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("CheckDV")->isChecked());
    EXPECT_EQ(dialog->findChild<QLabel*>("LabelDrucker")->text(), "kein Drucker");
    // The preview opens from inside the dialog's OK handler, so it is matched by a whenModal call
    // made inside the outer action.
    whenModal("Vorschau", [&](QWidget* preview) {
      sawProgress = QApplication::activeModalWidget() != preview;
      preview->close();
    });
    click(dialog, "Command1");
  });
  click(window.get(), "Command5");
  EXPECT_FALSE(sawProgress);
  // A print run that went to the preview asked for no PDF file.
  EXPECT_TRUE(pdfs.empty());

  // without the preview: "Auswahl" prints the current job's protocol into the PDF
  whenModal("xDrucken", [&](QWidget* dialog) {
    dialog->findChild<QCheckBox*>("CheckDV")->setChecked(false);
    // Chooses "Auswahl", which prints only the current job.
    dialog->findChild<QRadioButton*>("OptionB2")->setChecked(true);
    dialog->findChild<QLineEdit*>("Exemplare")->setText("2");
    click(dialog, "Command1");
  });
  click(window.get(), "Command5");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_TRUE(fs::exists(pdfs[0]));

  // "&Abbrechen" prints nothing
  whenModal("xDrucken", [&](QWidget* dialog) { click(dialog, "Command2"); });
  click(window.get(), "Command5");
  EXPECT_EQ(pdfs.size(), 1u);
}

TEST_F(ErgebnisWindowTest, DruckenPrintsWhatTheDialogAnsweredAndNothingWhenItWasCancelled) {
  addStandardRun();
  state.settings.previewInitial = 1;
  ScriptedPrintDialogs dialogs;
  open(&dialogs);

  // dialogs.answer is still empty, so the port answers as if cancelled.
  click(window.get(), "Command5");  // cancelled
  EXPECT_TRUE(pdfs.empty());
  ASSERT_EQ(dialogs.presets.size(), 1u);
  EXPECT_TRUE(dialogs.presets[0].preview);  // as the host's setting says
  EXPECT_EQ(dialogs.presets[0].copies, 1);
  EXPECT_TRUE(dialogs.presets[0].rangeAll);
  EXPECT_EQ(dialogs.presets[0].format, Liste);

  // "Auswahl": the current job's protocol once, then twice
  grid()->setCurrentCell(1, 0);
  ProtocolPrintChoice choice;
  choice.rangeAll = false;
  choice.format = Kurzform;
  dialogs.answer = choice;
  click(window.get(), "Command5");
  // Two copies must give exactly twice the pages of the single run.
  choice.copies = 2;
  dialogs.answer = choice;
  click(window.get(), "Command5");
  ASSERT_EQ(pdfs.size(), 2u);
  const int pages = pageCount(pdfs[0]);
  EXPECT_GT(pages, 0);
  EXPECT_EQ(pageCount(pdfs[1]), 2 * pages);
  EXPECT_EQ(dialogs.presets.back().format, Kurzform);  // the format chosen last is shown again

  // "Alles": one protocol run per job, into one file
  dialogs.answer = ProtocolPrintChoice{};
  click(window.get(), "Command5");
  ASSERT_EQ(pdfs.size(), 3u);
  // At least one page for each of the three jobs.
  EXPECT_GE(pageCount(pdfs[2]), 3);
}

TEST_F(ErgebnisWindowTest, ClosingRemovesTheRunsJobsUnlessKeptForStatistics) {
  addStandardRun();
  state.statisticsMode = true;
  open();
  // In statistics mode closing keeps all three jobs in Senden.
  click(window.get(), "Command6");
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Senden"), 3);

  state.statisticsMode = false;
  // Assigning the new window destroys the previous one.
  open();
  // Without statistics mode, closing deletes the run's jobs, bank messages and messages.
  window->close();
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Senden"), 0);
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from HIKIM"), 0);
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Meldungen"), 0);
}

TEST_F(ErgebnisWindowTest, PaymentPrintOptionsShowAndKeepTheStoredChoices) {
  state.settings.paymentSortEntry() = 4;
  state.settings.printSign = '-';
  state.settings.clerkNote() = 1;
  state.settings.paymentPrintFormat() = 2;
  // Registered first, because showPaymentPrintOptions blocks until the dialog is closed.
  whenModal("xDruckenZa", [](QWidget* dialog) {
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("OptionSort4")->isChecked());
    EXPECT_EQ(dialog->findChild<QRadioButton*>("OptionSort4")->text(), "BLZ, &Konto-Nr.");
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("CheckSort")->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("OptionF2")->isChecked());
    dialog->findChild<QRadioButton*>("OptionSort9")->setChecked(true);
    dialog->findChild<QCheckBox*>("CheckSort")->setChecked(false);
    dialog->findChild<QCheckBox*>("Check1")->setChecked(false);
    dialog->findChild<QRadioButton*>("OptionF1")->setChecked(true);
    click(dialog, "Command1");
  });
  // OK returns true and writes every changed choice back into the settings.
  EXPECT_TRUE(showPaymentPrintOptions(state, nullptr));
  EXPECT_EQ(state.settings.paymentSortEntry(), 9);
  // Clearing CheckSort stores '+'; the sign '-' had shown it checked.
  EXPECT_EQ(state.settings.printSign, '+');
  EXPECT_EQ(state.settings.clerkNote(), 0);
  EXPECT_EQ(state.settings.paymentPrintFormat(), 1);

  whenModal("xDruckenZa", [](QWidget* dialog) {
    dialog->findChild<QRadioButton*>("OptionSort0")->setChecked(true);
    click(dialog, "Command2");
  });
  // Cancel returns false and leaves the stored sort entry as it was.
  EXPECT_FALSE(showPaymentPrintOptions(state, nullptr));
  EXPECT_EQ(state.settings.paymentSortEntry(), 9);
}

}  // namespace
}  // namespace fd::results
