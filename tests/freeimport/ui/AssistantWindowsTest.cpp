// The profile assistant's windows driven under the offscreen platform: the ruler's
// gestures, the file chooser, and whole runs on a separated and a fixed-width sample.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/freeimport/Profile.h"
#include "Fremddatei/freeimport/ui/Assistant.h"
#include "Fremddatei/freeimport/ui/RulerView.h"
#include "Fremddatei/freeimport/ui/f_Assi1.h"
#include "Fremddatei/freeimport/ui/f_Assi2.h"
#include "Fremddatei/freeimport/ui/f_Assi2v.h"
#include "Fremddatei/freeimport/ui/f_Assi3.h"
#include "Fremddatei/freeimport/ui/f_Assi_Betrag.h"
#include "Fremddatei/freeimport/ui/f_Assi_Name.h"
#include "Fremddatei/freeimport/ui/f_freiImprt.h"
#include "Fremddatei/freeimport/ui/f_openDatei.h"
#include "tests/freeimport/AssistantTestUi.h"

namespace fd::freeimport::ui {
namespace {

using fd::test::readFile;
using fd::test::TempDataFolder;
using fd::test::writeFile;

// Looks a widget up by object name. A missing widget is recorded as a test failure with its name,
// and the lookup result is returned all the same.
template <typename T = QWidget>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Sends a real mouse click, so the button reacts as it does to the user.
void click(QWidget* window, const char* button) { QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton); }

// A choice in a list, as the user makes it (the list reports it as activated).
void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  // A text that is not in the list ends the helper at once.
  ASSERT_GE(index, 0) << text.toStdString();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void chooseType(MappingStep* step, int row, const char* type) {
  // The row must be selected first, because "Kombi1" applies its choice to the selected row.
  step->selectRow(row);
  choose(child<QComboBox>(step, "Kombi1"), QString::fromUtf8(type));
}

// A folder of data files and settings for one test; the remembered folder lives in its
// own win.ini.
class AssistantWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before anything reads the settings, so every test writes only into its own temporary
    // folder.
    setenv("FREMDDATEI_CONFIG", (data.path() / "config").c_str(), 1);
    state.store = data.config();
    // The folder that startWith and the file tests put their samples into.
    std::filesystem::create_directories(data.path() / "import");
  }

  // Carries a started assistant through the file chooser to step 1, confirming with "Command2";
  // the transcript of shown messages explains a failure.
  void startWith(Assistant& assistant, const std::string& fileName) {
    assistant.start();
    f_openDatei* chooser = assistant.fileChooser();
    ASSERT_TRUE(chooser->isVisible());
    chooser->setFolder(data.path() / "import");
    choose(child<QComboBox>(chooser, "Combo1"), "Alle Dateien (*.*)");
    auto* files = child<QListWidget>(chooser, "File1");
    auto found = files->findItems(QString::fromStdString(fileName), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found[0]->setSelected(true);
    click(chooser, "Command2");
    ASSERT_TRUE(assistant.step1()->isVisible()) << ui.transcript();
  }

  // Declared first, so the folder exists before the other members and is removed after them.
  TempDataFolder data;
  RunState state;
  test::AssistantUi ui;
};

TEST_F(AssistantWindows, FileChooserFiltersByTypeRefusesNoChoiceAndRemembersTheFolder) {
  writeFile(data.path() / "import" / "a.CSV", "x");
  writeFile(data.path() / "import" / "b.txt", "x");
  f_openDatei chooser(data.path() / "import", ui);
  chooser.show();

  auto* files = child<QListWidget>(&chooser, "File1");
  choose(child<QComboBox>(&chooser, "Combo1"), "Excel (*.CSV)");
  // Filtering by "*.CSV" lists only "a.CSV".
  ASSERT_EQ(files->count(), 1);  // the host's file names ignore case
  EXPECT_EQ(files->item(0)->text(), "a.CSV");
  choose(child<QComboBox>(&chooser, "Combo1"), "Alle Dateien (*.*)");
  EXPECT_EQ(files->count(), 2);

  // Confirming with nothing selected shows an exclamation message and leaves no choice made.
  click(&chooser, "Command2");
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Sie haben keine Datei ausgewählt.");
  EXPECT_EQ(ui.shown[0].icon, Icon::Exclamation);
  EXPECT_FALSE(chooser.choiceMade());

  files->item(1)->setSelected(true);
  // With "Check1" ticked, the folder is remembered on confirming.
  child<QCheckBox>(&chooser, "Check1")->setChecked(true);
  click(&chooser, "Command2");
  ASSERT_TRUE(chooser.choiceMade());
  ASSERT_EQ(chooser.selectedFiles().size(), 1u);
  EXPECT_EQ(chooser.selectedFiles()[0].filename(), "b.txt");
  // "/nirgends" is the value returned when nothing is stored.
  const std::filesystem::path remembered = rememberedImportFolder(kImportPfadAsci, "/nirgends");
  // Both paths are compared in canonical form, so relative parts and links do not matter.
  EXPECT_EQ(std::filesystem::canonical(remembered), std::filesystem::canonical(data.path() / "import"));
}

