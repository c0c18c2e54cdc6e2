/*
 * Answers the import's ordering-account question with a modal f_Auftraggeber window.
 */
#include "Fremddatei/freeimport/ui/FreeImportQtUi.h"

#include "Fremddatei/execution/ui/f_Auftraggeber.h"

namespace fd::freeimport::ui {

bool FreeImportQtUi::chooseOrderingAccount(RunState& state) {
  // Reset first, so a window closed without a choice returns false.
  state.accountChosen = false;
  execution::ui::f_Auftraggeber window(state, *this, parent_);
  window.exec();
  return state.accountChosen;
}

}  // namespace fd::freeimport::ui
