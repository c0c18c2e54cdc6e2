#pragma once
// The windows' recipient editor: f_Empfdat shown modally over the given parent; and the
// editor as an import on a worker thread asks it, on the window thread.
#include <QPointer>
#include <QWidget>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/ui/WorkerRun.h"
#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::validation {

class QtRecipientEditor : public RecipientEditorPort {
 public:
  // state: the run's data folder, umlaut option and check-digit settings.
  QtRecipientEditor(const RunState& state, QWidget* parent) : state_(state), parent_(parent) {}

  // Shows f_Empfdat on the record with the bank directory of the data folder; returns its
  // verdict with the record (a window closed without an answer sets it aside).
  EditorResult editRecipient(const store::ImportRecord& record, const EditorTexts& texts,
                             const std::filesystem::path& skipFile) override;

 private:
  const RunState& state_;
  QPointer<QWidget> parent_;
};

// The editor an import window hands to its worker run: each record goes to the window
// thread, where the window's editor answers while the worker waits.
class EditorOnWindowThread : public RecipientEditorPort {
 public:
  // window: lives on the window thread for as long as the run lasts.
  EditorOnWindowThread(RecipientEditorPort& editor, QObject* window) : editor_(editor), window_(window) {}

  EditorResult editRecipient(const store::ImportRecord& record, const EditorTexts& texts,
                             const std::filesystem::path& skipFile) override {
    return onWindowThread(window_, [&] { return editor_.editRecipient(record, texts, skipFile); });
  }

 private:
  RecipientEditorPort& editor_;
  QObject* window_;
};

}  // namespace fd::validation
