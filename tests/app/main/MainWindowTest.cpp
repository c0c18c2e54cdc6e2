/*
 * Drives the main window f_Fremd with a FakeChildren window set and a scripted UI, over a
 * temporary data folder and a settings folder that FREMDDATEI_CONFIG points to. Before each test
 * the fixture writes three profiles, one of them empty, and adds one payment of each of four
 * statuses. A test starts a session from a start command, shows the window, clicks buttons or
 * triggers actions found by object name, and then checks the format list, the child window opened,
 * the payment statuses and the written settings. Through countPending the fake can inspect the
 * store at the moment a child opens.
 */
#include "Fremddatei/app/main/f_Fremd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "Fremddatei/session/Session.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "Fremddatei/store/ImportLock.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

namespace fs = std::filesystem;

// Records which window the main window opened; deletion removes the first profile.
class FakeChildren : public ChildWindows {
 public:
  // The names of the child windows opened, in call order.
  std::vector<std::string> opened;
  // The profile path last passed to openFreeImport.
  fs::path profile;
  // When true, every opened child answers EndModule instead of BackToMainWindow.
  bool endModule = false;
  // Stays -1 until a child opens while countPending is set, then holds the value it returned.
  int pendingWhenOpened = -1;
  // The fixture sets this to count the 'fremd' rows; a test may replace it to probe the store
  // during a chain.
  std::function<int()> countPending;

  WindowChainEnd openDtaus(RunState&, QWidget*) override { return record("dtaus"); }
  WindowChainEnd openFreeImport(RunState&, const fs::path& p, QWidget*) override {
    profile = p;
    return record("free");
  }
  WindowChainEnd openAssistant(RunState&, QWidget*) override { return record("assistant"); }
  // Setting TOnline lets the closing test see the preference written to the settings as 'T'.
  void openOptions(RunState& s, QWidget*) override {
    opened.push_back("options");
    s.channelPreference = Channel::TOnline;
  }
  // Removes the first non-empty .@fr file in sorted order and returns true only when one was
  // removed, so the empty 00000002.@fr is never chosen.
  bool openDeletion(RunState& s, UiPort&, QWidget*) override {
    opened.push_back("deletion");
    auto formats = listFiles(s.dataFolder());
    return !formats.empty() && fs::remove(formats.front());
  }

 private:
  WindowChainEnd record(const std::string& what) {
    opened.push_back(what);
    if (countPending) pendingWhenOpened = countPending();
    return endModule ? WindowChainEnd::EndModule : WindowChainEnd::BackToMainWindow;
  }
  // Sorting puts the lowest name first: 00000001.@fr comes before 00000003.@fr.
  static std::vector<fs::path> listFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".@fr" && fs::file_size(e.path()) > 0) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    // The variable is removed again in the destructor, so it does not leak into later tests.
    setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1);
    // The padded name " Lohnliste " is expected to appear trimmed in the list.
    test::writeFile(data.path() / "00000001.@fr", " Lohnliste \r\nZahlungsaufträge;variabel;0\r\n");
    // An empty profile, which the window must leave out of its list.
    test::writeFile(data.path() / "00000002.@fr", "");
    test::writeFile(data.path() / "00000003.@fr", "Lieferanten\r\nZahlungsaufträge;fest;0\r\n");
    addPayments();
    // Counts the 'fremd' rows at the moment a child window opens.
    children.countPending = [this] { return count("fremd"); };
  }
  ~MainWindowTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  RunState start(const std::string& command) {
    return startSession(*parseStartCommand(command), data.path(), settings.path());
  }
  void addPayments() {
    auto db = data.open("BestandPro.mdb");
    for (const char* status : {"fremd", "ausfremd", "ausgeführt", "offen"})
      db->execute("insert into Zahlungen (Status) values (?)", {status});
  }
  int count(const std::string& status) {
    auto db = data.open("BestandPro.mdb");
    return static_cast<int>(db->openRecordset("select * from Zahlungen where Status = ?", {status}).recordCount());
  }
  template <typename T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  test::TempDataFolder data;
  test::TempDataFolder settings;
  test::ScriptedUi ui;
  FakeChildren children;
};

