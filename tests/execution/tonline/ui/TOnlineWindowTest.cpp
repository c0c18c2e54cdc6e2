// The driver window over the T-Online channel: the PIN window asks for the account's PIN, the
// simulated decoder runs, the protocol shows its progress and the outcome; "&Abbrechen"
// stops a decoder that does not end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Fremddatei/execution/ui/f_AusAktionZa.h"
#include "Fremddatei/execution/ui/f_PINEingabe.h"
#include "tests/execution/tonline/TOnlineFixture.h"

namespace fd::execution::tonline {
namespace {

// Reads column 0 of the driver window's protocol table; every row must hold an item.
QStringList protocol(const QWidget& window) {
  QStringList lines;
  auto* list = window.findChild<QTableWidget*>("List1");
  for (int r = 0; r < list->rowCount(); ++r) lines << list->item(r, 0)->text();
  return lines;
}

class TOnlineWindowTest : public ::testing::Test, public test::TOnlineFixture {};

TEST_F(TOnlineWindowTest, PinIsAskedTheDecoderRunsAndTheJobIsSent) {
  // Clearing the stored PIN makes the run ask for it in the PIN window.
  folder.open("StammPro.mdb")->execute("update Auftraggeber set PIN1 = Null where Auf_Nr = ?", {aufNr});
  const long a = payment(aufNr, "51000", 19.99);
  // The decoder simulator plays the bank-nimmt-an model with a 20 ms page delay.
  const TOnlineSettings s = settings(decoder("bank-nimmt-an.json", 20));
  ChannelRegistry channels;
  wire(channels, s);

  int pinWindows = 0;
  QTimer answerer;
  // Polled every 20 ms: the PIN window gets the same PIN in both fields, since the second is its
  // control entry, and any message box is accepted.
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* pin = qobject_cast<ui::f_PIN1Eingabe*>(modal)) {
      ++pinWindows;
      QTest::keyClicks(pin->findChild<QLineEdit*>("PIN1"), "12345");
      QTest::keyClicks(pin->findChild<QLineEdit*>("PIN2"), "12345");
      pin->weiter();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->accept();
    }
  });
  answerer.start(20);

  ui::f_AusAktionZa window(tonlineRequest(s), channels);
  window.setCloseWhenDone(false);
  QSignalSpy finished(&window, &ui::f_AusAktionZa::runFinished);
  window.show();
  // runFinished is awaited for up to 30 s with the event loop running, so the timer keeps
  // answering.
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_EQ(pinWindows, 1);
  const QStringList lines = protocol(window);
  EXPECT_TRUE(lines.contains("T-Online-Aktion ausführen.")) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.contains("ENDOK erhalten"));
  EXPECT_EQ(job("Überweisung").ausgefuehrt, "Ja");
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  EXPECT_FALSE(lines.join("\n").contains("12345")) << "the PIN never reaches the protocol";
}

// With a 300 s limit and the leitung-faellt-aus model, only the cancel button can end the run
// within the 30 s wait.
TEST_F(TOnlineWindowTest, AbbrechenStopsADecoderThatDoesNotEnd) {
  const long a = payment(aufNr, "51000", 5.00);
  const TOnlineSettings s = settings(decoder("leitung-faellt-aus.json", 200), std::chrono::seconds(300));
  ChannelRegistry channels;
  wire(channels, s);

  ui::f_AusAktionZa window(tonlineRequest(s), channels);
  window.setCloseWhenDone(false);
  QSignalSpy finished(&window, &ui::f_AusAktionZa::runFinished);
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    // Command1 is clicked only once the decoder start line is in the protocol, so it cancels a
    // running decoder. Stopping the timer first keeps it from clicking twice.
    if (protocol(window).filter("T-Online-Decoder gestartet").isEmpty()) return;
    presser.stop();
    window.findChild<QPushButton*>("Command1")->click();
  });
  presser.start(50);
  window.show();
  ASSERT_TRUE(finished.wait(30000)) << "the run ends long before the time limit";
  const QStringList lines = protocol(window);
  EXPECT_TRUE(lines.contains("Der T-Online-Decoder wurde auf Wunsch abgebrochen.")) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.contains("Auswertung...")) << "what the scripts wrote is still evaluated";
  // The payment keeps status fremd, and no .tmp or .ans script files remain in the macro folder.
  EXPECT_EQ(zahlungStatus(a), "fremd");
  EXPECT_TRUE(scriptsLeft().empty());
}

}  // namespace
}  // namespace fd::execution::tonline
