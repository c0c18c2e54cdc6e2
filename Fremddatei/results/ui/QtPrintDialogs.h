#pragma once
// The windows' print dialogs: xDrucken and xDruckenZa shown modally over the given parent.
#include <QPointer>
#include <QWidget>

#include "Fremddatei/results/PrintDialogPort.h"
#include "Fremddatei/session/RunState.h"

namespace fd::results {

class QtPrintDialogs : public PrintDialogPort {
 public:
  QtPrintDialogs(long windowColour, QWidget* parent) : windowColour_(windowColour), parent_(parent) {}

  std::optional<ProtocolPrintChoice> chooseProtocolPrint(const ProtocolPrintChoice& preset) override;
  std::optional<PaymentsPrintChoice> choosePaymentsPrint(const PaymentsPrintChoice& preset) override;

 private:
  long windowColour_;
  QPointer<QWidget> parent_;
};

// "Zahlungen drucken ..." of the execution planning: xDruckenZa with the stored choices; what
// was confirmed is kept in the settings record. True when it was left with "&Drucken".
bool showPaymentPrintOptions(RunState& state, QWidget* parent);

}  // namespace fd::results
