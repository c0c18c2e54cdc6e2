// The DTAUS windows under the offscreen platform: the chooser's file types, selection and
// remembered folder; the import window's totals, its run on a worker thread with the editor
// answered on the window thread, a stop in mid-run, the payment tabs and "Ausführen".
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/dtaus/ui/f_ImpDTA.h"
#include "Fremddatei/dtaus/ui/f_openDTDA.h"
#include "Fremddatei/session/ui/QtUiPort.h"
#include "Fremddatei/validation/ui/QtRecipientEditor.h"
#include "Fremddatei/importing/ui/PaymentGrids.h"
#include "tests/dtaus/DtausFixtures.h"

namespace fd::dtaus::ui {
namespace {

using test::Posten;

// Looks up a child by object name. A missing one is recorded as a non-fatal failure naming it, and
// the test goes on.
template <class T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// A payment with only the account and the euro cents set; every other field keeps its Posten
// default.
Posten eur(const std::string& konto, unsigned long long cents) {
  Posten p;
  p.konto = konto;
  p.eur = cents;
  return p;
}

class ImpDtaWindowTest : public ::testing::Test {
 protected:
  ImpDtaWindowTest() {
    state.store = folder.config();
    state.user = "tester";
    test::addBanks(folder);
  }

  // The ordering account of the fixtures, set up for HBCI with a contact.
  void hbciAccount() {
    // The Kontakt row carries the same account and bank code as the ordering account of the
    // generated files, 10020030 / 1234567.
    test::addHbciOrderingAccount(folder);
    auto host = folder.open("orvantis Pro.mdb");
    auto kontakt = host->openTable("Kontakt");
    kontakt.addNew();
    kontakt.set("KontoNr", "1234567");
    kontakt.set("BLZ", "10020030");
    kontakt.update();
  }

  // Files are written into the "eingang" subfolder of the temporary data folder.
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    auto path = folder.path() / "eingang" / name;
    test::writeFile(path, bytes);
    return path;
  }

  // Column 1 of the totals grid; a cell without an item gives an empty string.
  QString totalsCell(int row) {
    auto* item = window->findChild<QTableWidget*>("Grid1x")->item(row, 1);
    return item ? item->text() : QString();
  }

  void open(const std::vector<std::filesystem::path>& files) {
    // Assigning a new window destroys any earlier one. The fixed date keeps the run's date
    // predictable.
    window = std::make_unique<f_ImpDTA>(state, ui.ports(), files, nullptr, store::Datum{3, 12, 2026});
    window->show();
    // Processes pending events, so the window's activation work runs before the test checks it.
    QApplication::processEvents();
  }

  test::TempDataFolder folder;
  RunState state;
  test::EditorUi ui;
  std::unique_ptr<f_ImpDTA> window;
};

TEST_F(ImpDtaWindowTest, ActivationShowsTheControlTotals) {
  state.start.windowColour = 255;  // red in the host's blue-green-red notation
  open({write("a.dta", test::logicalFile({eur("111", 123456), eur("222", 5)}) +
                           test::logicalFile({eur("333", 100)}, true, "37040044", "7654321"))});
  EXPECT_TRUE(window->isVisible());
  // Two logical files and three payments. EUR 123456 + 5 + 100 = 123561 cents, shown as
  // "1.235,61".
  EXPECT_EQ(totalsCell(0), "2");
  EXPECT_EQ(totalsCell(1), "3");
  EXPECT_EQ(totalsCell(2), "0,00");
  EXPECT_EQ(totalsCell(3), "1.235,61");
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 0, 0));
  // "Ausführen" stays disabled until an import has run.
  EXPECT_FALSE(child<QPushButton>(window.get(), "Command4")->isEnabled());
}

TEST_F(ImpDtaWindowTest, RefusedFileClosesTheWindowAfterTheMessage) {
  // One A record plus a single byte makes 129 bytes; the message quotes that length.
  open({write("kurz.dta", test::aSatz("10020030", "1", "X", true) + "X")});
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_NE(ui.shown[0].text.find("Fehler: Dateilänge (129 byte) falsch"), std::string::npos);
}

