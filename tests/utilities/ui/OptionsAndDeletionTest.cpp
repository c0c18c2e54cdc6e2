/*
 * Widget tests that drive the options window xOptionen and the deletion window xLoeschen by
 * clicking child widgets found by object name. The options window copies its radio choices into
 * RunState only on Command6 or Command7. Command2 hides it and keeps what was stored, and the
 * rule-set choice also goes to the profile strings. Both windows take the start command's colour.
 * The deletion window lists profiles that have content, asks through the UiPort before deleting,
 * and drops the deleted entry.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/utilities/ui/xLoeschen.h"
#include "Fremddatei/utilities/ui/xOptionen.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

namespace fs = std::filesystem;

template <typename T>
T* child(QWidget& w, const char* name) {
  // A missing child is reported as a failure naming it, but the null pointer is still returned to
  // the caller.
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

TEST(xOptionenTest, ApplyStoresCancelKeepsWhatWasStored) {
  RunState state;
  state.channelPreference = Channel::HBCI;
  xOptionen window(state);
  window.show();
  EXPECT_TRUE(child<QRadioButton>(window, "Option1")->isChecked());

  child<QRadioButton>(window, "Option2")->click();
  EXPECT_EQ(state.channelPreference, Channel::HBCI);  // nothing stored before a button says so
  child<QPushButton>(window, "Command6")->click();
  EXPECT_EQ(state.channelPreference, Channel::TOnline);
  child<QRadioButton>(window, "Option1")->click();
  child<QPushButton>(window, "Command2")->click();
  EXPECT_EQ(state.channelPreference, Channel::TOnline);
  EXPECT_FALSE(window.isVisible());

  // A new window starts from the stored preference, not from the last click in the closed window.
  xOptionen again(state);
  again.show();
  EXPECT_TRUE(child<QRadioButton>(again, "Option2")->isChecked());
  child<QRadioButton>(again, "Option1")->click();
  child<QPushButton>(again, "Command7")->click();
  EXPECT_EQ(state.channelPreference, Channel::HBCI);
}

TEST(xOptionenTest, RuleSetChoiceIsKeptInTheRunAndInTheProfile) {
  test::TempDataFolder settings;
  // The rule choice is written to the profile, so the configuration is pointed at a temporary
  // folder for the length of this test.
  setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1);
  RunState state;
  xOptionen window(state);
  // Option3 is the 2002 rules and Option4 the current ones; each button writes its choice to both
  // RunState and the profile.
  EXPECT_TRUE(child<QRadioButton>(window, "Option3")->isChecked());  // 2002 by default

  child<QRadioButton>(window, "Option4")->click();
  child<QPushButton>(window, "Command6")->click();
  EXPECT_EQ(state.pruefzifferregeln, Pruefzifferregeln::Aktuell);
  EXPECT_EQ(getProfileString(kProfileSection, "Pruefzifferregeln", ""), "aktuell");

  xOptionen again(state);
  EXPECT_TRUE(child<QRadioButton>(again, "Option4")->isChecked());
  child<QRadioButton>(again, "Option3")->click();
  child<QPushButton>(again, "Command7")->click();
  EXPECT_EQ(getProfileString(kProfileSection, "Pruefzifferregeln", ""), "2002");
  unsetenv("FREMDDATEI_CONFIG");
}

TEST(WindowColourTest, OptionsAndDeletionTakeTheStartCommandsColour) {
  test::TempDataFolder data;
  RunState state;
  state.store = data.config();
  state.start.windowColour = 255;  // red in the host's blue-green-red notation
  test::ScriptedUi ui;
  xOptionen options(state);
  xLoeschen deletion(state, ui);
  // Both windows already carry the colour on the Window role of their palette at construction,
  // before either is shown.
  EXPECT_EQ(options.palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(deletion.palette().color(QPalette::Window), QColor(255, 0, 0));
}

class xLoeschenTest : public ::testing::Test {
 protected:
  xLoeschenTest() {
    state.store = data.config();
    // The blanks around the first line are trimmed for the list ("Lohnliste"). The empty 00000002
    // file is not listed, which leaves two entries.
    test::writeFile(data.path() / "00000001.@fr", "  Lohnliste  \r\nZahlungsaufträge;variabel;0\r\n");
    test::writeFile(data.path() / "00000002.@fr", "");
    test::writeFile(data.path() / "00000003.@fr", "Lieferanten\r\nZahlungsaufträge;fest;1\r\n");
  }
  test::TempDataFolder data;
  RunState state;
  test::ScriptedUi ui;
};

TEST_F(xLoeschenTest, ListsProfilesWithContentAndAsksBeforeDeleting) {
  xLoeschen window(state, ui);
  window.show();
  auto* combo = child<QComboBox>(window, "Combo1");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Lohnliste");
  EXPECT_EQ(combo->itemData(1).toString(), "00000003.@fr");
  // Nothing is preselected, so the first delete click only warns that no send format is marked.
  EXPECT_EQ(combo->currentIndex(), -1);

  child<QPushButton>(window, "Command7")->click();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Sie haben kein Sendeformat markiert!");
  EXPECT_EQ(ui.shown[0].title, "Löschen...");
  combo->hidePopup();

  combo->setCurrentIndex(1);
  ui.answers.push_back(Answer::No);
  child<QPushButton>(window, "Command7")->click();
  EXPECT_EQ(ui.shown.back().text, "Wollen Sie das markierte Sendeformat wirklich löschen?");
  // The confirmation defaults to No, and answering No keeps the file and leaves deletedSendFormat
  // false.
  EXPECT_EQ(ui.shown.back().defaultAnswer, Answer::No);
  EXPECT_TRUE(fs::exists(data.path() / "00000003.@fr"));
  EXPECT_FALSE(window.deletedSendFormat());

  // The file is made read-only to show that the window still deletes it.
  fs::permissions(data.path() / "00000003.@fr", fs::perms::owner_read);
  ui.answers.push_back(Answer::Yes);
  child<QPushButton>(window, "Command7")->click();
  combo->hidePopup();
  EXPECT_FALSE(fs::exists(data.path() / "00000003.@fr"));
  EXPECT_TRUE(window.deletedSendFormat());
  // The deleted entry leaves the list and the selection is cleared; the empty, unlisted profile is
  // untouched.
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_TRUE(fs::exists(data.path() / "00000002.@fr"));
}

}  // namespace
}  // namespace fd
