#pragma once
// The payment print dialog: format, sort entry (OptionSort0 … OptionSort10) and direction
// ("Abstei&gend sortieren"), clerk note, range, copies, the printer. It is left with
// "&Drucken" (accepted: choice() holds what was chosen) or "&Abbrechen".
#include <QDialog>

#include "Fremddatei/results/PrintDialogPort.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace fd::results {

class xDruckenZa : public QDialog {
  Q_OBJECT
 public:
  // Opens showing preset, in the module's window colour.
  xDruckenZa(const PaymentsPrintChoice& preset, long windowColour, QWidget* parent = nullptr);

  PaymentsPrintChoice choice() const;

 private:
  QLineEdit* copies_;
  QRadioButton* all_;
  QButtonGroup* format_;
  QButtonGroup* OptionSort_;
  QCheckBox* CheckSort_;
  QCheckBox* Check1_;
};

}  // namespace fd::results
