#pragma once
// The payment print dialog: format, sort entry (OptionSort0 … OptionSort10) and direction
// ("Abstei&gend sortieren"), clerk note, range, copies, the printer. "&Drucken" stores the
// choices in state.print (paymentsConfirmed true) and the lasting ones (format, sort entry,
// direction, clerk note) in the settings record, which the payment reports use.
#include <QDialog>

#include "Fremddatei/session/RunState.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace fd::results {

class xDruckenZa : public QDialog {
  Q_OBJECT
 public:
  xDruckenZa(RunState& state, QWidget* parent = nullptr);

 private:
  void store();

  RunState& state_;
  QLineEdit* copies_;
  QRadioButton* all_;
  QButtonGroup* format_;
  QButtonGroup* OptionSort_;
  QCheckBox* CheckSort_;
  QCheckBox* Check1_;
};

// Opens the dialog modally (the planning window's Command4); true when it was left with
// "&Drucken".
bool showPaymentPrintOptions(RunState& state, QWidget* parent);

}  // namespace fd::results