TEST_F(MainWindowTest, ListsDtaAndEveryProfileWithContentAndClearsAnEarlierRun) {
  RunState state = start("/1");
  f_Fremd window(state, children, ui);
  window.show();

  auto* combo = child<QComboBox>(window, "Combo1");
  // DTA plus the two profiles with content; the empty 00000002.@fr is not listed.
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "Datenträgeraustausch (DTA)");
  EXPECT_EQ(combo->itemText(1), "Lohnliste");
  EXPECT_EQ(combo->itemData(1).toString(), "00000001.@fr");
  EXPECT_EQ(combo->itemText(2), "Lieferanten");
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_TRUE(child<QRadioButton>(window, "Option1")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(window, "Option2")->isVisible());
  EXPECT_EQ(child<QPushButton>(window, "Command1")->text(), "&Weiter >");
  EXPECT_TRUE(child<QAction>(window, "mnLoeschen")->isEnabled());

  // Starting and showing the window removed the fixture's 'fremd' and 'ausfremd' rows and left the
  // other two statuses untouched.
  EXPECT_EQ(count("fremd"), 0);
  EXPECT_EQ(count("ausfremd"), 0);
  EXPECT_EQ(count("ausgeführt"), 1);
  EXPECT_EQ(count("offen"), 1);
}

TEST_F(MainWindowTest, OptionTwoIsHiddenWithoutTheProfileRight) {
  {
    auto db = data.open("StammPro.mdb");
    db->execute("insert into BenGruppe (Gruppe, AllgPrivateVerwalten, AusFremd, AusFremdProfileErstellen) values (?, ?, ?, ?)",
                {"Kasse", true, true, false});
  }
  // The Kasse group row above lacks AusFremdProfileErstellen, and this start command ends with
  // that group's name.
  RunState state = start("/1+9000+6000+0+0+kasse1+0+++0+0+0+Kasse");
  f_Fremd window(state, children, ui);
  window.show();
  EXPECT_FALSE(child<QRadioButton>(window, "Option2")->isVisible());
  EXPECT_EQ(window.width(), 600);
}

TEST_F(MainWindowTest, WeiterClearsPendingPaymentsAndOpensTheChosenFormat) {
  RunState state = start("/1");
  f_Fremd window(state, children, ui);
  window.show();
  // Added after show, so one 'fremd' and one 'ausfremd' row exist when Weiter is clicked.
  addPayments();
  auto* combo = child<QComboBox>(window, "Combo1");

  child<QPushButton>(window, "Command1")->click();
  EXPECT_EQ(children.opened.back(), "dtaus");
  // Zero shows that the pending rows were cleared before the child window opened.
  EXPECT_EQ(children.pendingWhenOpened, 0);
  EXPECT_EQ(count("ausfremd"), 1);  // executed rows of this run stay until exit
  EXPECT_EQ(state.formatName, "Datenträgeraustausch (DTA)");
  EXPECT_TRUE(window.isVisible());

  // Index 2 is Lieferanten, whose file is 00000003.@fr.
  combo->setCurrentIndex(2);
  child<QPushButton>(window, "Command1")->click();
  EXPECT_EQ(children.opened.back(), "free");
  EXPECT_EQ(children.profile, data.path() / "00000003.@fr");
  EXPECT_EQ(state.formatName, "Lieferanten");

  // With Option2 the list is disabled and Weiter opens the assistant under the name "Freies
  // Format".
  child<QRadioButton>(window, "Option2")->click();
  EXPECT_FALSE(combo->isEnabled());
  child<QPushButton>(window, "Command1")->click();
  EXPECT_EQ(children.opened.back(), "assistant");
  EXPECT_EQ(state.formatName, "Freies Format");
  child<QRadioButton>(window, "Option1")->click();
  EXPECT_TRUE(combo->isEnabled());
}

