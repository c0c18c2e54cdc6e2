#pragma once
// The main window of the module: the choice of the send format, the menu with options and
// deletion of send formats, and the clean-up of the module's payments at start, before each
// import and at exit.
#include <QMainWindow>
#include <filesystem>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/session/WindowChainEnd.h"

class QAction;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace fd {

// The windows that the main window opens. Each call returns when its window (and the chain
// it opened) has closed, with how the chain ended. The program wires the real windows; tests
// put stand-ins here.
class ChildWindows {
 public:
  virtual ~ChildWindows() = default;
  // DTAUS file chooser, then the DTAUS import window.
  virtual WindowChainEnd openDtaus(RunState& state, QWidget* parent) = 0;
  // Free-format file chooser, then the free-format import window with the given profile.
  virtual WindowChainEnd openFreeImport(RunState& state, const std::filesystem::path& profile, QWidget* parent) = 0;
  // Free-format file chooser, then the profile assistant for "Zahlungsaufträge".
  virtual WindowChainEnd openAssistant(RunState& state, QWidget* parent) = 0;
  // The options window.
  virtual void openOptions(RunState& state, QWidget* parent);
  // The window for deleting a send format; true when it deleted one.
  virtual bool openDeletion(RunState& state, UiPort& ui, QWidget* parent);
};

class f_Fremd : public QMainWindow {
  Q_OBJECT
 public:
  // Places the window as the start command says, hides the assistant without the profile
  // right, lists the send formats and removes the payments an earlier run left behind.
  f_Fremd(RunState& state, ChildWindows& children, UiPort& ui, QWidget* parent = nullptr);

 signals:
  // The window was closed, by any route: the module ends (the program quits).
  void moduleEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenuAndToolbar();
  void buildForm();
  void placeWindow();
  void loadSendFormats();
  void next();             // Command1 "&Weiter >"
  WindowChainEnd openChosenFormat();
  void openDeletion();     // mnLoeschen / Tool4
  void endAtOnce();        // mnEnde

  RunState& state_;
  ChildWindows& children_;
  UiPort& ui_;
  bool endWithoutCleanup_ = false;  // "mnEnde" or a child window ended the module

  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QListWidget* datei1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QAction* mnLoeschen_ = nullptr;
  QAction* tool4_ = nullptr;
};

}  // namespace fd
