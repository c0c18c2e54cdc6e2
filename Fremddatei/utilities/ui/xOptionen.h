#pragma once
// The options window: the preferred transfer channel for foreign files and the rules of the
// account check (check-digit definitions of 2002 or the current ones).
#include <QDialog>

#include "Fremddatei/session/RunState.h"

class QRadioButton;

namespace fd {

class xOptionen : public QDialog {
  Q_OBJECT
 public:
  xOptionen(RunState& state, QWidget* parent = nullptr);

 private:
  void store();

  RunState& state_;
  QRadioButton* hbci_;
  QRadioButton* tOnline_;
  QRadioButton* stand2002_;
  QRadioButton* aktuell_;
};

}  // namespace fd
