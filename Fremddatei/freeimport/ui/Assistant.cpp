/*
 * Drives the profile assistant as a chain of windows that all read and fill the shared assistant_.
 * start() clears it and shows the file chooser. Each step's weiter and zurueck signals pick the
 * next window through showStep, and a mapping step's profileWritten opens the import window. Every
 * way out (Abbrechen, Escape, a sample that cannot be read, the import window closing) goes
 * through end(), which hides everything and emits finished. runProfileAssistant waits in a local
 * event loop until that signal.
 */
#include "Fremddatei/freeimport/ui/Assistant.h"

#include <QDialog>
#include <QEventLoop>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/freeimport/AssistantSamples.h"
#include "Fremddatei/freeimport/DataFile.h"
#include "Fremddatei/freeimport/ui/f_Assi_Betrag.h"
#include "Fremddatei/freeimport/ui/f_Assi_Name.h"

namespace fd::freeimport::ui {

Assistant::Assistant(RunState& state, ProfileAssistantPort& dialogs, FreeImportPorts importPorts, QWidget* parent)
    : QObject(parent), state_(state), ui_(importPorts.ui), importPorts_(importPorts), parent_(parent) {
  const std::filesystem::path programFolder = state_.dataFolder();
  // The windows are made once and kept for the whole run, so a step shown again still holds its
  // earlier input.
  chooser_ = new f_openDatei(rememberedImportFolder(kImportPfadAsci, programFolder), ui_, parent);
  step1_ = new f_Assi1(assistant_, parent);
  step2_ = new f_Assi2(assistant_, parent);
  step2v_ = new f_Assi2v(assistant_, parent);
  step3_ = new f_Assi3(assistant_, ui_, dialogs, programFolder, parent);
  step3v_ = new f_Assi3v(assistant_, ui_, dialogs, programFolder, parent);

  connect(chooser_, &QDialog::finished, this, [this] {
    if (chooser_->choiceMade()) fileChosen();
    else end();
  });

  connect(step1_, &f_Assi1::weiter, this, [this] {
    // The file type chosen in step 1 picks the branch: the ruler step for fixed-width files, the
    // separator step otherwise. load() refreshes a step from assistant_ before it is shown.
    if (assistant_.fixedWidth) {
      step2_->load();
      showStep(step2_);
    } else {
      step2v_->load();
      showStep(step2v_);
    }
  });
  connect(step1_, &f_Assi1::abbrechen, this, &Assistant::end);

  connect(step2_, &f_Assi2::weiter, this, [this] {
    step3_->load();
    showStep(step3_);
  });
  connect(step2v_, &f_Assi2v::weiter, this, [this] {
    step3v_->load();
    showStep(step3v_);
  });
  connect(step2_, &f_Assi2::zurueck, this, [this] { showStep(step1_); });
  connect(step2v_, &f_Assi2v::zurueck, this, [this] { showStep(step1_); });
  connect(step2_, &f_Assi2::abbrechen, this, &Assistant::end);
  connect(step2v_, &f_Assi2v::abbrechen, this, &Assistant::end);

  connect(step3_, &MappingStep::zurueck, this, [this] { showStep(step2_); });
  connect(step3v_, &MappingStep::zurueck, this, [this] { showStep(step2v_); });
  for (MappingStep* step3 : {step3_, step3v_}) {
    connect(step3, &MappingStep::abbrechen, this, &Assistant::end);
    connect(step3, &MappingStep::profileWritten, this, &Assistant::openImportWindow);
  }
  // A colour of 0 leaves the windows' own colours.
  if (state_.start.windowColour != 0)
    for (QWidget* window : windows()) applyWindowColour(window, state_.start.windowColour);

  // Escape or the window's close box leave a step like "Abbrechen".
  for (QDialog* step : std::initializer_list<QDialog*>{step1_, step2_, step2v_, step3_, step3v_})
    connect(step, &QDialog::rejected, this, &Assistant::end);
}

Assistant::~Assistant() {
  // windows() leaves out the windows the parent has already destroyed, since their QPointers are
  // null, so none is deleted twice.
  for (QWidget* window : windows()) delete window;
  delete importWindow_.data();
}

std::vector<QWidget*> Assistant::windows() const {
  std::vector<QWidget*> all;
  for (QWidget* window : std::initializer_list<QWidget*>{chooser_, step1_, step2_, step2v_, step3_, step3v_})
    if (window) all.push_back(window);
  return all;
}

void Assistant::start() {
  running_ = true;
  // Clears the answers of an earlier run, so a restarted assistant begins blank.
  assistant_ = AssistantState{};
  showStep(chooser_);
}

void Assistant::fileChosen() {
  assistant_.dataFiles = chooser_->selectedFiles();
  assistant_.dataFolder = chooser_->folder();
  try {
    // A file that cannot be read ends the assistant after the message, and step 1 is never loaded.
    assistant_.sampleLines = readSampleLines(assistant_.dataFile());
  } catch (const std::exception& error) {
    ui_.tell(error.what(), Icon::Critical);
    end();
    return;
  }
  step1_->load();
  showStep(step1_);
}

void Assistant::showStep(QWidget* step) {
  // Keeps one window visible: the one shown before is hidden unless it is the same window.
  if (shown_ && shown_ != step) shown_->hide();
  shown_ = step;
  step->setWindowModality(Qt::ApplicationModal);
  step->show();
  step->raise();
  step->activateWindow();
}

void Assistant::openImportWindow() {
  if (shown_) shown_->hide();
  shown_ = nullptr;
  // Deletes an import window left from an earlier pass through "< Zurück" before the factory makes
  // one for the profile just written.
  delete importWindow_.data();
  importWindow_ = importWindowFactory_(state_, importPorts_, assistant_, parent_);
  // A factory that returns no window ends the assistant.
  if (!importWindow_) return end();
  // "< Zurück" shows the mapping again before the window closes; any other way out ends.
  connect(importWindow_, &f_freiImprt::backToAssistant, this, &Assistant::backToMapping);
  connect(importWindow_, &QDialog::finished, this, [this] {
    // Ends only while the import window is the one shown. After backToMapping, shown_ is the
    // mapping step, so that window closing does not end the run.
    if (shown_ == importWindow_) end();
  });
  showStep(importWindow_);
}

void Assistant::backToMapping() {
  if (!running_) return;
  // writtenBy names the mapping step that wrote the profile: "ASSI3" leads back to step3_,
  // anything else to step3v_.
  showStep(assistant_.writtenBy == "ASSI3" ? step3_.data() : step3v_.data());
}

void Assistant::end() {
  // Several signals can arrive for one close (abbrechen and rejected, for example), so the flag
  // lets finished be emitted once.
  if (!running_) return;
  running_ = false;
  for (QWidget* window : windows()) window->hide();
  if (importWindow_) importWindow_->hide();
  shown_ = nullptr;
  emit finished();
}

std::optional<std::string> QtProfileAssistantDialogs::askProfileName(const std::string& typed) {
  f_Assi_Name dialog(ui_, parent_, typed);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.profileName();
}

std::optional<FixedAmount> QtProfileAssistantDialogs::askFixedAmount(bool askCurrency) {
  f_Assi_Betrag dialog(askCurrency, ui_, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FixedAmount{dialog.amount(), dialog.currency()};
}

f_freiImprt* plainImportWindow(RunState& state, const FreeImportPorts& ports, const AssistantState& assistant,
                               QWidget* parent) {
  // A profile path not yet set becomes an empty path.
  return new f_freiImprt(state, ports, assistant.profilePath.value_or(std::filesystem::path{}), assistant.dataFile(),
                         parent);
}

void runProfileAssistant(RunState& state, const FreeImportPorts& ports, QWidget* parent,
                         ImportWindowFactory openImportWindow) {
  QtProfileAssistantDialogs dialogs(ports.ui, parent);
  Assistant assistant(state, dialogs, ports, parent);
  assistant.setImportWindowFactory(std::move(openImportWindow));
  QEventLoop loop;
  QObject::connect(&assistant, &Assistant::finished, &loop, &QEventLoop::quit);
  assistant.start();
  // Waits only while the run is still going, so a finished signal emitted before loop.exec()
  // cannot leave the loop waiting.
  if (assistant.running()) loop.exec();
}

}  // namespace fd::freeimport::ui