TEST_F(ImpDtaWindowTest, ImportWithTheEditorAnsweredFillsTheTabsAndHandsThemOn) {
  hbciAccount();
  Posten wrong = eur(test::invalidKonto00(), 1000);
  Posten debit = eur(test::validKonto00(), 250);
  debit.key = "05000";
  open({write("a.dta", test::logicalFile({wrong, eur(test::validKonto00(), 5)}) + test::logicalFile({debit}))});
  const std::string corrected = test::validKonto00();
  // The reply corrects the wrong account number, so the editor's record is saved instead of being
  // rejected.
  ui.replies.push_back(test::correctedBy([corrected](store::ImportRecord& r) { r.KontoNr = corrected; }));
  child<QCheckBox>(window.get(), "Check1")->setChecked(true);
  child<QCheckBox>(window.get(), "Check2")->setChecked(true);
  QTest::mouseClick(child<QPushButton>(window.get(), "Command1x"), Qt::LeftButton);

  EXPECT_TRUE(state.PruefungAn);
  EXPECT_TRUE(state.statisticsMode);
  EXPECT_EQ(ui.shownTexts.size(), 1u);
  // Three payments are saved: the corrected transfer, the valid one, and the direct debit.
  EXPECT_EQ(window->lauf().gespeichert, 3);
  EXPECT_EQ(state.chosenChannel, Channel::HBCI);
  EXPECT_FALSE(child<QPushButton>(window.get(), "Command1x")->isEnabled());
  auto* grids = window->paymentGrids();
  // The tabs split by order kind: the two transfers and the one debit.
  EXPECT_EQ(grids->grid(0)->model()->rowCount(), 2);  // 51000
  EXPECT_EQ(grids->grid(1)->model()->rowCount(), 1);  // 05000

  QSignalSpy execution(window.get(), &f_ImpDTA::executionRequested);
  auto* ausfuehren = child<QPushButton>(window.get(), "Command4");
  ASSERT_TRUE(ausfuehren->isEnabled());
  QTest::mouseClick(ausfuehren, Qt::LeftButton);
  EXPECT_EQ(execution.count(), 1);
  auto bestand = folder.open("BestandPro.mdb")->openRecordset(
      "select * from Bestand where Textschluessel = '51000' and AufNr <> 0");
  ASSERT_FALSE(bestand.eof());
  // "Ausführen" marks the two 51000 payments in Bestand: 1000 + 5 cents = 10.05.
  EXPECT_EQ(bestand["AnzahlZahlungenMarkiertSammel"].integer(), 2);
  EXPECT_DOUBLE_EQ(bestand["BetragMarkiert"].number(), 10.05);
}

TEST_F(ImpDtaWindowTest, TheRunAsksOnTheWindowThreadWhileItsProgressShows) {
  open({write("a.dta", test::logicalFile({eur(test::validKonto00(), 1), eur(test::invalidKonto00(), 2)}))});
  child<QCheckBox>(window.get(), "Check1")->setChecked(true);
  bool onWindowThread = false;
  int progressShown = -1;
  bool weiterEnabled = true, abbrechenEnabled = false;
  const std::string corrected = test::validKonto00();
  // The reply records the thread and the widget states at the moment the question is asked. The
  // checks after the click rely on the run having ended by the time mouseClick returns.
  ui.replies.push_back(test::correctedBy([&](store::ImportRecord& r) {
    onWindowThread = QThread::currentThread() == qApp->thread();
    progressShown = child<QProgressBar>(window.get(), "Panel1")->value();
    weiterEnabled = child<QPushButton>(window.get(), "Command1x")->isEnabled();
    abbrechenEnabled = child<QPushButton>(window.get(), "Command3")->isEnabled();
    r.KontoNr = corrected;
  }));
  QTest::mouseClick(child<QPushButton>(window.get(), "Command1x"), Qt::LeftButton);

  EXPECT_TRUE(onWindowThread);
  // The progress bar shows 1 when the second record's question comes up, so the first record's
  // progress reached the window first.
  EXPECT_EQ(progressShown, 1);  // the first record's progress arrived before the question
  EXPECT_FALSE(weiterEnabled);
  EXPECT_TRUE(abbrechenEnabled);
  // Both records are saved, the second after its correction.
  EXPECT_EQ(window->lauf().gespeichert, 2);
  EXPECT_EQ(child<QProgressBar>(window.get(), "Panel")->value(), 2);
}

