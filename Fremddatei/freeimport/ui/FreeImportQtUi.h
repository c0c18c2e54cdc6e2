#pragma once
// The windows' answer to a free-format import's questions: message boxes, the recipient
// record editor, and f_Auftraggeber for the ordering account and order kind.
#include "Fremddatei/validation/ui/ValidationQtUi.h"

namespace fd::freeimport::ui {

class FreeImportQtUi : public validation::ValidationQtUi {
 public:
  explicit FreeImportQtUi(QWidget* parent) : ValidationQtUi(parent), parent_(parent) {}

  // Shows f_Auftraggeber modally; true when the user accepted a choice.
  bool chooseOrderingAccount(RunState& state) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace fd::freeimport::ui