TEST_F(AssistantWindows, FileChooserShowsTheDriveTheFolderLiesOn) {
  const QString home = QDir::homePath();
  // The drive list is compared with the home path as given, so the test is skipped when that path
  // is not canonical.
  if (QDir(home).canonicalPath() != home) GTEST_SKIP() << "home folder behind a link";
  f_openDatei chooser(home.toStdString(), ui);
  auto* drives = child<QComboBox>(&chooser, "Drive1");
  EXPECT_EQ(drives->currentText(), home);  // the innermost listed root, not "/"
  // Moving to "/" switches the drive list to the root.
  chooser.setFolder("/");
  EXPECT_EQ(drives->currentText(), "/");
}

TEST_F(AssistantWindows, RulerAddsMovesAndRemovesBoundariesAtCharacterEdges) {
  AssistantState assistant;
  // A header line, a line long enough to need scrolling, and a short line; a skip of 1 marks the
  // header.
  assistant.sampleLines = {"Kopf", std::string(120, 'x'), "12345678901234567890"};
  assistant.skip = 1;
  f_Assi2 step(assistant);
  step.resize(700, 420);
  step.load();
  step.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&step));
  RulerView* view = step.rulerView();
  auto* label = child<QLabel>(&step, "Bezeichnung7");

  QTest::mouseMove(view, view->samplePoint(7, 1));
  // Hovering updates the position label without adding a boundary.
  EXPECT_EQ(label->text(), "aktuelle Position: 7");

  QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(10, 1));
  QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(4, 0));
  QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(4, 1));  // the same edge again
  // boundaries() keeps the clicks in the order they were made, duplicates included, and counts a
  // click on either sample line alike.
  EXPECT_EQ(step.ruler().boundaries(), (std::vector<int>{10, 4, 4}));

  // drag the marker of 10 to 25
  QTest::mousePress(view, Qt::LeftButton, {}, view->markerPoint(10));
  QTest::mouseMove(view, view->markerPoint(25));
  QTest::mouseRelease(view, Qt::LeftButton, {}, view->markerPoint(25));
  // Dragging replaces the dragged value where it stands in the list, and the label follows the
  // drag.
  EXPECT_EQ(step.ruler().boundaries(), (std::vector<int>{25, 4, 4}));
  EXPECT_EQ(label->text(), "aktuelle Position: 25");

  // a double click on a marker removes one boundary
  QTest::mouseDClick(view, Qt::LeftButton, {}, view->markerPoint(4));
  // Only one of the two 4s is removed, and sorted() gives the rest in ascending order.
  EXPECT_EQ(step.ruler().sorted(), (std::vector<int>{4, 25}));

  // scrolled by 30 characters the same point is 30 characters further right
  auto* scrollBar = child<QScrollBar>(&step, "HBildlauf1");
  // The 120-character line gives the scroll bar a range of at least 30 at this window width.
  ASSERT_GE(scrollBar->maximum(), 30);
  scrollBar->setValue(30);
  QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(35, 1));
  EXPECT_EQ(step.ruler().sorted(), (std::vector<int>{4, 25, 35}));
  // Without a line argument samplePoint still yields a point whose position the label reports.
  QTest::mouseMove(view, view->samplePoint(40));
  EXPECT_EQ(label->text(), "aktuelle Position: 40");

  click(&step, "Befehl2");
  // Leaving the step hands the boundaries to the assistant state in ascending order.
  EXPECT_EQ(assistant.boundaries, (std::vector<int>{4, 25, 35}));
}

