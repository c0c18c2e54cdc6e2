// The execution windows under the offscreen platform: the planning grids and the
// "Aus&führen" sequence with a scripted channel, the driver window's live protocol, and
// the PIN, TAN, contact and security-notice windows with their checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Fremddatei/execution/ScriptedChannel.h"
#include "Fremddatei/execution/ui/f_AusAktionZa.h"
#include "Fremddatei/execution/ui/f_AusZahlungenausfuehren.h"
#include "Fremddatei/execution/ui/f_HBCIEnde.h"
#include "Fremddatei/execution/ui/f_Kontakte.h"
#include "Fremddatei/execution/ui/f_PINEingabe.h"
#include "Fremddatei/execution/ui/f_TANEingabe.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::execution::ui {
namespace {

// Answers every message box and modal window that opens: message boxes are accepted and
// their texts kept; other modal windows get the answer given.
class ModalAnswerer : public QObject {
 public:
  // A QTimer polls the active modal widget every 20 ms. Modal windows run their own event loops,
  // so the timer still fires while a test is blocked in one. Message box texts are kept in the
  // order the boxes appear, and other modal windows stay open when onWindow is not set.
  ModalAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        box->accept();
      } else if (onWindow) {
        onWindow(modal);
      }
    });
    timer_.start(20);
  }
  QStringList texts;
  std::function<void(QWidget*)> onWindow;

 private:
  QTimer timer_;
};

// Values of column c, one per row; every row must hold an item.
QStringList column(QTableWidget* grid, int c) {
  QStringList values;
  for (int r = 0; r < grid->rowCount(); ++r) values << grid->item(r, c)->text();
  return values;
}

// Each test starts as user ANNA with HBCI chosen and the fixture's config as store. Its registry's
// HBCI channel is a ScriptedChannel.
class ExecutionWindowsTest : public ::testing::Test, public test::ExecutionFixture {
 protected:
  ExecutionWindowsTest() {
    state.store = folder.config();
    state.user = "ANNA";
    state.chosenChannel = Channel::HBCI;
    channels.add(Channel::HBCI, [] { return std::make_unique<ScriptedChannel>(Channel::HBCI); });
  }
  // chosenPayments returns the given numbers, and openResults only records that it was called, so
  // a test can check whether the results would have opened.
  PlanningLinks links(std::vector<long> chosen) {
    PlanningLinks l;
    l.chosenPayments = [chosen] { return chosen; };
    l.openResults = [this](RunState&, QWidget*) { resultsOpened = true; };
    return l;
  }
  RunState state;
  fd::test::ScriptedUi ui;
  ChannelRegistry channels;
  bool resultsOpened = false;
};

// Tabs follow the keys 51000, 05000, 53000, 54000, 04000, and only keys with payments are enabled.
// Grid1_0 holds the 51000 totals per account: name, sum 100,00 and count 1. Grid0 has one row per
// key with its type in Qt::UserRole. Its column 4 is shown for HBCI but hidden for T-Online.
TEST_F(ExecutionWindowsTest, PlanningShowsMarkedTotalsPerKeyAndAllKeysWithTheirStyles) {
  const long konto = account("Geschäftskonto", "532013000", "37040044");
  payment(konto, "51000", 100.00);
  payment(konto, "53000", 20.00);
  payment(konto, "05000", 7.50);
  markAll(Channel::HBCI);

  f_AusZahlungenausfuehren window(state, ui, channels, links({}));
  EXPECT_EQ(window.windowTitle(), "Ausführen - HBCI (Internet)");
  auto* tabs = window.findChild<QTabWidget*>("Tab1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(2), "Löhne u. Gehälter");
  const bool enabled[] = {true, true, true, false, false};  // 51000, 05000, 53000, 54000, 04000
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->isTabEnabled(i), enabled[i]) << i;
  auto* grid51 = window.findChild<QTableWidget*>("Grid1_0");
  EXPECT_EQ(column(grid51, 0), QStringList{"Geschäftskonto"});
  EXPECT_EQ(column(grid51, 3), QStringList{"100,00"});
  EXPECT_EQ(column(grid51, 5), QStringList{"1"});

  auto* grid0 = window.findChild<QTableWidget*>("Grid0");
  EXPECT_EQ(grid0->horizontalHeaderItem(6)->text(), "Zahlungsart");
  EXPECT_EQ(column(grid0, 6), (QStringList{"Lastschriften", "Überweisungen", "Löhne und Gehälter"}));
  EXPECT_EQ(grid0->item(0, 0)->data(Qt::UserRole).toString(), "Last");
  EXPECT_EQ(grid0->item(1, 0)->data(Qt::UserRole).toString(), "Ueb");
  EXPECT_FALSE(grid0->isColumnHidden(4));
  EXPECT_FALSE(window.findChild<QPushButton*>("Command4")->isEnabled());  // no payment print built in

  // The same state with T-Online chosen builds a second planning window.
  state.chosenChannel = Channel::TOnline;
  f_AusZahlungenausfuehren tonline(state, ui, channels, links({}));
  EXPECT_EQ(tonline.windowTitle(), "Ausführen - T-Online");
  EXPECT_TRUE(tonline.findChild<QTableWidget*>("Grid0")->isColumnHidden(4));  // "Einzelaufträge"
}

