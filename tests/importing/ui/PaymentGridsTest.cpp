/*
 * Drives PaymentGridsWidget against a temporary store. The fixture stores one account and one
 * recipient, pay() adds a pending 'fremd' collective transfer dated today, and fill() loads the
 * grids and shows them as an import window does. The tests read tabs, buttons and grid models by
 * object name, mark payments through the per-tab buttons and check the Bestand totals. They also
 * reload after payments change or the store breaks.
 */
#include "Fremddatei/importing/ui/PaymentGrids.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "Fremddatei/store/StorePayment.h"
#include "tests/support/TestSupport.h"

namespace fd::importing::ui {
namespace {

using store::Recordset;
using store::TodayIso;
using store::Value;

// Fixture with T-Online as the chosen channel; aufNr and ez hold the row ids of the stored account
// and recipient for pay() to refer to.
class PaymentGridsTest : public ::testing::Test {
 protected:
  PaymentGridsTest() {
    state.store = folder.config();
    state.chosenChannel = Channel::TOnline;
    auto stamm = folder.open("StammPro.mdb");
    stamm->execute("insert into Auftraggeber (KontoNr, BLZ, Bezeichnung, Btx) values ('1', '2', 'Geschäftskonto', -1)");
    aufNr = stamm->lastInsertRowId();
    stamm->execute("insert into EmpfZahlpfl (E_NameEins, E_KontoNr, E_BLZ) values ('Empf', '12', '37040044')");
    ez = stamm->lastInsertRowId();
  }

  // Stores one EUR payment for the fixture's account and recipient under the given text key and
  // returns its row id, which the grid shows as ZahlungNr.
  long long pay(const std::string& key, double eur) {
    auto bestand = folder.open("BestandPro.mdb");
    bestand->execute(
        "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, Waehrung, BetragEURO, TerminVon, Status, AusfuehrungAls) "
        "values (?, ?, ?, 'EUR', ?, ?, 'fremd', 'Sammelüberweisung')",
        {Value(aufNr), Value(ez), Value(key), Value(eur), Value(TodayIso())});
    return bestand->lastInsertRowId();
  }

  // What an import window does at the end of its run: the rows read, then shown.
  bool fill() {
    // load() only reads the rows; showGrids() takes them over by move. An empty result is recorded
    // as a failure and leaves the widget unfilled, so fill() then reports its old state.
    auto grids = PaymentGridsWidget::load(state, ui);
    EXPECT_TRUE(grids.has_value());
    if (grids) widget.showGrids(std::move(*grids), state.store, state.chosenChannel, ui);
    return widget.hasPayments();
  }