TEST_F(AssistantWindows, SeparatedFileFromChooserToTheImportWindow) {
  // The header has five fields, while the first data line has a sixth, unnamed field and a quoted
  // name.
  writeFile(data.path() / "import" / "zahlungen.csv",
            "Name;Konto;BLZ;Betrag;Zweck\r\n"
            "\"M\xFCller\";1234567890;37040044;12,50;\"Rechnung 1\";2\r\n"
            "Meier;987;10020030;1,00;Miete\r\n");
  Assistant assistant(state, ui, ui.importPorts());
  startWith(assistant, "zahlungen.csv");

  auto* step1 = assistant.step1();
  // Step 1 shows all three lines of the file.
  EXPECT_EQ(child<QTableWidget>(step1, "Grid1")->rowCount(), 3);
  auto* startLine = child<QComboBox>(step1, "Combo1");
  // One start line is offered for each line, with the first line preselected.
  EXPECT_EQ(startLine->count(), 3);
  EXPECT_EQ(startLine->currentText(), "1");
  startLine->setCurrentText("2");
  click(step1, "Befehl2");
  EXPECT_EQ(assistant.assistantState().skip, 1);

  auto* step2 = assistant.step2Separated();
  ASSERT_TRUE(step2->isVisible());
  EXPECT_FALSE(step1->isVisible());
  auto* preview = child<QTableWidget>(step2, "SGrid1");
  // the separators are counted on the first record: five of them, six columns
  ASSERT_EQ(preview->columnCount(), 6);
  // Qualifiers are removed from the preview's cells.
  EXPECT_EQ(preview->item(1, 0)->text(), QString::fromUtf8("Müller"));
  EXPECT_EQ(preview->item(1, 4)->text(), "Rechnung 1");
  EXPECT_EQ(preview->item(1, 5)->text(), "2");
  click(step2, "Befehl2");

  MappingStep* step3 = assistant.step3Separated();
  ASSERT_TRUE(step3->isVisible());
  EXPECT_EQ(child<QTableWidget>(step3, "SGrid2")->columnCount(), 2);  // no "Info" for separated files
  chooseType(step3, 0, "Name");
  chooseType(step3, 1, "Konto-Nr");
  chooseType(step3, 2, "BLZ");
  chooseType(step3, 3, "Betrag");
  // Choosing "Betrag" shows the amount format frame.
  EXPECT_TRUE(child<QWidget>(step3, "B_Betrag")->isVisible());
  choose(child<QComboBox>(step3, "Kombi3"), "MMMM,PP");
  chooseType(step3, 4, "Verwendungszweck");
  chooseType(step3, 5, "Verwendungszweck");
  // No check has complained so far; the bank code here has eight digits.
  EXPECT_TRUE(ui.shown.empty()) << ui.transcript();

  // Queues the answer that the test UI gives to the profile name question.
  ui.names = {"Lieferanten"};
  click(step3, "Befehl2");
  f_freiImprt* import = assistant.importWindow();
  ASSERT_NE(import, nullptr) << ui.transcript();
  ASSERT_TRUE(import->isVisible());
  EXPECT_FALSE(step3->isVisible());
  EXPECT_EQ(import->importer(), "variableLaenge");
  EXPECT_EQ(import->dataRecords(), 2);
  // The profile is written into the data folder under a numbered name.
  const std::filesystem::path written = data.path() / "00000001.@fr";
  EXPECT_EQ(assistant.assistantState().profilePath, written);
  EXPECT_EQ(assistant.assistantState().dataFile().filename(), "zahlungen.csv");
  // The separated mapping step marks itself as the writer.
  EXPECT_EQ(assistant.assistantState().writtenBy, "ASSI3V");

  const Profile profile = readProfile(written);
  EXPECT_EQ(profile.name, "Lieferanten");
  EXPECT_EQ(profile.skip, 1);
  // The column count comes from the six preview columns, not from the five header fields.
  EXPECT_EQ(profile.spalten, 6);
  EXPECT_EQ(profile.trennzeichen, ";");
  // The double quote from the sample is stored as the qualifier.
  EXPECT_EQ(profile.texterkennung, "\"");
  ASSERT_NE(profile.column("Betrag"), nullptr);
  EXPECT_EQ(profile.column("Betrag")->position, 4);
  EXPECT_EQ(profile.purposeColumns().size(), 2u);
  // Without a currency column the profile stores "EUR" as its chosen currency.
  EXPECT_EQ(profile.waehrungGewaehlt, "EUR");

  // "< Zurück" in the import window finds the mapping as it was; finishing again replaces
  // this run's profile
  click(import, "Command3");
  ASSERT_TRUE(step3->isVisible());
  EXPECT_TRUE(assistant.running());
  // Row 3 still holds its "Betrag" assignment.
  EXPECT_EQ(child<QTableWidget>(step3, "SGrid2")->item(3, 1)->text(), "Betrag");
  ui.names = {"Lieferanten 2"};
  click(step3, "Befehl2");
  ASSERT_NE(assistant.importWindow(), nullptr);
  ASSERT_TRUE(assistant.importWindow()->isVisible());
  EXPECT_EQ(readProfile(written).name, "Lieferanten 2");
  // Finishing a second time rewrites the same file and creates no second number.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "00000002.@fr"));

  QSignalSpy ended(&assistant, &Assistant::finished);
  // "Befehl1" in the import window ends the assistant, and finished is emitted once.
  click(assistant.importWindow(), "Befehl1");
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(assistant.running());
}

