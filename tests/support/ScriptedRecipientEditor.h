#pragma once
// A recipient editor answered from a script: each reply gets the record shown and returns
// the editor's result; once the script has run out, records are set aside. What each
// opening showed is recorded.
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::test {

class ScriptedRecipientEditor : public validation::RecipientEditorPort {
 public:
  using Reply = std::function<validation::EditorResult(store::ImportRecord)>;

  std::deque<Reply> replies;
  std::vector<store::ImportRecord> shownRecords;
  std::vector<validation::EditorTexts> shownTexts;
  std::vector<std::filesystem::path> skipFiles;

  validation::EditorResult editRecipient(const store::ImportRecord& record, const validation::EditorTexts& texts,
                                         const std::filesystem::path& skipFile) override {
    shownRecords.push_back(record);
    shownTexts.push_back(texts);
    skipFiles.push_back(skipFile);
    if (replies.empty()) return {validation::EditorVerdict::Skipped, record};
    Reply reply = std::move(replies.front());
    replies.pop_front();
    return reply(record);
  }
};

// The record as the editor saves it after change.
inline ScriptedRecipientEditor::Reply correctedBy(std::function<void(store::ImportRecord&)> change) {
  return [change = std::move(change)](store::ImportRecord record) {
    change(record);
    return validation::EditorResult{validation::EditorVerdict::Corrected, std::move(record)};
  };
}

// "&Datensatz überspringen".
inline ScriptedRecipientEditor::Reply setAside() {
  return [](store::ImportRecord record) {
    return validation::EditorResult{validation::EditorVerdict::Skipped, std::move(record)};
  };
}

}  // namespace fd::test
