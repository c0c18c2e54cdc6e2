/*
 * Moves the payment print choices between the settings record and the print dialogs. The stored
 * choices are read with the direction normalised and, for the dialog preset, the sort entry kept
 * in range. A confirmed dialog answer is written back into the record, while a cancelled one
 * changes nothing.
 */
#include "Fremddatei/results/PrintDialogPort.h"

namespace fd::results {

ProtocolPrintChoice protocolPrintPreset(const SettingsRecord& settings, int lastFormat) {
  ProtocolPrintChoice preset;
  preset.preview = settings.previewInitial != 0;
  preset.format = lastFormat;
  return preset;
}

PaymentsPrintChoice storedPaymentsPrintChoice(const SettingsRecord& settings) {
  PaymentsPrintChoice choice;
  choice.format = settings.paymentPrintFormat();
  const int entry = settings.paymentSortEntry();
  // An entry outside 0 … kSortEntries-1, for example -1 or kSortEntries itself, falls back to the
  // first entry, so the dialog always opens on an existing caption.
  choice.sortEntry = entry >= 0 && entry < kSortEntries ? entry : 0;
  // Any stored sign other than '-' reads as ascending '+'.
  choice.direction = settings.printSign == '-' ? '-' : '+';
  choice.clerkNote = settings.clerkNote() == 1;
  return choice;
}

void keepPaymentsPrintChoice(SettingsRecord& settings, const PaymentsPrintChoice& choice) {
  settings.paymentPrintFormat() = static_cast<std::int16_t>(choice.format);
  settings.paymentSortEntry() = static_cast<std::int16_t>(choice.sortEntry);
  settings.printSign = choice.direction;
  settings.clerkNote() = choice.clerkNote ? 1 : 0;
}

PaymentPrintOptions paymentPrintOptions(const SettingsRecord& settings, const std::string& user) {
  PaymentPrintOptions options;
  options.format = settings.paymentPrintFormat();
  options.sortEntry = settings.paymentSortEntry();
  // The direction is normalised as in storedPaymentsPrintChoice; the sort entry is passed on as
  // stored.
  options.direction = settings.printSign == '-' ? '-' : '+';
  options.clerkNote = settings.clerkNote() == 1;
  options.user = user;
  return options;
}

bool choosePaymentPrintOptions(PrintDialogPort& dialogs, SettingsRecord& settings) {
  const auto choice = dialogs.choosePaymentsPrint(storedPaymentsPrintChoice(settings));
  // On cancel the settings record is left as it was and the caller gets false.
  if (!choice) return false;
  keepPaymentsPrintChoice(settings, *choice);
  return true;
}

}  // namespace fd::results