// Comma-separated files can be described, and a separator inside qualifiers stays in its
// field in the preview as it does in the import.
TEST_F(AssistantWindows, CommaSeparatedPreviewKeepsQualifiedSeparators) {
  // The name and the amount hold commas inside quotes.
  writeFile(data.path() / "import" / "komma.csv", "\"Meier, Sohn\",1234567,\"1.234,50\"\r\n");
  Assistant assistant(state, ui, ui.importPorts());
  startWith(assistant, "komma.csv");
  click(assistant.step1(), "Befehl2");
  auto* step2 = assistant.step2Separated();
  // "Kombi2" chooses the separator.
  choose(child<QComboBox>(step2, "Kombi2"), ",");
  auto* preview = child<QTableWidget>(step2, "SGrid1");
  // Three columns: the commas inside quotes are not counted as separators.
  ASSERT_EQ(preview->columnCount(), 3);
  EXPECT_EQ(preview->item(0, 0)->text(), "Meier, Sohn");
  EXPECT_EQ(preview->item(0, 2)->text(), "1.234,50");
  click(step2, "Befehl2");
  EXPECT_EQ(assistant.assistantState().separator, ",");
}

TEST_F(AssistantWindows, FixedWidthFileWithRulerAndLengthWarnings) {
  writeFile(data.path() / "import" / "sdf.txt",
            "Mueller Hans                   1234567890 37040044 000001250\r\n"
            "Meier                          0000000987 1002003  000000100\r\n");
  Assistant assistant(state, ui, ui.importPorts());
  startWith(assistant, "sdf.txt");
  child<QRadioButton>(assistant.step1(), "Option2")->setChecked(true);
  click(assistant.step1(), "Befehl2");

  f_Assi2* step2 = assistant.step2Fixed();
  ASSERT_TRUE(step2->isVisible());
  RulerView* view = step2->rulerView();
  // The clicks arrive out of order and are stored in ascending order.
  for (int edge : {42, 31, 51}) QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(edge, 0));
  click(step2, "Befehl2");
  EXPECT_EQ(assistant.assistantState().boundaries, (std::vector<int>{31, 42, 51}));

  MappingStep* step3 = assistant.step3Fixed();
  ASSERT_TRUE(step3->isVisible());
  auto* grid = child<QTableWidget>(step3, "SGrid2");
  ASSERT_EQ(grid->rowCount(), 4);
  // Column 2 shows the 1-based first and last character and the width; the last field runs from 52
  // to the end of the line at 60.
  EXPECT_EQ(grid->item(0, 2)->text(), QString::fromUtf8("1 - 31; Länge 31"));
  EXPECT_EQ(grid->item(3, 2)->text(), QString::fromUtf8("52 - 60; Länge 9"));

  chooseType(step3, 0, "Name");
  chooseType(step3, 1, "Konto-Nr");
  chooseType(step3, 2, "BLZ");  // "1002003" has 7 digits
  // The short bank code brings up exactly one warning, shown at once when the type is chosen.
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].title, "Profil erstellen...");
  EXPECT_TRUE(ui.shown[0].text.starts_with("BLZ muß 8-stellig und numerisch sein!"));
  EXPECT_EQ(grid->item(2, 1)->text(), "BLZ");  // the assignment stays
  chooseType(step3, 3, "Betrag");
  choose(child<QComboBox>(step3, "Kombi3"), "MMMMPP");

  // a second "Name" is refused when finishing, after the name was asked
  chooseType(step3, 3, "Name");
  ui.names = {"SDF"};
  click(step3, "Befehl2");
  EXPECT_EQ(assistant.importWindow(), nullptr);
  // The duplicate is reported with the number of columns that carry the type.
  EXPECT_TRUE(ui.shown.back().text.starts_with("Sie haben für 2 Spalten den Datentyp 'Name' gewählt!"));
  // Restoring "Betrag" makes the mapping valid again.
  chooseType(step3, 3, "Betrag");

  ui.names = {"SDF"};
  click(step3, "Befehl2");
  ASSERT_NE(assistant.importWindow(), nullptr) << ui.transcript();
  EXPECT_EQ(assistant.importWindow()->importer(), "festeLaenge");
  EXPECT_EQ(assistant.importWindow()->dataRecords(), 2);
  EXPECT_EQ(assistant.assistantState().writtenBy, "ASSI3");
  // Each boundary becomes start;length. 31, 42 and 51 give 1;31, 32;11, 43;9 and 52;9, and the
  // lines end with the default currency. The file is compared byte for byte.
  EXPECT_EQ(readFile(data.path() / "00000001.@fr"),
            "SDF\r\nZahlungsauftr\xE4ge;fest;0\r\nName;1;31\r\nKonto-Nr;32;11\r\nBLZ;43;9\r\nBetrag;52;9;MMMMPP\r\n"
            "W\xE4hrung gew\xE4hlt;EUR\r\n");
}

