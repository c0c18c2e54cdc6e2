#pragma once
// The profile assistant as a whole: file chooser, step 1 (file type and first line),
// step 2 (ruler or separator), step 3 (field mapping and writing the profile), then the
// free-format import window with the new profile. One step window is shown at a time; all
// stay loaded while the assistant runs, so "< Zurück" finds the earlier settings, and
// "Abbrechen" in any step ends the assistant without a profile.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/freeimport/AssistantState.h"
#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/freeimport/ProfileAssistantPort.h"
#include "Fremddatei/freeimport/ui/f_Assi1.h"
#include "Fremddatei/freeimport/ui/f_Assi2.h"
#include "Fremddatei/freeimport/ui/f_Assi2v.h"
#include "Fremddatei/freeimport/ui/f_Assi3.h"
#include "Fremddatei/freeimport/ui/f_freiImprt.h"
#include "Fremddatei/freeimport/ui/f_openDatei.h"

class QDialog;
class QWidget;

namespace fd::freeimport::ui {


// Opens the import window for the new profile (assistant.profilePath) and the sample file
// (assistant.dataFile()). A caller that wires the import window's way on to the execution
// opens it here as it does for an existing profile.
using ImportWindowFactory = std::function<f_freiImprt*(RunState& state, const FreeImportPorts& ports,
                                                       const AssistantState& assistant, QWidget* parent)>;

// The import window with nothing wired to it.
f_freiImprt* plainImportWindow(RunState& state, const FreeImportPorts& ports, const AssistantState& assistant,
                               QWidget* parent);

// Runs the assistant for payment orders and returns when its last window has closed (the
// main window's assistant choice). ports.ui answers the steps' messages, ports those of the
// import window; the name and amount dialogs are the assistant's own.
void runProfileAssistant(RunState& state, const FreeImportPorts& ports, QWidget* parent,
                         ImportWindowFactory openImportWindow = plainImportWindow);

class Assistant : public QObject {
  Q_OBJECT
 public:
  // importPorts.ui tells the steps' messages, dialogs asks for the profile's name and fixed
  // amount; importPorts answer the import window (account choice, editor).
  Assistant(RunState& state, ProfileAssistantPort& dialogs, FreeImportPorts importPorts, QWidget* parent = nullptr);
  ~Assistant() override;

  // Opens the file chooser in the remembered folder of free-format files.
  void start();
  bool running() const { return running_; }

  // How the import window is opened at the end (plainImportWindow unless set).
  void setImportWindowFactory(ImportWindowFactory factory) { importWindowFactory_ = std::move(factory); }

  const AssistantState& assistantState() const { return assistant_; }
  f_openDatei* fileChooser() const { return chooser_; }
  f_Assi1* step1() const { return step1_; }
  f_Assi2* step2Fixed() const { return step2_; }
  f_Assi2v* step2Separated() const { return step2v_; }
  MappingStep* step3Fixed() const { return step3_; }
  MappingStep* step3Separated() const { return step3v_; }
  f_freiImprt* importWindow() const { return importWindow_; }

 signals:
  void finished();

 private:
  void fileChosen();
  void showStep(QWidget* step);
  void openImportWindow();
  void backToMapping();
  void end();
  std::vector<QWidget*> windows() const;  // the step windows still there

  RunState& state_;
  UiPort& ui_;
  FreeImportPorts importPorts_;
  QPointer<QWidget> parent_;
  AssistantState assistant_;
  bool running_ = false;
  ImportWindowFactory importWindowFactory_ = plainImportWindow;

  // The windows belong to the parent widget too; whichever goes first takes them along.
  QPointer<f_openDatei> chooser_;
  QPointer<f_Assi1> step1_;
  QPointer<f_Assi2> step2_;
  QPointer<f_Assi2v> step2v_;
  QPointer<MappingStep> step3_;
  QPointer<MappingStep> step3v_;
  QPointer<f_freiImprt> importWindow_;
  QPointer<QWidget> shown_;
};

// The windows' name and amount questions: f_Assi_Name and f_Assi_Betrag, modal over parent;
// their own messages go to ui.
class QtProfileAssistantDialogs : public ProfileAssistantPort {
 public:
  QtProfileAssistantDialogs(UiPort& ui, QWidget* parent) : ui_(ui), parent_(parent) {}
  std::optional<std::string> askProfileName(const std::string& typed) override;
  std::optional<FixedAmount> askFixedAmount(bool askCurrency) override;

 private:
  UiPort& ui_;
  QPointer<QWidget> parent_;
};

}  // namespace fd::freeimport::ui
