/*
 * Exercises the Qt bank search dialog f_blz on a directory imported from the small bank file plus
 * one Genobank record, which makes seven places. SetUp imports the file, opens the directory, then
 * shows the window and waits until it is active, because the focus-driven search and the key
 * clicks need an active window. The helpers find children by object name and read the grid's
 * model, so every check goes through what the view displays. Column 0 is the city, 1 the bank name
 * and 2 the bank code.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/ui/f_blz.h"
#include "tests/validation/BankFileFixture.h"

namespace fd::validation {
namespace {

class BankSearchWindowTest : public ::testing::Test {
 protected:
  test::TempDataFolder data;
  RunState state;
  // Filled from BankDirectory::open in SetUp and dereferenced when the window is built, so it must
  // hold a value by then.
  std::optional<BankDirectory> directory;
  std::unique_ptr<f_blz> window;

  void SetUp() override {
    test::writeFile(data.path() / "blz_20200420.txt",
                    test::smallBankFile() + test::bankFileRecord("10060000", '1', "Genobank Berlin", "Berlin", "06"));
    importBankDirectory(data.config(), data.path() / "blz_20200420.txt");
    state.store = data.config();
    directory = BankDirectory::open(data.config());
    window = std::make_unique<f_blz>(state, *directory);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // A missing child is recorded as a failure, but nullptr is still returned to the caller.
  template <class T>
  T* find(const char* name) {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QTableView* grid() { return find<QTableView>("Grid1"); }
  int rows() { return grid()->model()->rowCount(); }
  QString cell(int row, int column) { return grid()->model()->index(row, column).data().toString(); }
  // Clicks five pixels past the left edge of the section, in viewport coordinates, so the click
  // lands on that column whatever the widths are.
  void clickHeader(int column) {
    QHeaderView* header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
  }
};

// Seven rows are the six places of the small file plus the extra Genobank record. The combo has
// ten entries, starting with "alle". Entry 6 is drawn red and entry 7 is the cooperative-bank
// group.
TEST_F(BankSearchWindowTest, OpensOnTheWholeDirectoryWithItsStand) {
  EXPECT_EQ(window->windowTitle(), "Bankleitzahlen suchen");
  EXPECT_FALSE(window->chosenBank());
  EXPECT_EQ(rows(), 7);
  EXPECT_EQ(find<QLabel>("Label5")->text(), "Bankleitzahlen Stand: 20.04.2020");
  auto* combo = find<QComboBox>("Combo1");
  ASSERT_EQ(combo->count(), 10);
  EXPECT_EQ(combo->currentText(), "alle");
  EXPECT_EQ(combo->itemText(7), "Genossenschaftsbanken (IG 6 + IG 9)");
  EXPECT_EQ(combo->itemData(6, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(find<QPushButton>("Command1")->text(), "&Abbrechen");
  EXPECT_EQ(find<QPushButton>("Command2")->text(), "&Wählen");
}

// Letters and dots are dropped while typing. The grid is filtered by code prefix after each
// keystroke, and Return does not close the dialog.
TEST_F(BankSearchWindowTest, BankCodeFieldTakesDigitsOnlyAndSearchesAsTyped) {
  auto* blz = find<QLineEdit>("BLZ");
  blz->setFocus();
  QTest::keyClicks(blz, "10a0.5");
  EXPECT_EQ(blz->text(), "1005");
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(cell(0, 0), "Berlin");
  EXPECT_EQ(cell(1, 0), "Potsdam");
  EXPECT_EQ(cell(0, 2), "10050000");
  QTest::keyClick(blz, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());
  QTest::keyClick(blz, Qt::Key_Backspace);
  EXPECT_EQ(rows(), 4);  // 100: three banks, one with two places
}

// Focus chooses the search. In the city field the group combo is enabled and combined with the
// city prefix. Focusing the code field disables the combo, resets it to "alle" and clears the
// city, and going back to the city field clears the code.
TEST_F(BankSearchWindowTest, FocusDecidesBetweenCodeAndCitySearch) {
  auto* blz = find<QLineEdit>("BLZ");
  auto* ort = find<QLineEdit>("Ort");
  auto* combo = find<QComboBox>("Combo1");

  ort->setFocus();
  EXPECT_TRUE(combo->isEnabled());
  combo->setCurrentIndex(6);  // Sparkassen
  QTest::keyClicks(ort, "Ber");
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, 1), "Berliner Sparkasse");
  QTest::keyClick(ort, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());

  // Changing the group re-runs the search at once: "Ber" with entry 7 leaves only the Genobank.
  combo->setCurrentIndex(7);  // cooperative banks: group 6 only
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, 2), "10060000");

  blz->setFocus();
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_EQ(combo->currentText(), "alle");
  EXPECT_EQ(ort->text(), "");
  QTest::keyClicks(blz, "2");
  EXPECT_EQ(rows(), 1);

  ort->setFocus();
  EXPECT_EQ(blz->text(), "");
  EXPECT_TRUE(combo->isEnabled());
}

// The first click on a header orders the record source by that column descending, and the second
// click orders it ascending. The bank-name cell's foreground colour is then read per code, and
// 20040000 has none set.
TEST_F(BankSearchWindowTest, HeaderClicksSortAndRowsShowTheirStyle) {
  clickHeader(0);
  EXPECT_EQ(window->search().recordSource(), "select * from banken order by Stadt DESC");
  EXPECT_EQ(cell(0, 0), "Stuttgart");
  clickHeader(0);
  EXPECT_EQ(cell(0, 0), "Berlin");
  clickHeader(2);
  EXPECT_EQ(cell(0, 2), "70050000");

  std::map<QString, QColor> colours;
  for (int r = 0; r < rows(); ++r) colours[cell(r, 2)] = grid()->model()->index(r, 1).data(Qt::ForegroundRole).value<QColor>();
  EXPECT_EQ(colours["10050000"], QColor(Qt::red));
  EXPECT_EQ(colours["10090000"], QColor(Qt::blue));
  EXPECT_EQ(colours["10060000"], QColor(Qt::blue));
  EXPECT_EQ(colours["60020030"], QColor(Qt::darkBlue));
  EXPECT_FALSE(colours["20040000"].isValid());
}

// With no rows, taking over does nothing and keeps the dialog open. With a current row, the dialog
// is accepted and chosenBank holds that row's code and bank name.
TEST_F(BankSearchWindowTest, TakeOverStoresTheChosenBank) {
  auto* blz = find<QLineEdit>("BLZ");
  blz->setFocus();
  QTest::keyClicks(blz, "9");
  ASSERT_EQ(rows(), 0);
  QTest::mouseClick(find<QPushButton>("Command2"), Qt::LeftButton);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->chosenBank());

  blz->clear();
  QTest::keyClicks(blz, "2004");
  grid()->setCurrentIndex(grid()->model()->index(0, 0));
  QTest::mouseClick(find<QPushButton>("Command2"), Qt::LeftButton);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  ASSERT_TRUE(window->chosenBank());
  EXPECT_EQ(window->chosenBank()->BLZ, "20040000");
  EXPECT_EQ(window->chosenBank()->bank.BankName, "Commerzbank Hamburg");
}

TEST_F(BankSearchWindowTest, TakesTheWindowColourAndEnterPressesTheFocusedButton) {
  // the start command's 0 stands for the host's default colour 16775144
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xE8, 0xF7, 0xFF));

  auto* blz = find<QLineEdit>("BLZ");
  blz->setFocus();
  QTest::keyClicks(blz, "2004");
  auto* take = find<QPushButton>("Command2");
  take->setFocus();
  // Return on the focused take-over button accepts the dialog just as a click does.
  QTest::keyClick(take, Qt::Key_Return);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  ASSERT_TRUE(window->chosenBank());
  EXPECT_EQ(window->chosenBank()->BLZ, "20040000");
}

TEST_F(BankSearchWindowTest, DoubleClickTakesOverAndCancelDoesNot) {
  // With codes descending, row 1 is 60020030, the bank the double click must take over.
  clickHeader(2);  // BLZ descending: 70050000 first
  QTableView* g = grid();
  QRect cellRect = g->visualRect(g->model()->index(1, 0));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());  // a double click follows a press
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());
  ASSERT_TRUE(window->chosenBank());
  EXPECT_EQ(window->chosenBank()->BLZ, "60020030");

  // A second dialog on the same state and directory, closed with Command1, is rejected and has no
  // bank.
  f_blz again(state, *directory);
  again.show();
  QTest::mouseClick(again.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_FALSE(again.chosenBank());
}

}  // namespace
// The bank's name gets the width the bank code does not need, and follows the window.
TEST_F(BankSearchWindowTest, TheBankNameTakesTheRoomAndFollowsTheWindow) {
  auto* grid = find<QTableView>("Grid1");
  window->resize(640, 480);
  // Processing events lets the resize and the column layout run before the widths are read.
  QApplication::processEvents();
  const int bankBefore = grid->columnWidth(1);
  EXPECT_GT(bankBefore, grid->columnWidth(2));
  // The code column is at least as wide as eight digits in the grid's font.
  EXPECT_GE(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance("99999999"));
  window->resize(900, 480);
  QApplication::processEvents();
  EXPECT_GT(grid->columnWidth(1), bankBefore);
}

}  // namespace fd::validation
