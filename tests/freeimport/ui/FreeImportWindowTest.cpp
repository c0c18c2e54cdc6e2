// f_freiImprt under the offscreen platform: profile information on activation, the run on a
// worker thread with its questions answered on the window thread, a stop in mid-run, the
// hand-over to execution, and the refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <functional>

#include "Fremddatei/freeimport/ui/f_freiImprt.h"
#include "Fremddatei/importing/ui/PaymentGrids.h"
#include "tests/freeimport/FreeImportFixture.h"

namespace fd::freeimport::test {
namespace {

class FreeImportWindowTest : public ::testing::Test, public FreeImportFixture {
 protected:
  std::unique_ptr<ui::f_freiImprt> open(const std::string& profile, const std::string& data) {
    fd::test::writeFile(files.profile, profile);
    fd::test::writeFile(files.data, data);
    auto window = std::make_unique<ui::f_freiImprt>(state, this->ui.ports(), files.profile, files.data, nullptr, today);
    window->show();
    return window;
  }
  static QString cell(QWidget* window, int row, int column) {
    auto* grid = window->findChild<QTableWidget*>("Grid1x");
    auto* item = grid->item(row, column);
    return item ? item->text() : QString();
  }
  static void click(QWidget* window, const char* name) {
    QTest::mouseClick(window->findChild<QPushButton*>(name), Qt::LeftButton);
  }
};

// The import's screen, noting where its questions are answered and letting a test act in
// the middle of the run (from the recipient editor).
class WindowThreadUi : public ImportUi {
 public:
  std::optional<OrderingAccountChoice> chooseOrderingAccount() override {
    answeredOnWindowThread.push_back(QThread::currentThread() == qApp->thread());
    return ImportUi::chooseOrderingAccount();
  }
  validation::EditorResult editRecipient(const store::ImportRecord& record, const validation::EditorTexts& texts,
                                         const std::filesystem::path& skipFile) override {
    answeredOnWindowThread.push_back(QThread::currentThread() == qApp->thread());
    if (duringEditor) duringEditor();
    return ImportUi::editRecipient(record, texts, skipFile);
  }
  std::vector<bool> answeredOnWindowThread;
  std::function<void()> duringEditor;
};

const std::string kData =
    "Kopf\r\nMeier;Bonn;9876543;37040044;10,00;EUR;x\r\nSchulz;K\xF6ln;1111111;37040044;5,00;EUR;y\r\n";

TEST_F(FreeImportWindowTest, ActivationShowsTheProfileAndTheRunHandsOverToExecution) {
  {  // the ordering account has an HBCI contact, so its payments show in the HBCI grids
    auto db = folder.open("orvantis Pro.mdb");
    db->execute("insert into Kontakt (KontoNr, BLZ) values (?, ?)", {store::Value("1234567"), store::Value("37040044")});
  }
  auto window = open(csvProfile(1), kData);
  EXPECT_EQ(window->windowTitle(), "Fremddatei senden");
  EXPECT_EQ(window->importer(), "variableLaenge");
  EXPECT_EQ(cell(window.get(), 1, 1), "ASCII (variable Satzlänge)");
  EXPECT_EQ(cell(window.get(), 2, 0), "Datensätze");
  EXPECT_EQ(cell(window.get(), 2, 1), "2");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString((folder.path() / "fehler.txt").string())));

  QSignalSpy execution(window.get(), &ui::f_freiImprt::executionRequested);
  window->findChild<QCheckBox*>("Check2")->setChecked(true);
  click(window.get(), "Befehl2");
  EXPECT_TRUE(window->result().success) << this->ui.transcript();
  EXPECT_EQ(window->result().stored, 2);
  EXPECT_TRUE(state.statisticsMode);
  EXPECT_EQ(state.chosenChannel, Channel::HBCI);
  EXPECT_TRUE(window->paymentGrids()->hasPayments());
  EXPECT_EQ(window->paymentGrids()->rows(0).rows.size(), 2u);
  EXPECT_EQ(execution.count(), 1);
  EXPECT_FALSE(window->isVisible());
  // one import per opening
  EXPECT_FALSE(window->findChild<QPushButton*>("Befehl2")->isEnabled());
}

