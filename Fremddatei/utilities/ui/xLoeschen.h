#pragma once
// The window for deleting a send format (an import profile of the data folder).
#include <QDialog>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"

class QComboBox;
class QListWidget;

namespace fd {

class xLoeschen : public QDialog {
  Q_OBJECT
 public:
  xLoeschen(RunState& state, UiPort& ui, QWidget* parent = nullptr);

  // Whether a send format was deleted while the window was open (the main window's list
  // is then read again).
  bool deletedSendFormat() const { return deleted_; }

 private:
  void loadSendFormats();
  void deleteChosen();

  RunState& state_;
  UiPort& ui_;
  bool deleted_ = false;
  QComboBox* combo_;
  QListWidget* files_;
};

}  // namespace fd
