#pragma once
// The protocol print dialog: range ("Alles" or "Auswahl"), copies, preview, currency and
// format, the printer. Leaving it with "&Drucken" stores the choices in state.print
// (protocolConfirmed true); "&Abbrechen" stores nothing.
#include <QDialog>

#include "Fremddatei/session/RunState.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace fd::results {

class xDrucken : public QDialog {
  Q_OBJECT
 public:
  xDrucken(RunState& state, QWidget* parent = nullptr);

 private:
  void store();

  RunState& state_;
  QLineEdit* copies_;
  QRadioButton* all_;
  QCheckBox* CheckDV_;
  QRadioButton* OptionW1_;
  QButtonGroup* format_;
};

}  // namespace fd::results
