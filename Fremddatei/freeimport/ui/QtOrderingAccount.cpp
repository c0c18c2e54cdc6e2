/*
 * Asks for the ordering account through a modal f_Auftraggeber window.
 */
#include "Fremddatei/freeimport/ui/QtOrderingAccount.h"

#include "Fremddatei/freeimport/ui/f_Auftraggeber.h"

namespace fd::freeimport::ui {

std::optional<OrderingAccountChoice> QtOrderingAccount::chooseOrderingAccount() {
  f_Auftraggeber window(state_, ui_, parent_);
  // Any result other than Accepted, such as closing the window, means no choice.
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.choice();
}

}  // namespace fd::freeimport::ui