TEST_F(AssistantWindows, BackKeepsEarlierSettingsAndCancelEndsWithoutProfile) {
  writeFile(data.path() / "import" / "sdf.asc", "AAAABBBB\r\nCCCCDDDD\r\n");
  Assistant assistant(state, ui, ui.importPorts());
  startWith(assistant, "sdf.asc");
  child<QRadioButton>(assistant.step1(), "Option2")->setChecked(true);
  click(assistant.step1(), "Befehl2");
  RulerView* view = assistant.step2Fixed()->rulerView();
  // One boundary after the fourth character of each line.
  QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(4, 0));
  click(assistant.step2Fixed(), "Befehl2");
  chooseType(assistant.step3Fixed(), 0, "Name");

  // back from the mapping warns that the assignments go; step 2 still has its boundary
  click(assistant.step3Fixed(), "Command1");
  EXPECT_EQ(ui.shown.back().title, "Zurück");
  EXPECT_EQ(ui.shown.back().text,
            "Achtung: Beim Ändern der Spalten verlieren Sie die bisher gewählten Feldzuweisungen!");
  ASSERT_TRUE(assistant.step2Fixed()->isVisible());
  EXPECT_EQ(assistant.step2Fixed()->ruler().boundaries(), (std::vector<int>{4}));
  // "Command1" in step 2 goes back to step 1, where the fixed-width choice is still set.
  click(assistant.step2Fixed(), "Command1");
  ASSERT_TRUE(assistant.step1()->isVisible());
  EXPECT_TRUE(child<QRadioButton>(assistant.step1(), "Option2")->isChecked());
  click(assistant.step1(), "Befehl2");
  click(assistant.step2Fixed(), "Befehl2");
  // On the way forward again, the assignments are gone, as the warning said.
  EXPECT_EQ(child<QTableWidget>(assistant.step3Fixed(), "SGrid2")->item(0, 1)->text(), "");

  QSignalSpy ended(&assistant, &Assistant::finished);
  // "Befehl1" in the mapping step cancels: finished is emitted once and no profile file is
  // written.
  click(assistant.step3Fixed(), "Befehl1");
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(assistant.step3Fixed()->isVisible());
  EXPECT_EQ(assistant.importWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "00000001.@fr"));
}