TEST_F(MainWindowTest, DeletingTheLastProfileDisablesDeletion) {
  RunState state = start("/1");
  f_Fremd window(state, children, ui);
  window.show();
  auto* combo = child<QComboBox>(window, "Combo1");
  auto* mnLoeschen = child<QAction>(window, "mnLoeschen");
  auto* tool4 = child<QAction>(window, "Tool4");

  // The first deletion removes 00000001.@fr, leaving two entries. Tool4 then removes 00000003.@fr,
  // leaving only DTA, and both actions become disabled.
  mnLoeschen->trigger();
  EXPECT_EQ(combo->count(), 2);
  EXPECT_TRUE(mnLoeschen->isEnabled());
  EXPECT_TRUE(tool4->isEnabled());

  tool4->trigger();
  EXPECT_EQ(combo->count(), 1);
  EXPECT_FALSE(mnLoeschen->isEnabled());
  EXPECT_FALSE(tool4->isEnabled());
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsAndRemovesTheRunsPayments) {
  RunState state = start("/1");
  f_Fremd window(state, children, ui);
  window.show();
  // The fake options window sets TOnline. Command3 must write it as 'T' and clear the pending
  // rows; 'ausgeführt' reaches 2 from the fixture's row plus the one added here.
  child<QAction>(window, "mnOptionen")->trigger();
  addPayments();
  child<QPushButton>(window, "Command3")->click();

  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(count("fremd"), 0);
  EXPECT_EQ(count("ausfremd"), 0);
  EXPECT_EQ(count("ausgeführt"), 2);
  EXPECT_EQ(loadSettings(settings.path() / kSettingsFileName).channelPreference, 'T');
}

TEST_F(MainWindowTest, EndingAtOnceLeavesEverythingForTheNextStart) {
  // Covers both ways of ending: the mnEnde action, and a child window that answers EndModule.
  for (bool fromChild : {false, true}) {
    RunState state = start("/1");
    f_Fremd window(state, children, ui);
    // a child window that ends the module leaves the main window hidden: the program must
    // still be told to end, or it would run on without any window
    QSignalSpy ended(&window, &f_Fremd::moduleEnded);
    window.show();
    state.channelPreference = Channel::TOnline;
    addPayments();
    if (fromChild) {
      children.endModule = true;
      child<QPushButton>(window, "Command1")->click();
      // These rows are added after the click, and the ended window must leave them in place.
      addPayments();
    } else {
      child<QAction>(window, "mnEnde")->trigger();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ended.count(), 1) << fromChild;
    EXPECT_GE(count("ausfremd"), 1) << fromChild;
    // Ending at once writes no settings, so the TOnline preference set above is not stored as 'T'.
    EXPECT_NE(loadSettings(settings.path() / kSettingsFileName).channelPreference, 'T');
  }
}

// While an import chain of the window runs, the folder is locked for every other import;
// a window that cannot get the lock says who holds it and opens nothing.
TEST_F(MainWindowTest, TheImportChainHoldsTheFoldersImportLock) {
  RunState state = start("/1");
  f_Fremd window(state, children, ui);
  window.show();
  bool lockedDuringChain = false;
  // Trying to take the lock while the child opens: ImportBusy here means the window's chain held
  // it. Returning 0 leaves pendingWhenOpened unused in this test.
  children.countPending = [&] {
    try {
      store::ImportLock other(data.path(), "Test");
    } catch (const store::ImportBusy&) {
      lockedDuringChain = true;
    }
    return 0;
  };
  child<QPushButton>(window, "Command1")->click();
  EXPECT_TRUE(lockedDuringChain);

  // A lock held under this name must make Weiter show a message naming the holder and open no
  // child.
  const store::ImportLock held(data.path(), "fremddatei-cli import dta");
  children.opened.clear();
  // Gives one 'fremd' row, which the refused start must keep.
  addPayments();
  child<QPushButton>(window, "Command1")->click();
  EXPECT_TRUE(children.opened.empty());
  EXPECT_EQ(count("fremd"), 1) << "a refused start must not clear the other run's payments";
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_NE(ui.shown.back().text.find("fremddatei-cli import dta"), std::string::npos) << ui.transcript();
}

}  // namespace
}  // namespace fd
