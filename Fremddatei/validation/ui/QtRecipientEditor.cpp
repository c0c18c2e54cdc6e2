/*
 * Opens the bank directory of the run's data folder, shows f_Empfdat modally on a copy of the
 * record and returns the verdict the dialog holds once exec returns.
 */
#include "Fremddatei/validation/ui/QtRecipientEditor.h"

#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/ui/f_Empfdat.h"

namespace fd::validation {

EditorResult QtRecipientEditor::editRecipient(const store::ImportRecord& record, const EditorTexts& texts,
                                              const std::filesystem::path& skipFile) {
  // The directory is a local that outlives the modal dialog, which keeps only a reference to it.
  const BankDirectory directory = BankDirectory::open(state_.store);
  f_Empfdat editor(state_, directory, record, texts, skipFile, nullptr, parent_);
  editor.exec();
  return editor.editorResult();
}

}  // namespace fd::validation
