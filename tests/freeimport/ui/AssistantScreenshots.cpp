// Pictures of the profile assistant's steps for the documentation. Runs only when
// FD_SCREENSHOT_DIR names the folder for the PNG files, e.g.
//   FD_SCREENSHOT_DIR=docs/screenshots test_freeimport_ui --gtest_filter='AssistantScreenshots.*'
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>

#include "Fremddatei/freeimport/ui/Assistant.h"
#include "Fremddatei/freeimport/ui/RulerView.h"
#include "Fremddatei/freeimport/ui/f_Assi1.h"
#include "Fremddatei/freeimport/ui/f_Assi2.h"
#include "Fremddatei/freeimport/ui/f_Assi2v.h"
#include "Fremddatei/freeimport/ui/f_Assi3.h"
#include "Fremddatei/freeimport/ui/f_openDatei.h"
#include "tests/freeimport/AssistantTestUi.h"

namespace fd::freeimport::ui {
namespace {

// Waits until the window is on screen, then lets pending events run for 50 ms before grabbing it.
// A failed assertion ends only this helper and reports the file name.
void save(QWidget* window, const std::filesystem::path& folder, const char* name) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTest::qWait(50);
  ASSERT_TRUE(window->grab().save(QString::fromStdString((folder / name).string()), "PNG")) << name;
}

// setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is emitted
// by hand; a text not in the list selects index -1.
void choose(QComboBox* combo, const char* text) {
  combo->setCurrentIndex(combo->findText(QString::fromUtf8(text)));
  emit combo->activated(combo->currentIndex());
}

// Starts an assistant on one sample file and stops in step 1.
void startOn(Assistant& assistant, const std::filesystem::path& folder, const char* file) {
  // Filtering by "Alle Dateien" lists both the .csv and the .txt sample, and at(0) expects the
  // file to be in the list.
  assistant.start();
  assistant.fileChooser()->setFolder(folder);
  choose(assistant.fileChooser()->findChild<QComboBox*>("Combo1"), "Alle Dateien (*.*)");
  auto* files = assistant.fileChooser()->findChild<QListWidget*>("File1");
  files->findItems(file, Qt::MatchExactly).at(0)->setSelected(true);
  assistant.fileChooser()->confirm();
}

TEST(AssistantScreenshots, ThreeSteps) {
  const char* target = std::getenv("FD_SCREENSHOT_DIR");
  // Without the variable the test is skipped, so an ordinary test run writes no pictures.
  if (!target) GTEST_SKIP() << "FD_SCREENSHOT_DIR not set";
  const std::filesystem::path out = std::filesystem::absolute(target);
  std::filesystem::create_directories(out);

  fd::test::TempDataFolder data;
  // Points the settings at the temporary folder before any assistant is built.
  setenv("FREMDDATEI_CONFIG", (data.path() / "config").c_str(), 1);
  const std::filesystem::path samples = data.path() / "import";
  // A sample with a header line, quoted text fields and amounts in "1.250,00" notation.
  fd::test::writeFile(samples / "lieferanten.csv",
                      "Empfänger;Konto;BLZ;Betrag;Verwendungszweck;Rechnung\r\n"
                      "\"Büromarkt Schulze GmbH\";1234567890;37040044;1.250,00;\"Rechnung 4711\";\"vom 02.03.\"\r\n"
                      "\"Elektro Weber KG\";987654321;10020030;89,90;\"Kd-Nr. 5512\";\"Ersatzteile\"\r\n"
                      "\"Druckerei Hoffmann\";55667788;50010517;412,35;\"Auftrag 2231\";\"Flyer\"\r\n");
  // A fixed-width sample of names padded with spaces, followed by runs of digits.
  fd::test::writeFile(samples / "gehalt.txt",
                      "Anna Becker                 0012345678370400440000325000Gehalt Maerz\r\n"
                      "Jonas Krüger                0087654321100200300000298050Gehalt Maerz\r\n"
                      "Lea Schmitt                 0055667788500105170000312075Gehalt Maerz\r\n");

  RunState state;
  state.store = data.config();
  state.start.windowColour = 16775144;
  test::AssistantUi ui;

  {
    // This assistant lives in its own block and is gone before the fixed-width run starts.
    Assistant separated(state, ui, ui.importPorts());
    startOn(separated, samples, "lieferanten.csv");
    separated.step1()->findChild<QComboBox*>("Combo1")->setCurrentText("2");
    save(separated.step1(), out, "assistant-step1.png");
    // "Befehl2" moves on to the next step.
    separated.step1()->findChild<QPushButton*>("Befehl2")->click();
    save(separated.step2Separated(), out, "assistant-step2-separated.png");
    separated.step2Separated()->findChild<QPushButton*>("Befehl2")->click();
    MappingStep* mapping = separated.step3Separated();
    // the amount last, so that its format frame shows
    const std::pair<int, const char*> types[] = {{0, "Name"}, {1, "Konto-Nr"}, {2, "BLZ"}, {4, "Verwendungszweck"},
                                                 {5, "Verwendungszweck"}, {3, "Betrag"}};
    for (const auto& [row, type] : types) {
      mapping->selectRow(row);
      choose(mapping->findChild<QComboBox*>("Kombi1"), type);
    }
    // "M.MMM,PP" matches the sample's amounts, such as "1.250,00".
    choose(mapping->findChild<QComboBox*>("Kombi3"), "M.MMM,PP");
    save(mapping, out, "assistant-step3.png");
  }

  Assistant fixed(state, ui, ui.importPorts());
  startOn(fixed, samples, "gehalt.txt");
  // Option2 selects the fixed-width path.
  fixed.step1()->findChild<QRadioButton*>("Option2")->setChecked(true);
  fixed.step1()->findChild<QPushButton*>("Befehl2")->click();
  f_Assi2* ruler = fixed.step2Fixed();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ruler));
  RulerView* view = ruler->rulerView();
  // Four clicks on the first sample line set four column boundaries.
  for (int edge : {28, 38, 46, 56}) QTest::mouseClick(view, Qt::LeftButton, {}, view->samplePoint(edge, 0));
  // Hovering over the second line shows the current position in the picture.
  QTest::mouseMove(view, view->samplePoint(46, 1));
  save(ruler, out, "assistant-step2-fixed.png");
}

}  // namespace
}  // namespace fd::freeimport::ui
