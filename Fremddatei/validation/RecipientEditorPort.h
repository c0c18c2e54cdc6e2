#pragma once
// What an import asks of the person when a record's bank code or account number failed its
// check: correct the recipient or set the record aside. The windows answer with the
// recipient record editor f_Empfdat, the command line with its --on-invalid option, the
// tests from a script. The answer is a value: an importer cannot miss it.
#include <filesystem>
#include <string>

#include "Fremddatei/store/ImportRecord.h"

namespace fd::validation {

enum class EditorVerdict {
  Skipped,    // the record goes into the error file
  Corrected,  // the record, as corrected, is stored
};

// What the editor shows: its caption and the two lines that say which check failed and
// what to correct (empty: the editor's own).
struct EditorTexts {
  std::string caption, heading, instruction;
};

struct EditorResult {
  EditorVerdict verdict = EditorVerdict::Skipped;
  store::ImportRecord record;  // the corrected record; as it was shown when skipped
};

class RecipientEditorPort {
 public:
  virtual ~RecipientEditorPort() = default;

  // record failed its check; skipFile is where a record set aside goes (the editor names
  // it, the importer writes it).
  virtual EditorResult editRecipient(const store::ImportRecord& record, const EditorTexts& texts,
                                     const std::filesystem::path& skipFile) = 0;
};

}  // namespace fd::validation