// Runs the sequence over a 51000 and a 04000 payment. Afterwards the earlier job of Auf_Nr 99 is
// inactive, the statement balances are deleted and two new active jobs are stored. Both payments
// are ausfremd and no total stays marked. The ticked notice checkbox becomes
// suppressSecurityNotice 1, the ticked Check2 becomes printTransferProtocol 1, and the planning
// hides and opens the results.
TEST_F(ExecutionWindowsTest, AusfuehrenRunsTheSequenceInOrder) {
  const long konto = account("Geschäftskonto", "532013000", "37040044");
  const long a = payment(konto, "51000", 100.00);
  const long b = payment(konto, "04000", 5.00);
  const auto chosen = markAll(Channel::HBCI);
  // an earlier run's job and a statement row
  folder.open("SendenPro.mdb")->execute("insert into Senden (Auf_Nr, aktiv, User) values (99, true, 'ANNA')");
  folder.open("MTPro.mdb")->execute("insert into Salden (KontoNr, Saldo) values ('1', 2)");
  // Check1 starts from this setting.
  state.settings.printExecutedPayments() = 1;

  ModalAnswerer answerer;  // f_HBCIEnde: tick "nicht mehr anzeigen" and close it
  bool noticeShown = false;
  answerer.onWindow = [&](QWidget* w) {
    if (w->objectName() != "f_HBCIEnde") return;
    noticeShown = true;
    w->findChild<QCheckBox*>("Check1")->setChecked(true);
    w->findChild<QPushButton*>("Command1")->click();
  };
  f_AusZahlungenausfuehren window(state, ui, channels, links(chosen));
  EXPECT_TRUE(window.findChild<QCheckBox*>("Check1")->isChecked());  // kept from the last execution
  window.findChild<QCheckBox*>("Check2")->setChecked(true);
  window.show();
  // The checks follow the click directly, so the sequence has ended when it returns; windows that
  // open on the way are answered by the timer.
  window.findChild<QPushButton*>("Command1")->click();

  EXPECT_EQ(window.outcome(), ExecutionOutcome::Executed);
  EXPECT_TRUE(noticeShown);
  EXPECT_EQ(state.start.suppressSecurityNotice, 1);
  EXPECT_EQ(state.settings.printTransferProtocol(), 1);
  EXPECT_TRUE(resultsOpened);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  EXPECT_EQ(zahlungStatus(b), "ausfremd");
  auto senden = folder.open("SendenPro.mdb");
  EXPECT_EQ(senden->openRecordset("select count(*) as n from Senden where aktiv = true")["n"].integer(), 2);
  EXPECT_EQ(senden->openRecordset("select aktiv from Senden where Auf_Nr = 99")["aktiv"].integer(), 0);
  EXPECT_EQ(folder.open("MTPro.mdb")->openRecordset("select count(*) as n from Salden")["n"].integer(), 0);
  // totals rebuilt: nothing is marked any more
  EXPECT_EQ(folder.open("BestandPro.mdb")
                ->openRecordset("select count(*) as n from Bestand where BetragMarkiert > 0")["n"]
                .integer(),
            0);
}

// A decoder program that does not exist stops the T-Online run. One message box names the decoder
// folder, the outcome is NotExecuted, and the planning stays open without results.
TEST_F(ExecutionWindowsTest, ARunThatDoesNotCompleteLeavesThePlanningOpen) {
  const long konto = account("Konto", "1000028", "10050000", {});
  payment(konto, "51000", 1.00);
  const auto chosen = markAll(Channel::TOnline);
  state.chosenChannel = Channel::TOnline;
  state.start.decoderProgram = (folder.path() / "fehlt.exe").string();
  ModalAnswerer answerer;
  f_AusZahlungenausfuehren window(state, ui, channels, links(chosen));
  window.show();
  window.findChild<QPushButton*>("Command1")->click();
  EXPECT_EQ(window.outcome(), ExecutionOutcome::NotExecuted);
  EXPECT_FALSE(resultsOpened);
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(answerer.texts.size(), 1);
  EXPECT_TRUE(answerer.texts[0].contains("kann den T-Online-Decoder im Ordner"));
}

