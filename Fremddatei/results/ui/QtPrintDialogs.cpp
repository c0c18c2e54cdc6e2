/*
 * Shows the two print dialogs modally over the parent and returns their choice; the result is
 * empty when a dialog was cancelled or closed.
 */
#include "Fremddatei/results/ui/QtPrintDialogs.h"

#include "Fremddatei/results/ui/xDrucken.h"
#include "Fremddatei/results/ui/xDruckenZa.h"

namespace fd::results {

std::optional<ProtocolPrintChoice> QtPrintDialogs::chooseProtocolPrint(const ProtocolPrintChoice& preset) {
  xDrucken dialog(preset, windowColour_, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

std::optional<PaymentsPrintChoice> QtPrintDialogs::choosePaymentsPrint(const PaymentsPrintChoice& preset) {
  xDruckenZa dialog(preset, windowColour_, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

bool showPaymentPrintOptions(RunState& state, QWidget* parent) {
  QtPrintDialogs dialogs(state.start.windowColour, parent);
  // The dialogs object lives only for this call; the confirmed choice is kept in state.settings.
  return choosePaymentPrintOptions(dialogs, state.settings);
}

}  // namespace fd::results