// The module's own dialogs (a message box, the recipient editor) answer the run: created and
// shown on the window thread while the worker waits. Each is answered as it comes up.
TEST_F(ImpDtaWindowTest, TheModulesOwnDialogsAnswerTheRun) {
  // The real message port and recipient editor are used here instead of the scripted ones, so real
  // modal dialogs appear.
  QtUiPort screen(nullptr);
  validation::QtRecipientEditor editor(state, nullptr);
  window = std::make_unique<f_ImpDTA>(
      state, importing::ImportPorts{screen, editor}, std::vector{write("a.dta", test::logicalFile({eur(test::invalidKonto00(), 1), eur(test::validKonto00(), 2)}))},
      nullptr, store::Datum{3, 12, 2026});
  window->show();
  child<QCheckBox>(window.get(), "Check1")->setChecked(true);

  QStringList answered;
  QTimer answering;
  // Every 10 ms the timer answers whatever modal widget is active. Message boxes are confirmed
  // with OK and the recipient editor skips its record; anything else is closed by name. The first
  // line of each box, or the widget name, is recorded.
  QObject::connect(&answering, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      answered << box->text().section('\n', 0, 0);
      box->button(QMessageBox::Ok)->click();
    } else if (modal->objectName() == "f_Empfdat") {
      answered << "f_Empfdat";
      modal->findChild<QPushButton*>("Befehl1")->click();  // "&Datensatz überspringen"
    } else {
      answered << modal->objectName();
      modal->close();
    }
  });
  // The timer must run before the click, because the click only returns after the run and its
  // dialogs are done.
  answering.start(10);
  QTest::mouseClick(child<QPushButton>(window.get(), "Command1x"), Qt::LeftButton);
  answering.stop();

  // the check-digit message, the editor, the summary, and that no channel fits the account
  EXPECT_EQ(answered, QStringList({"Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!",
                                   "f_Empfdat", "Datenträgeraustausch (DTA)",
                                   "Das betreffende Auftraggeberkonto ist nicht für die Übertragung per HBCI-Internet "
                                   "bzw. PIN/TAN-T-Online eingerichtet!"}));
  EXPECT_EQ(window->lauf().gespeichert, 1);
  // The record skipped in the editor counts as rejected and is not saved.
  EXPECT_EQ(window->lauf().abgelehnt, 1);
}

