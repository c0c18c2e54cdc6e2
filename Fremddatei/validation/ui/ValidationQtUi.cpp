/*
 * Shows f_Empfdat modally with the data folder's bank directory, then returns whatever verdict
 * state.editorVerdict holds once the dialog has closed.
 */
#include "Fremddatei/validation/ui/ValidationQtUi.h"

#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/ui/f_Empfdat.h"

namespace fd::validation {

int ValidationQtUi::editRecipient(RunState& state, const std::string& skipFile) {
  BankDirectory directory = BankDirectory::open(state.store);
  f_Empfdat editor(state, directory, skipFile, nullptr, parent_);
  editor.exec();
  return state.editorVerdict;
}

}  // namespace fd::validation