TEST_F(FreeImportWindowTest, AbbrechenInMidRunStopsItAndLeavesThePendingPaymentsAsTheyWere) {
  ASSERT_TRUE(import(csvProfile(1), kData).success);  // an earlier run's pending payments
  const auto before = payments("VWZ1, BetragEURO, BestandNr");
  ASSERT_EQ(before.size(), 2u);

  // the second record's bank is unknown: its editor opens while the run goes on
  fd::test::writeFile(files.data, "Kopf\r\nNeu;Bonn;9876543;37040044;1,00;EUR;x\r\n"
                                  "Falsch;Bonn;9876543;99999999;2,00;EUR;y\r\nNeu;Bonn;9876543;37040044;3,00;EUR;z\r\n");
  WindowThreadUi screen;
  screen.aufNr = ui.aufNr;
  ui::f_freiImprt window(state, screen.ports(), files.profile, files.data, nullptr, today);
  window.show();
  int progressShown = -1;
  bool zurueckEnabled = true;
  screen.duringEditor = [&] {
    progressShown = window.findChild<QProgressBar*>("Panel")->value();
    zurueckEnabled = window.findChild<QPushButton*>("Command3")->isEnabled();
    click(&window, "Befehl1");  // "Abbrechen"
  };
  click(&window, "Befehl2");

  EXPECT_EQ(screen.answeredOnWindowThread, (std::vector<bool>{true, true}));  // account choice, editor
  EXPECT_EQ(progressShown, 1);
  EXPECT_FALSE(zurueckEnabled);
  EXPECT_FALSE(window.result().success);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(payments("VWZ1, BetragEURO, BestandNr"), before);
}

// The profile is read once, on activation: the import runs with what the window showed,
// even when the file changes or goes away before "Weiter >".
TEST_F(FreeImportWindowTest, TheImportRunsWithTheProfileShownOnActivation) {
  auto window = open(csvProfile(1), kData);
  std::filesystem::remove(files.profile);
  click(window.get(), "Befehl2");
  EXPECT_TRUE(window->result().success) << this->ui.transcript();
  EXPECT_EQ(window->result().stored, 2);
}

TEST_F(FreeImportWindowTest, LateDemImportStaysWithTheEuroMessage) {
  auto window = open(csvProfile(1), "Kopf\r\nMeier;Bonn;9876543;37040044;10,00;DM;x\r\n");
  QSignalSpy execution(window.get(), &ui::f_freiImprt::executionRequested);
  click(window.get(), "Befehl2");
  EXPECT_TRUE(window->result().lateEuro);
  EXPECT_EQ(this->ui.transcript(),
            "Zum 01.01.2002 können Zahlungsaufträge nur noch in der Währung EUR abgewickelt werden.\n");
  EXPECT_EQ(execution.count(), 0);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(FreeImportWindowTest, FixedWidthProfileAndExcelName) {
  auto fixed = open("Fest\r\nZahlungsauftr\xE4ge;fest;0\r\nName;1;10\r\n", "a\r\nb\r\n");
  EXPECT_EQ(fixed->importer(), "festeLaenge");
  EXPECT_EQ(cell(fixed.get(), 1, 1), "ASCII (feste Satzlänge SDF)");
  auto excel = open("MS-Excel CSV *\r\nZahlungsauftr\xE4ge;variabel;0\r\n", "a\r\n");
  EXPECT_EQ(cell(excel.get(), 1, 1), "MS-Excel CSV");
}

TEST_F(FreeImportWindowTest, WrongProfileClosesAndShortFileDisablesWeiter) {
  auto wrong = open("P\r\nZahlungspflichtigenkonten;variabel;0\r\n", kData);
  EXPECT_EQ(this->ui.transcript(), "Falsche Profildatei.\n");
  QTest::qWait(10);
  EXPECT_FALSE(wrong->isVisible());

  auto shortFile = open(csvProfile(5), kData);
  EXPECT_FALSE(shortFile->findChild<QPushButton*>("Befehl2")->isEnabled());
  EXPECT_TRUE(shortFile->isVisible());
}

}  // namespace
}  // namespace fd::freeimport::test