// The scripted HBCI run ends completed. The protocol starts with the send line under the fixture's
// clock, and Label9 shows its last line.
TEST_F(ExecutionWindowsTest, DriverWindowShowsTheProtocolAsItGrows) {
  const long konto = account("Konto", "532013000", "37040044");
  payment(konto, "51000", 1.00);
  f_AusAktionZa window(request(Channel::HBCI, markAll(Channel::HBCI)), channels);
  window.setCloseWhenDone(false);
  QSignalSpy finished(&window, &f_AusAktionZa::runFinished);
  window.show();
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_TRUE(window.outcome().completed);
  auto* list = window.findChild<QTableWidget*>("List1");
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Protokoll");
  const QStringList lines = column(list, 0);
  EXPECT_EQ(lines.value(0), "Zahlungen senden 13.12.2026 10:11:12");
  EXPECT_TRUE(lines.contains("HBCI-Aktion ausführen."));
  EXPECT_EQ(window.findChild<QLabel*>("Label9")->text(), lines.last());
  EXPECT_TRUE(lines.last().startsWith("Ausführung abgeschlossen "));
}

// A channel that asks for the PIN once the test lets it, and keeps how the question ended.
class PinAskingChannel : public ExecutionChannel {
 public:
  // The flags are atomic because the run and the test thread read and write them at the same time.
  struct Handshake {
    std::atomic<bool> reached{false}, go{false}, questionFailed{false};
  };
  explicit PinAskingChannel(Handshake& handshake) : handshake_(handshake) {}