TEST_F(AssistantWindows, BackInStepOneEndsTheAssistant) {
  writeFile(data.path() / "import" / "a.csv", "x;y\r\n");
  Assistant assistant(state, ui, ui.importPorts());
  startWith(assistant, "a.csv");
  QSignalSpy ended(&assistant, &Assistant::finished);
  // "Command1" in the first step ends the run instead of going back.
  click(assistant.step1(), "Command1");
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(assistant.step1()->isVisible());
}

TEST_F(AssistantWindows, NameAndAmountDialogs) {
  f_Assi_Name name(ui);
  name.show();
  // An empty name is refused with a critical message, and the dialog stays open.
  click(&name, "Befehl2");
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "'Name ist ein Pflichtfeld.");
  EXPECT_EQ(ui.shown[0].title, "Weiter...");
  EXPECT_EQ(ui.shown[0].icon, Icon::Critical);
  EXPECT_TRUE(name.isVisible());
  child<QLineEdit>(&name, "Dat_Name")->setText(QString::fromUtf8("Gehälter"));
  click(&name, "Befehl2");
  EXPECT_EQ(name.profileName(), "Gehälter");
  EXPECT_EQ(name.result(), QDialog::Accepted);

  f_Assi_Betrag withCurrency(true, ui);
  withCurrency.show();
  auto* amount = child<QLineEdit>(&withCurrency, "Betrag");
  // The amount field keeps only the first nine digits.
  QTest::keyClicks(amount, "1234567890");  // at most the nine digits of 999.999.999,99
  EXPECT_EQ(amount->text(), "123456789");
  amount->clear();
  QTest::keyClicks(amount, "12a,505");  // only digits and one decimal comma with two places
  // The "a" and the third decimal place are dropped.
  EXPECT_EQ(amount->text(), "12,50");
  click(&withCurrency, "Befehl2");
  EXPECT_EQ(withCurrency.amount(), "12,50");
  // With a currency choice allowed, "EUR" is preselected.
  EXPECT_EQ(withCurrency.currency(), "EUR");

  f_Assi_Betrag withoutCurrency(false, ui);
  // Without a currency, the list is disabled and the answer is empty.
  EXPECT_FALSE(child<QComboBox>(&withoutCurrency, "ComboWaehrung")->isEnabled());
  child<QLineEdit>(&withoutCurrency, "Betrag")->setText("3");
  click(&withoutCurrency, "Befehl2");
  EXPECT_EQ(withoutCurrency.currency(), "");
}

// The windows' answers to the name and amount questions: the value typed, nothing when the
// dialog was cancelled (a name typed before "Abbrechen" is no answer).
TEST_F(AssistantWindows, TheWindowsDialogPortAnswersWithValuesOrNothing) {
  QtProfileAssistantDialogs dialogs(ui, nullptr);
  // exec() blocks the test, so the action is queued to run in the dialog's own event loop; a
  // failed assertion there ends only the lambda.
  auto onDialog = [](std::function<void(QDialog*)> action) {
    QTimer::singleShot(0, [action] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      action(dialog);
    });
  };
  onDialog([](QDialog* name) {
    EXPECT_EQ(child<QLineEdit>(name, "Dat_Name")->text(), "Alt");
    child<QLineEdit>(name, "Dat_Name")->setText("Neu");
    click(name, "Befehl2");
  });
  // The name passed in is prefilled, and the edited text is returned.
  EXPECT_EQ(dialogs.askProfileName("Alt"), "Neu");
  onDialog([](QDialog* name) {
    child<QLineEdit>(name, "Dat_Name")->setText("Neu");
    name->reject();
  });
  // A cancelled dialog gives an empty optional even though a name was typed.
  EXPECT_FALSE(dialogs.askProfileName("Alt"));

  onDialog([](QDialog* amount) {
    child<QLineEdit>(amount, "Betrag")->setText("7,50");
    click(amount, "Befehl2");
  });
  const auto fixed = dialogs.askFixedAmount(true);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->amount, "7,50");
  EXPECT_EQ(fixed->currency, "EUR");
  onDialog([](QDialog* amount) { amount->reject(); });
  // Cancelling the amount dialog gives an empty optional as well.
  EXPECT_FALSE(dialogs.askFixedAmount(false));
}

