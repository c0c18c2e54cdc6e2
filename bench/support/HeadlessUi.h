#pragma once
// What the benchmarks answer in place of the person at the screen: every question its
// default answer (the last message kept for an error report), no progress, never a stop,
// and a record whose account fails its check set aside.
#include <filesystem>
#include <string>

#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::bench {

class HeadlessUi : public UiPort {
 public:
  Answer ask(const MessageBox& box) override {
    last = box.text;
    return box.defaultAnswer;
  }
  void progress(int, int, const std::string&) override {}
  void status(const std::string&) override {}
  bool cancelRequested() override { return false; }

  std::string last;
};

class HeadlessImportUi : public HeadlessUi, public validation::RecipientEditorPort {
 public:
  validation::EditorResult editRecipient(const store::ImportRecord& record, const validation::EditorTexts&,
                                         const std::filesystem::path&) override {
    return {validation::EditorVerdict::Skipped, record};
  }
};

}  // namespace fd::bench
