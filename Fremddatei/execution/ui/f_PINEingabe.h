#pragma once
// f_PIN1Eingabe / f_PIN2Eingabe ("Legitimation"): the PIN with its control entry, both
// masked. The PIN field takes letters and digits only (umlauts are refused with a message,
// other characters with a beep); "Weiter >" checks length and control entry. The PIN
// leaves the window only as a Secret; the fields are emptied when it closes.
#include <QDialog>
#include <optional>

#include "Fremddatei/execution/ExecutionChannel.h"

class QLineEdit;

namespace fd::execution::ui {

class f_PIN1Eingabe : public QDialog {
  Q_OBJECT
 public:
  explicit f_PIN1Eingabe(const PinRequest& request, QWidget* parent = nullptr);
  ~f_PIN1Eingabe() override;

  // Command1 "&Weiter >".
  void weiter();
  // The PIN once "Weiter >" took it; empty after cancel. Taken once.
  std::optional<Secret> takePin() { return std::exchange(pin_, std::nullopt); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  int which_;
  QLineEdit* pin1_ = nullptr;
  QLineEdit* pin2_ = nullptr;
  std::optional<Secret> pin_;
};

// The same window for a second PIN that some banks ask for.
class f_PIN2Eingabe : public f_PIN1Eingabe {
  Q_OBJECT
 public:
  explicit f_PIN2Eingabe(PinRequest request, QWidget* parent = nullptr);
};

}  // namespace fd::execution::ui
