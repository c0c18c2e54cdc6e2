// f_Auftraggeber under the offscreen platform: the grid, re-sorting by header clicks, and
// "Weiter >" with and without a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Fremddatei/freeimport/ui/QtOrderingAccount.h"
#include "Fremddatei/freeimport/ui/f_Auftraggeber.h"
#include "tests/support/TestSupport.h"

namespace fd::freeimport::ui {
namespace {

// Fixture giving each test a fresh data folder, a run state for user "ANNA" and a scripted UI
// whose queued answers the tests set and whose transcript they read.
class AuftraggeberWindowTest : public ::testing::Test {
 protected:
  AuftraggeberWindowTest() {
    state.store = folder.config();
    state.user = "ANNA";
    auto db = folder.open("StammPro.mdb");
    // Account numbers chosen so that name order and number order differ: "Firma 10" sorts before
    // "Firma 9" as text, while 9 is below 10 as a number.
    for (const char* konto : {"10", "9"}) {
      auto t = db->openTable("Auftraggeber");
      t.addNew();
      t.set("KontoNr", konto);
      t.set("BLZ", "37040044");
      t.set("NameEins", std::string("Firma ") + konto);
      t.set("Bezeichnung", std::string("Konto ") + konto);
      t.set("Leer", "Giro-/Kontokorrentkonto");
      t.set("HBCI", true);
      t.set("User", "ANNA");
      t.update();
    }
  }
  // Reads one column from top to bottom as currently shown; every row must have an item in that
  // column, since item() gives null for an empty cell.
  static QStringList column(QTableWidget* grid, int c) {
    QStringList values;
    for (int r = 0; r < grid->rowCount(); ++r) values << grid->item(r, c)->text();
    return values;
  }
  fd::test::TempDataFolder folder;
  RunState state;
  fd::test::ScriptedUi ui;
};

TEST_F(AuftraggeberWindowTest, GridColumnsAndHeaderSorting) {
  f_Auftraggeber window(state, ui);
  window.show();
  EXPECT_EQ(window.windowTitle(), "Auftraggeber");
  auto* grid = window.findChild<QTableWidget*>("Grid1");
  ASSERT_NE(grid, nullptr);
  QStringList headers;
  for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, (QStringList{"Bezeichnung", "Name", "KontoNr.", "Bank", "Auf_Nr", "Kontotyp"}));
  EXPECT_EQ(column(grid, 2), (QStringList{"10", "9"}));  // by name
  // The first click on KontoNr puts 9 before 10, so the column is not sorted as plain text; the
  // second click on the same header reverses the order.
  emit grid->horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(column(grid, 2), (QStringList{"9", "10"}));
  emit grid->horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(column(grid, 2), (QStringList{"10", "9"}));
  auto* combo = window.findChild<QComboBox*>("ComboZahlart");
  EXPECT_EQ(combo->count(), 5);
  EXPECT_TRUE(combo->currentText().startsWith("Standardüberweisungen"));
}

TEST_F(AuftraggeberWindowTest, WeiterNeedsASelectionAndAsksBeforeDirectDebits) {
  f_Auftraggeber window(state, ui);
  window.show();
  // With no row selected, "Weiter >" only shows the message and the window stays open.
  QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  EXPECT_EQ(ui.transcript(), "Sie haben kein Auftraggeberkonto markiert!\n");
  EXPECT_TRUE(window.isVisible());

  auto* grid = window.findChild<QTableWidget*>("Grid1");
  grid->selectRow(1);
  // Direct debits make the window ask before taking the account: a scripted No leaves no choice
  // and keeps it open, and a later Yes takes it and hides the window.
  window.findChild<QComboBox*>("ComboZahlart")->setCurrentIndex(3);  // Lastschriften
  ui.answers = {Answer::No};
  QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  EXPECT_FALSE(window.choice());
  EXPECT_TRUE(window.isVisible());

  ui.answers = {Answer::Yes};
  QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  ASSERT_TRUE(window.choice());
  EXPECT_EQ(window.choice()->textschluessel, "05000");
  // Column 4 is "Auf_Nr" in the header list, so the choice carries the selected row's account
  // number.
  EXPECT_EQ(window.choice()->aufNr, grid->item(1, 4)->text().toLong());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(AuftraggeberWindowTest, AbbrechenTakesNoChoice) {
  f_Auftraggeber window(state, ui);
  window.show();
  window.findChild<QTableWidget*>("Grid1")->selectRow(0);
  // "Abbrechen" rejects the dialog and takes no choice, even with a row selected.
  QTest::mouseClick(window.findChild<QPushButton*>("Command2"), Qt::LeftButton);
  EXPECT_FALSE(window.choice());
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

// The windows' port hands back what the window took, and nothing when it was closed.
TEST_F(AuftraggeberWindowTest, TheWindowsPortReturnsTheChoice) {
  QtOrderingAccount port(state, ui, nullptr);
  // chooseOrderingAccount shows the window modally, so this zero-delay callback runs inside that
  // loop and acts on the active modal widget; the default payment kind yields key "51000".
  QTimer::singleShot(0, [] {
    auto* window = qobject_cast<f_Auftraggeber*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    window->findChild<QTableWidget*>("Grid1")->selectRow(0);
    QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  });
  const auto choice = port.chooseOrderingAccount();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->textschluessel, "51000");

  // Rejecting the window makes the port return an empty result.
  QTimer::singleShot(0, [] {
    auto* window = qobject_cast<f_Auftraggeber*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    window->reject();
  });
  EXPECT_FALSE(port.chooseOrderingAccount());
}

}  // namespace
}  // namespace fd::freeimport::ui