  template <class T>
  T* child(const char* name) {
    // A missing child is recorded as a failure, but the null pointer is still returned to the
    // caller.
    T* w = widget.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  test::TempDataFolder folder;
  RunState state;
  test::ScriptedUi ui;
  long long aufNr = 0, ez = 0;
  PaymentGridsWidget widget;
};

TEST_F(PaymentGridsTest, ShowsOneTabPerOrderKindAndOffersOnlyThoseWithPayments) {
  long long first = pay("51000", 1234.5);
  long long second = pay("51000", 2.0);
  // Two keys give two filled tabs: 51000 lands on "Überw" and 53000 on "Löhne", while "Last" stays
  // disabled.
  pay("53000", 3.0);
  widget.show();
  ASSERT_TRUE(fill());

  auto* tabs = child<QTabWidget>("PaymentTabs");
  // All five tabs exist whatever payments are pending; only their enabled state follows the
  // content.
  ASSERT_EQ(tabs->count(), 5);
  const QStringList captions{"Überw", "Last", "Löhne", "VWL", "Abbuch"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
  EXPECT_TRUE(tabs->isTabEnabled(0));
  EXPECT_FALSE(tabs->isTabEnabled(1));
  EXPECT_TRUE(tabs->isTabEnabled(2));
  // Tab 1's mark button and tab 4's grid are disabled because those tabs have no payments.
  EXPECT_FALSE(child<QPushButton>("Command1_1")->isEnabled());
  EXPECT_FALSE(child<QTableView>("Grid1_4")->isEnabled());

  auto* grid = child<QTableView>("Grid1_0");
  auto* model = grid->model();
  ASSERT_EQ(model->rowCount(), 2);
  ASSERT_EQ(model->columnCount(), 30);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "ausführen als");
  EXPECT_EQ(model->headerData(10, Qt::Horizontal).toString(), "Verwendungszeck 1");
  EXPECT_EQ(model->headerData(28, Qt::Horizontal).toString(), "ZahlungNr");
  EXPECT_EQ(model->index(0, 1).data().toString(), "Geschäftskonto");
  // 1234.5 is shown with German grouping and two decimals, "1.234,50".
  EXPECT_EQ(model->index(0, 7).data().toString(), "1.234,50");
  EXPECT_EQ(model->index(0, 6).data().toString(), "");  // no DEM amount
  EXPECT_EQ(model->index(1, 28).data().toString(), QString::number(second));
  // Rows keep insertion order: the first payment is row 0, and the second shows its ZahlungNr in
  // row 1, column 28.
  EXPECT_EQ(widget.rows(0).cell(0, "ZahlungNr").integer(), first);

  // the salaries grid has no bookkeeping columns
  auto* loehne = child<QTableView>("Grid1_2")->model();
  // The salaries grid has 26 columns against the transfer grid's 30.
  EXPECT_EQ(loehne->columnCount(), 26);
  for (int c = 0; c < loehne->columnCount(); ++c)
    EXPECT_NE(loehne->headerData(c, Qt::Horizontal).toString(), "Kostenstelle");

  // odd rows in the module's grid colour
  EXPECT_TRUE(grid->alternatingRowColors());
  EXPECT_EQ(grid->palette().color(QPalette::AlternateBase), QColor(0xFF, 0xFF, 0xC0));
}

TEST_F(PaymentGridsTest, AlleMarkierenSelectsTheTabAndMarksItsTotals) {
  // Marking tab 0 must total 10 + 5 = 15 with 2 collective payments; the 54000 payment sits on
  // another tab and stays unmarked.
  long long first = pay("51000", 10.0);
  long long second = pay("51000", 5.0);
  pay("54000", 1.0);
  widget.show();
  ASSERT_TRUE(fill());
  EXPECT_TRUE(widget.markedPayments().empty());

  QSignalSpy marked(&widget, &PaymentGridsWidget::paymentsMarked);
  QTest::mouseClick(child<QPushButton>("Command1_0"), Qt::LeftButton);
  ASSERT_EQ(marked.count(), 1);
  // The signal carries the index of the tab that was marked, here 0.
  EXPECT_EQ(marked.at(0).at(0).toInt(), 0);
  EXPECT_EQ(widget.selectedPayments(0), (std::vector<long>{static_cast<long>(first), static_cast<long>(second)}));
  EXPECT_EQ(widget.markedPayments().size(), 2u);

  auto bestand = folder.open("BestandPro.mdb");
  Recordset row = bestand->openRecordset("select * from Bestand where AufNr = ? and Textschluessel = '51000'", {Value(aufNr)});
  ASSERT_FALSE(row.eof());
  EXPECT_DOUBLE_EQ(row["BetragMarkiert"].number(), 15.0);
  EXPECT_EQ(row["AnzahlZahlungenMarkiertSammel"].integer(), 2);

  // Marking every tab adds the third payment, giving 3, and shows no message.
  widget.markAllTabs();
  EXPECT_EQ(widget.markedPayments().size(), 3u);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PaymentGridsTest, WithoutPaymentsEverythingIsDisabled) {
  widget.show();
  // With no pending payments fill() returns false and every tab and mark button stays disabled.
  EXPECT_FALSE(fill());
  auto* tabs = child<QTabWidget>("PaymentTabs");
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(tabs->isTabEnabled(i));
    EXPECT_FALSE(widget.markButton(i)->isEnabled());
  }
  EXPECT_TRUE(widget.markedPayments().empty());
}

// After an execution the grids are read again on a worker thread and show only what is
// still pending; a store that cannot be read is told on the grids' own port.
TEST_F(PaymentGridsTest, ReloadShowsWhatIsStillPending) {
  pay("51000", 1.0);
  const long long executed = pay("51000", 2.0);
  widget.show();
  ASSERT_TRUE(fill());
  ASSERT_EQ(widget.rows(0).rows.size(), 2u);

  folder.open("BestandPro.mdb")->execute("update Zahlungen set Status = 'ausgeführt' where ZahlungNr = ?",
                                         {Value(executed)});
  // The rows are checked right after reload() returns, so the test relies on it having finished;
  // the executed payment has dropped out and the 1.0 payment remains.
  widget.reload(state);
  ASSERT_EQ(widget.rows(0).rows.size(), 1u);
  EXPECT_DOUBLE_EQ(widget.rows(0).cell(0, "BetragEURO").number(), 1.0);
  EXPECT_TRUE(widget.isEnabled());

  // Dropping Zahlungen makes the next reload fail: one critical message is shown, the old rows
  // stay and the widget is enabled again.
  folder.open("BestandPro.mdb")->execute("drop table Zahlungen");
  widget.reload(state);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].icon, Icon::Critical);
  EXPECT_EQ(widget.rows(0).rows.size(), 1u);  // the rows stay as they were
  EXPECT_TRUE(widget.isEnabled());
}

}  // namespace
}  // namespace fd::importing::ui
