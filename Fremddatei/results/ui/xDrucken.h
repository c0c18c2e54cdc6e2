#pragma once
// The protocol print dialog: range ("Alles" or "Auswahl"), copies, preview, currency and
// format, the printer. It is left with "&Drucken" (accepted: choice() holds what was chosen)
// or "&Abbrechen".
#include <QDialog>

#include "Fremddatei/results/PrintDialogPort.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace fd::results {

class xDrucken : public QDialog {
  Q_OBJECT
 public:
  // Opens showing preset, in the module's window colour.
  xDrucken(const ProtocolPrintChoice& preset, long windowColour, QWidget* parent = nullptr);

  ProtocolPrintChoice choice() const;

 private:
  QLineEdit* copies_;
  QRadioButton* all_;
  QCheckBox* CheckDV_;
  QRadioButton* OptionW1_;
  QRadioButton* OptionW2_;
  QButtonGroup* format_;
};

}  // namespace fd::results
