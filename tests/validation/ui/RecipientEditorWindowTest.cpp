/*
 * Tests the recipient editor f_Empfdat on a record whose account 9290702 fails the check at bank
 * code 10050000. The ui object answers the editor's messages from its answers list and records
 * each one in shown. open builds a fresh window from the current state, record and texts, so a
 * test can change them and call it again. whenModal queues an action on a zero timer, so it runs
 * inside the event loop of a dialog opened modally. This is how the nested bank search and the
 * editor shown by QtRecipientEditor are driven.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/ui/QtRecipientEditor.h"
#include "Fremddatei/validation/ui/f_Empfdat.h"
#include "Fremddatei/validation/ui/f_blz.h"
#include "tests/validation/BankFileFixture.h"

namespace fd::validation {
namespace {

// Runs action on the modal window of type T as soon as it is shown.
template <class T>
void whenModal(std::function<void(T*)> action) {
  // The timer fires only after the caller enters the modal loop, because the click or call that
  // opens the dialog blocks until the dialog closes. ASSERT_NE here returns only from the lambda.
  QTimer::singleShot(0, [action] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    action(w);
  });
}

class RecipientEditorWindowTest : public ::testing::Test {
 protected:
  test::TempDataFolder data;
  test::ScriptedUi ui;
  RunState state;
  store::ImportRecord record;
  EditorTexts texts;
  std::optional<BankDirectory> directory;
  std::unique_ptr<f_Empfdat> window;

  void SetUp() override {
    test::writeFile(data.path() / "blz.txt", test::smallBankFile());
    importBankDirectory(data.config(), data.path() / "blz.txt");
    state.store = data.config();
    state.PruefungAn = true;
    record.Name = "M\xfcller & S\xf6hne              ";
    record.Ort = "Berlin";
    record.KontoNr = "9290702   ";
    record.BLZ = "10050000";
    record.Bank = "Berliner Sparkasse";
    directory = BankDirectory::open(data.config());
  }

  void open() {
    // The skip-file path is passed for display in Label3.
    window = std::make_unique<f_Empfdat>(state, *directory, record, texts, "/daten/FehlerImport01022024.txt", &ui);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QLineEdit* field(const char* name) { return window->findChild<QLineEdit*>(name); }
  void click(const char* button) { QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton); }
};

// The name is shown trimmed, with umlauts spelled out, and the account is shown without padding.
// The IBAN label follows the fields: 9290701 gives DE60…, and a four-digit bank code empties it.
// After reopening with new texts, the first text becomes the title.
TEST_F(RecipientEditorWindowTest, OpensOnTheRecordWithTheSkipFile) {
  open();
  EXPECT_EQ(window->windowTitle(), "Bearbeiten: Empfänger/Zahlungspflichtiger");
  EXPECT_EQ(field("NameEins")->text(), "Mueller & Soehne");
  EXPECT_EQ(field("KontoNr")->text(), "9290702");
  EXPECT_EQ(field("Bank")->text(), "Berliner Sparkasse");
  EXPECT_EQ(window->findChild<QLabel*>("Label3")->text(),
            "'Datensatz überspringen' speichert den Datensatz in der Datei: /daten/FehlerImport01022024.txt");
  EXPECT_EQ(window->findChild<QPushButton*>("Befehl3")->text(), "&BLZ suchen");
  EXPECT_EQ(window->findChild<QLabel*>("IBAN")->text(), "DE33 1005 0000 0009 2907 02");

  // the IBAN follows the account number as it is typed
  field("KontoNr")->setText("9290701");
  EXPECT_EQ(window->findChild<QLabel*>("IBAN")->text(), "DE60 1005 0000 0009 2907 01");
  field("BLZ")->setText("1005");
  EXPECT_EQ(window->findChild<QLabel*>("IBAN")->text(), "");

  texts = {"Bearbeiten: Empfänger", "Bankleitzahlprüfung wurde ein Fehler festgestellt: BLZ falsch!", "x"};
  open();
  EXPECT_EQ(window->windowTitle(), "Bearbeiten: Empfänger");
}

// The name field drops "#" and turns "ä" into "ae", unless keepUmlauts is set before the window is
// built. The account field keeps only digits. Return moves focus to the next field, and from the
// bank code to Befehl2, without closing the window.
TEST_F(RecipientEditorWindowTest, KeysAreFilteredPerField) {
  open();
  QLineEdit* name = field("NameEins");
  name->setFocus();
  name->clear();
  QTest::keyClicks(name, "A#b");
  QTest::sendKeyEvent(QTest::KeyAction::Click, name, Qt::Key_unknown, QString::fromUtf8("ä"), Qt::NoModifier);
  EXPECT_EQ(name->text(), "Abae");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_TRUE(field("Anschrift")->hasFocus());

  QLineEdit* konto = field("KontoNr");
  konto->setFocus();
  konto->clear();
  QTest::keyClicks(konto, "12a-3");
  EXPECT_EQ(konto->text(), "123");

  QLineEdit* blz = field("BLZ");
  blz->setFocus();
  QTest::keyClick(blz, Qt::Key_Return);
  EXPECT_TRUE(window->findChild<QPushButton*>("Befehl2")->hasFocus());
  EXPECT_TRUE(window->isVisible());

  state.keepUmlauts = true;
  open();
  name = field("NameEins");
  name->setFocus();
  name->clear();
  QTest::sendKeyEvent(QTest::KeyAction::Click, name, Qt::Key_unknown, QString::fromUtf8("Ä"), Qt::NoModifier);
  EXPECT_EQ(name->text(), "Ä");
}

TEST_F(RecipientEditorWindowTest, LeavingTheBankCodeLooksTheBankUp) {
  open();
  QLineEdit* blz = field("BLZ");
  blz->setFocus();
  blz->setText("20040001");
  field("Bank")->setFocus();
  EXPECT_EQ(field("Bank")->text(), "???");
  blz->setFocus();
  blz->setText("20040000");
  field("NameEins")->setFocus();
  EXPECT_EQ(field("Bank")->text(), "Commerzbank Hamburg");
}

// With the failing account, Befehl2 shows one "Prüfziffernberechnung" message, and answering No
// keeps the window open. Once the account is corrected, the window is accepted as Corrected. The
// result record keeps the account's ten-character width and carries the name in its spelled-out
// form.
TEST_F(RecipientEditorWindowTest, WeiterSavesOnlyAfterTheChecksPass) {
  open();
  ui.answers = {Answer::No};
  click("Befehl2");
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].title, "Prüfziffernberechnung");

  field("KontoNr")->setText("9290701");
  click("Befehl2");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(window->editorResult().verdict, EditorVerdict::Corrected);
  EXPECT_EQ(window->editorResult().record.KontoNr, "9290701   ");
  EXPECT_EQ(window->editorResult().record.Name, "Mueller & Soehne           ");
}

TEST_F(RecipientEditorWindowTest, EnterInTheBankCodeLeadsToWeiterAndTheNextEnterPressesIt) {
  state.start.windowColour = 255;  // red in the host's blue-green-red notation
  open();
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 0, 0));
  field("KontoNr")->setText("9290701");
  QLineEdit* blz = field("BLZ");
  blz->setFocus();
  QTest::keyClick(blz, Qt::Key_Return);
  // After the first Return, focus is on Befehl2, so the second Return presses it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->editorResult().verdict, EditorVerdict::Corrected);
}

// Skipping works even with the required fields empty and shows no message. Escape also ends the
// window as Skipped.
TEST_F(RecipientEditorWindowTest, SkipAndCloseSetTheRecordAside) {
  open();
  for (const char* name : {"NameEins", "KontoNr", "BLZ"}) field(name)->clear();
  click("Befehl1");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->editorResult().verdict, EditorVerdict::Skipped);
  EXPECT_TRUE(ui.shown.empty());

  open();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->editorResult().verdict, EditorVerdict::Skipped);
}

// The action is queued before the click because the click blocks while the search dialog runs.
// Taking over 20040000 fills both the code and the bank field.
TEST_F(RecipientEditorWindowTest, BankSearchTakesOverTheChosenBank) {
  open();
  whenModal<f_blz>([](f_blz* search) {
    auto* blz = search->findChild<QLineEdit*>("BLZ");
    blz->setFocus();
    QTest::keyClicks(blz, "2004");
    QTest::mouseClick(search->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  });
  click("Befehl3");
  EXPECT_EQ(field("BLZ")->text(), "20040000");
  EXPECT_EQ(field("Bank")->text(), "Commerzbank Hamburg");
}

// editRecipient shows the editor modally and returns its verdict with the record. A skipped record
// keeps its padded account. A corrected one returns the edited account, padded back to ten
// characters.
TEST_F(RecipientEditorWindowTest, TheWindowsPortShowsTheEditorAndReturnsItsVerdict) {
  QtRecipientEditor port(state, nullptr);
  whenModal<f_Empfdat>([](f_Empfdat* editor) {
    EXPECT_EQ(editor->windowTitle(), "Bearbeiten: Empfänger");
    QTest::mouseClick(editor->findChild<QPushButton*>("Befehl1"), Qt::LeftButton);
  });
  const EditorResult skipped = port.editRecipient(record, {"Bearbeiten: Empfänger", "", ""}, "/daten/FehlerImport.txt");
  EXPECT_EQ(skipped.verdict, EditorVerdict::Skipped);
  EXPECT_EQ(skipped.record.KontoNr, "9290702   ");

  whenModal<f_Empfdat>([](f_Empfdat* editor) {
    editor->findChild<QLineEdit*>("KontoNr")->setText("9290701");
    QTest::mouseClick(editor->findChild<QPushButton*>("Befehl2"), Qt::LeftButton);
  });
  const EditorResult corrected = port.editRecipient(record, {}, "/daten/FehlerImport.txt");
  EXPECT_EQ(corrected.verdict, EditorVerdict::Corrected);
  EXPECT_EQ(corrected.record.KontoNr, "9290701   ");
}

}  // namespace
}  // namespace fd::validation