  Channel channel() const override { return Channel::HBCI; }
  bool supports(JobClass, OrderForm) const override { return true; }
  void run(const RunContext&, const std::vector<SendJob>&, ExecutionPort& port, ResultSink&) override {
    handshake_.reached = true;
    // Waits up to 1000 × 5 ms = 5 s for the test to let it ask.
    for (int i = 0; i < 1000 && !handshake_.go; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    try {
      port.askPin({"Konto", "Konto-Nr. 532013000", "Bank"});
    } catch (const std::exception&) {
      handshake_.questionFailed = true;
      throw;
    }
  }

 private:
  Handshake& handshake_;
};

// A driver window destroyed while its run waits for an answer from it: the question fails
// and the window goes, instead of both waiting for each other.
TEST_F(ExecutionWindowsTest, DriverWindowDestroyedWhileItsRunAsksDoesNotHang) {
  const long konto = account("Konto", "532013000", "37040044");
  payment(konto, "51000", 1.00);
  PinAskingChannel::Handshake handshake;
  ChannelRegistry asking;
  asking.add(Channel::HBCI, [&] { return std::make_unique<PinAskingChannel>(handshake); });
  auto window = std::make_unique<f_AusAktionZa>(request(Channel::HBCI, markAll(Channel::HBCI)), asking);
  window->show();
  // the run's status lines are answered here until it reaches the question
  for (int i = 0; i < 1000 && !handshake.reached; ++i) QTest::qWait(10);
  ASSERT_TRUE(handshake.reached);
  handshake.go = true;
  // A plain sleep processes no events, so the question is still unanswered when the window is
  // destroyed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the question waits, unanswered
  window.reset();
  EXPECT_TRUE(handshake.questionFailed);
  // No override cursor may remain after the window goes.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Keys reach PIN1 one by one: digits pass, an umlaut is refused with a message box and "-" is
// dropped without one, leaving 124. With three characters PIN 1 still counts as missing. With
// five, the control entry PIN2 is required, and matching it accepts the window.
TEST(LegitimationWindowsTest, PinWindowFiltersKeysAndChecksTheEntry) {
  ModalAnswerer answerer;
  f_PIN1Eingabe window({"Muster GmbH", "Konto-Nr. 1000028", "Sparkasse"});
  window.show();
  auto* pin1 = window.findChild<QLineEdit*>("PIN1");
  auto* pin2 = window.findChild<QLineEdit*>("PIN2");
  EXPECT_EQ(pin1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(window.findChild<QLabel*>("LKontoNr")->text(), "Konto-Nr. 1000028");
  for (const char* key : {"1", "2", "ä", "-", "4"}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(key));
    QApplication::sendEvent(pin1, &press);
  }
  EXPECT_EQ(pin1->text(), "124");
  EXPECT_EQ(answerer.texts, QStringList{"Da die meisten Kreditinstitute Umlaute in der PIN nicht zulassen, sind diese "
                                        "in der PIN-Eingabe gesperrt!"});
  window.weiter();
  EXPECT_EQ(answerer.texts.last(), "PIN 1 ist ein Pflichtfeld!");
  QTest::keyClicks(pin1, "56");
  window.weiter();
  EXPECT_EQ(answerer.texts.last(), "Kontrolleingabe PIN 1 ist ein Pflichtfeld!");
  QTest::keyClicks(pin2, "12456");
  window.weiter();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // takePin hands the PIN over, and afterwards the fields are empty.
  auto pin = window.takePin();
  ASSERT_TRUE(pin);
  EXPECT_EQ(pin->reveal(), "12456");
  EXPECT_TRUE(pin1->text().isEmpty());  // nothing stays in the fields
  EXPECT_TRUE(pin2->text().isEmpty());
}

// Five characters of TAN are refused with the mandatory-field message, and a sixth lets weiter
// accept the entry.
TEST(LegitimationWindowsTest, TanWindowWantsSixCharacters) {
  ModalAnswerer answerer;
  f_TAN2Eingabe window({"Muster GmbH", "Konto-Nr. 1", "Betrag 1,00 EUR", "Überweisungen"});
  window.show();
  auto* tan = window.findChild<QLineEdit*>("TAN1");
  QTest::keyClicks(tan, "12345");
  window.weiter();
  EXPECT_EQ(answerer.texts, QStringList{"TAN 2 ist ein Pflichtfeld!"});
  QTest::keyClicks(tan, "6");
  window.weiter();
  auto secret = window.takeTan();
  ASSERT_TRUE(secret);
  EXPECT_EQ(secret->reveal(), "123456");
  EXPECT_EQ(window.findChild<QLabel*>("LArt1")->text(), "Überweisungen");
}

// weiter without a marked row shows a message; after row 1 is selected, chosen gives its index.
TEST(LegitimationWindowsTest, ContactWindowNeedsASelection) {
  ModalAnswerer answerer;
  ContactChoice choice{"Muster GmbH, #1 BLZ 2, Bank", {}};
  choice.contacts.resize(2);
  choice.contacts[0].hbciKontakt = "Erster";
  choice.contacts[1].hbciKontakt = "Zweiter";
  f_Kontakte window(choice);
  window.show();
  window.weiter();
  EXPECT_EQ(answerer.texts, QStringList{"Markieren Sie den Kontakt, welcher zur Ausführung des HBCI-Auftrages "
                                        "benutzt werden soll."});
  auto* grid = window.findChild<QTableWidget*>("Grid1");
  EXPECT_EQ(column(grid, 0), (QStringList{"Erster", "Zweiter"}));
  grid->selectRow(1);
  window.weiter();
  EXPECT_EQ(window.chosen(), std::optional<std::size_t>(1));
}

// Pictures of the planning and the driver window for the documentation; only when
// FD_SCREENSHOT_DIR names the folder, e.g.
//   FD_SCREENSHOT_DIR=docs/screenshots test_execution_ui --gtest_filter='*Screenshots*'
TEST_F(ExecutionWindowsTest, Screenshots) {
  // Skipped unless FD_SCREENSHOT_DIR is set; a relative path is resolved from the current
  // directory.
  const char* target = std::getenv("FD_SCREENSHOT_DIR");
  if (!target) GTEST_SKIP() << "FD_SCREENSHOT_DIR not set";
  const std::filesystem::path out = std::filesystem::absolute(target);
  const long geschaeft = account("Geschäftskonto", "532013000", "37040044");
  const long bw = account("BW-Bank Stuttgart", "1235100", "60020030", {"Muster BW-Bank"});
  payment(geschaeft, "51000", 1234.56, false, "Müller Bürobedarf GmbH");
  payment(geschaeft, "51000", 89.90, false, "Schäfer Druck KG");
  payment(geschaeft, "53000", 2450.00, false, "Weiß, Anna");
  payment(bw, "51000", 2500.00, true, "Weiß Transporte");
  payment(bw, "05000", 120.00, true, "Kunde Maier");
  const auto chosen = markAll(Channel::HBCI);

  f_AusZahlungenausfuehren planning(state, ui, channels, links(chosen));
  planning.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&planning));
  // The short wait lets the window paint before it is grabbed.
  QTest::qWait(50);
  ASSERT_TRUE(planning.grab().save(QString::fromStdString((out / "execution-planning.png").string()), "PNG"));

  f_AusAktionZa driver(request(Channel::HBCI, chosen), channels);
  driver.setCloseWhenDone(false);
  QSignalSpy finished(&driver, &f_AusAktionZa::runFinished);
  driver.show();
  // The driver window is grabbed only after its run has finished, so the picture shows the whole
  // protocol.
  ASSERT_TRUE(finished.wait(20000));
  QTest::qWait(50);
  ASSERT_TRUE(driver.grab().save(QString::fromStdString((out / "execution-driver.png").string()), "PNG"));
}

}  // namespace
}  // namespace fd::execution::ui
