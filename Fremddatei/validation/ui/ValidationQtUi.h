#pragma once
// The windows' answer to the core's questions, with the recipient record editor: what
// QtUiPort answers, plus editRecipient showing f_Empfdat modally.
#include "Fremddatei/session/ui/QtUiPort.h"

namespace fd::validation {

class ValidationQtUi : public QtUiPort {
 public:
  explicit ValidationQtUi(QWidget* parent) : QtUiPort(parent), parent_(parent) {}

  // Shows f_Empfdat on state.record with the bank directory of the data folder; returns
  // its verdict (2 corrected, 1 set aside).
  int editRecipient(RunState& state, const std::string& skipFile) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace fd::validation
