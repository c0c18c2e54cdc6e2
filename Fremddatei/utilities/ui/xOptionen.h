#pragma once
// The options window: the preferred transfer channel for foreign files.
#include <QDialog>

#include "Fremddatei/app/RunState.h"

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
};

}  // namespace fd