TEST_F(ImpDtaWindowTest, AbbrechenInMidRunStopsItAndLeavesThePendingPaymentsAsTheyWere) {
  open({write("vorher.dta", test::logicalFile({eur(test::validKonto00(), 111)}))});
  // A first import without stopping saves one payment of 1.11, which has to survive the stopped
  // run.
  QTest::mouseClick(child<QPushButton>(window.get(), "Command1x"), Qt::LeftButton);
  ASSERT_EQ(window->lauf().gespeichert, 1);

  // The new window replaces the first one.
  open({write("b.dta", test::logicalFile({eur(test::validKonto00(), 222), eur(test::invalidKonto00(), 333),
                                          eur(test::validKonto00(), 444)}))});
  child<QCheckBox>(window.get(), "Check1")->setChecked(true);
  const std::string corrected = test::validKonto00();
  ui.replies.push_back(test::correctedBy([&](store::ImportRecord& r) {
    // "Abbrechen" while the editor is open; the run stops after this record
    QTest::mouseClick(child<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
    r.KontoNr = corrected;
  }));
  QTest::mouseClick(child<QPushButton>(window.get(), "Command1x"), Qt::LeftButton);

  EXPECT_EQ(window->lauf().ergebnis, DtausImport::Ergebnis::Abgebrochen);
  EXPECT_EQ(window->chainEnd(), WindowChainEnd::EndModule);
  EXPECT_FALSE(window->isVisible());
  auto zahlungen = folder.open("BestandPro.mdb")->openRecordset("select BetragEURO, BestandNr from Zahlungen");
  // Only the first run's payment remains: the 2.22 payment saved before the stop, and the
  // corrected 3.33 one, are not in Zahlungen.
  ASSERT_EQ(zahlungen.recordCount(), 1);
  EXPECT_DOUBLE_EQ(zahlungen["BetragEURO"].number(), 1.11);
  // BestandNr 0 leaves the earlier payment pending, as before.
  EXPECT_EQ(zahlungen["BestandNr"].integer(), 0);
}

TEST_F(ImpDtaWindowTest, WithoutAChannelTheTabsAreNotOffered) {
  open({write("a.dta", test::logicalFile({eur("111", 1000)}))});
  QTest::mouseClick(child<QPushButton>(window.get(), "Command1x"), Qt::LeftButton);
  EXPECT_EQ(window->lauf().gespeichert, 1);
  // Without HBCI or T-Online set up for the account, the run saves the payment but no channel is
  // chosen. The last message is titled "Auftraggeber".
  EXPECT_FALSE(window->lauf().kanalGewaehlt);
  EXPECT_EQ(ui.shown.back().title, "Auftraggeber");
  EXPECT_FALSE(window->paymentGrids()->isEnabled());
  EXPECT_FALSE(child<QPushButton>(window.get(), "Command4")->isEnabled());
}

TEST_F(ImpDtaWindowTest, AbbrechenEndsTheModuleWithoutCleanUp) {
  open({write("a.dta", test::logicalFile({eur("111", 1000)}))});
  // Before any action, the chain goes back to the main window; only "Abbrechen" changes it to
  // ending the module.
  EXPECT_EQ(window->chainEnd(), WindowChainEnd::BackToMainWindow);
  QTest::mouseClick(child<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
  EXPECT_EQ(window->chainEnd(), WindowChainEnd::EndModule);
  EXPECT_FALSE(window->isVisible());
}

class OpenDtdaTest : public ::testing::Test {
 protected:
  OpenDtdaTest() {
    // The configuration path lies inside the temporary folder, so the folder remembered by the
    // chooser is written there and removed with it.
    setenv("FREMDDATEI_CONFIG", (folder.path() / "config").c_str(), 1);
    for (const char* name : {"DTAUS1.TXT", "dtaus2.txt", "DTAUS3.DTA", "andere.txt"})
      test::writeFile(folder.path() / "in" / name, "0128A");
  }
  ~OpenDtdaTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  QStringList files(f_openDTDA& w) {
    QStringList names;
    auto* list = w.findChild<QListWidget*>("File1");
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }

  test::TempDataFolder folder;
  test::ScriptedUi ui;
};

TEST_F(OpenDtdaTest, FileTypesFilterByNameWithoutRegardToCase) {
  f_openDTDA w(folder.path() / "in", ui);
  EXPECT_EQ(w.windowTitle(), "DTAUS-Datei");
  // The first type lists both DTAUS text files in either case, but not andere.txt. Type 1 lists
  // only the .DTA file, and type 4 lists all four.
  EXPECT_EQ(files(w), QStringList({"DTAUS1.TXT", "dtaus2.txt"}));
  auto* types = w.findChild<QComboBox*>("Combo1");
  types->setCurrentIndex(1);
  EXPECT_EQ(files(w), QStringList({"DTAUS3.DTA"}));
  types->setCurrentIndex(4);
  EXPECT_EQ(files(w).size(), 4);
}

TEST_F(OpenDtdaTest, ConfirmNeedsAFileAndRemembersTheFolderWhenAsked) {
  f_openDTDA w(folder.path() / "in", ui);
  w.show();
  // Confirming with nothing selected only shows the message, and the window stays unconfirmed.
  w.confirm();
  EXPECT_EQ(ui.transcript(), "Sie haben keine Datei ausgewählt.\n");
  EXPECT_FALSE(w.confirmed());

  auto* list = w.findChild<QListWidget*>("File1");
  list->item(0)->setSelected(true);
  list->item(1)->setSelected(true);
  w.findChild<QCheckBox*>("Check1")->setChecked(true);
  QTest::mouseClick(w.findChild<QPushButton*>("Command2"), Qt::LeftButton);
  EXPECT_TRUE(w.confirmed());
  ASSERT_EQ(w.selectedFiles().size(), 2u);
  // Selected files come back in list order.
  EXPECT_EQ(w.selectedFiles()[1].filename(), "dtaus2.txt");
  const auto canonical = std::filesystem::canonical(folder.path() / "in");
  // With Check1 on, the folder is stored under kImportPfadDta in canonical form with a trailing
  // "/".
  EXPECT_EQ(rememberedImportFolder(kImportPfadDta, folder.path()), canonical.string() + "/");
}

}  // namespace
}  // namespace fd::dtaus::ui