TEST_F(AssistantWindows, FormatFramesFollowTheRowTypeAndFeedTheProfile) {
  AssistantState assistant;
  // One sample line of four fields gives four mapping rows.
  assistant.sampleLines = {"01.02.2024;M;DM;x"};
  assistant.lastColumnIndex = 3;
  f_Assi3v step(assistant, ui, ui, data.path());
  step.load();
  step.show();
  step.activateWindow();
  // The window must be active for the focus checks below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&step));

  chooseType(&step, 0, "Termin von");
  EXPECT_TRUE(child<QWidget>(&step, "B_Termin")->isVisible());
  EXPECT_FALSE(child<QWidget>(&step, "B_Betrag")->isVisible());
  auto* preview = child<QLabel>(&step, "B_Datum");
  // A date column starts with the format "TT.MM.JJJJ".
  EXPECT_EQ(preview->text(), "TT.MM.JJJJ");
  choose(child<QComboBox>(&step, "Kombi4"), "JJ");
  choose(child<QComboBox>(&step, "Kombi5"), "");
  choose(child<QComboBox>(&step, "Kombi8"), "TT");
  // Year "JJ", an empty first separator and "TT" last, with the other parts unchanged, give
  // "JJMM.TT".
  EXPECT_EQ(preview->text(), "JJMM.TT");

  chooseType(&step, 1, "Zahlweise");
  EXPECT_TRUE(child<QWidget>(&step, "B_Zahlweise")->isVisible());
  EXPECT_FALSE(child<QWidget>(&step, "B_Termin")->isVisible());
  auto* monthly = child<QLineEdit>(&step, "x_zahlweise1");
  QTest::keyClicks(monthly, "M;");  // a ";" would split the profile line
  // The ";" keystroke is refused.
  EXPECT_EQ(monthly->text(), "M");
  // Enter in a format field moves on to the next one
  monthly->setFocus();
  QTest::keyClick(monthly, Qt::Key_Return);
  // Return in "x_zahlweise1" moves the focus to "x_zahlweise2".
  EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(&step, "x_zahlweise2"));

  // the frame with the focus is hidden: the focus moving on does not change the row
  chooseType(&step, 2, "Währung");
  EXPECT_TRUE(child<QWidget>(&step, "B_Waehrung")->isVisible());
  child<QLineEdit>(&step, "x_Waehrung0")->setText("DM");
  child<QLineEdit>(&step, "x_Waehrung1")->setText("E");

  // the first row again shows its own frame
  step.selectRow(0);
  EXPECT_TRUE(child<QWidget>(&step, "B_Termin")->isVisible());
  EXPECT_EQ(child<QComboBox>(&step, "Kombi1")->currentText(), "Termin von");

  const MappingDraft draft = step.draft();
  // The untouched fourth row has an empty type.
  EXPECT_EQ(draft.rowTypes, (std::vector<std::string>{"Termin von", "Zahlweise", "Währung", ""}));
  // Builds a profile named "P" from the draft, with two empty strings as the remaining arguments.
  const Profile profile = buildProfile(draft, "P", "", "");
  // The date format becomes a single extra.
  EXPECT_EQ(profile.column("Termin von")->extras, (std::vector<std::string>{"JJMM.TT"}));
  EXPECT_EQ(profile.column("Zahlweise")->extras[1], "M");
  // The two typed currency texts come first, followed by "EUR" as the third extra.
  EXPECT_EQ(profile.column("Währung")->extras, (std::vector<std::string>{"DM", "E", "EUR"}));
  EXPECT_TRUE(ui.shown.empty()) << ui.transcript();
}

}  // namespace
}  // namespace fd::freeimport::ui
