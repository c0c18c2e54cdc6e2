#pragma once
// What the two print dialogs ask: xDrucken how to print the protocols of the result overview,
// xDruckenZa how to print the executed payments. Each answers with the choice, or nothing
// when the person cancelled, so that a caller cannot print on an answer it never got. The
// windows answer with the dialogs, the tests from a script.
#include <optional>
#include <string>

#include "Fremddatei/results/mDruck.h"
#include "Fremddatei/session/SettingsRecord.h"

namespace fd::results {

struct ProtocolPrintChoice {
  int copies = 1;
  bool rangeAll = true;          // "Alles"; otherwise "Auswahl" (the current job)
  bool preview = false;          // "Druckvorschau": to the screen instead of the printer
  std::string currency = "EUR";  // "DEM" or "EUR"
  int format = Liste;            // a PaymentFormat
};

struct PaymentsPrintChoice {
  int copies = 1;
  bool rangeAll = true;
  int sortEntry = 0;       // index into kSortEntryCaptions
  char direction = '+';    // '-' with "Abstei&gend sortieren"
  bool clerkNote = false;  // "Bearbeiterhinweis "
  int format = Liste;      // a PaymentFormat
};

class PrintDialogPort {
 public:
  virtual ~PrintDialogPort() = default;

  // The dialog opens showing preset.
  virtual std::optional<ProtocolPrintChoice> chooseProtocolPrint(const ProtocolPrintChoice& preset) = 0;
  virtual std::optional<PaymentsPrintChoice> choosePaymentsPrint(const PaymentsPrintChoice& preset) = 0;
};

// What the protocol dialog shows on opening: its preview box as the host's setting says
// (this module never changes that setting), the format last chosen.
ProtocolPrintChoice protocolPrintPreset(const SettingsRecord& settings, int lastFormat);

// The payment choices that last beyond the run live in the settings record (format, sort
// entry and direction, clerk note); the payment reports of the result overview print by them.
PaymentsPrintChoice storedPaymentsPrintChoice(const SettingsRecord& settings);
void keepPaymentsPrintChoice(SettingsRecord& settings, const PaymentsPrintChoice& choice);
PaymentPrintOptions paymentPrintOptions(const SettingsRecord& settings, const std::string& user);

// "Zahlungen drucken ..." of the execution planning: asks with the stored choices shown and
// keeps what was confirmed. False when the person cancelled (nothing changes then).
bool choosePaymentPrintOptions(PrintDialogPort& dialogs, SettingsRecord& settings);

}  // namespace fd::results
