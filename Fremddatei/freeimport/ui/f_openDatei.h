#pragma once
// The chooser of a free-format data file. The profile assistant starts with it, and the
// main window opens it before a free-format import with an existing profile.
#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/ui/ImportFileChooser.h"

namespace fd::freeimport::ui {

class f_openDatei : public ImportFileChooser {
  Q_OBJECT
 public:
  // Drive, folder and file lists start in startFolder, normally the remembered folder of
  // free-format files (rememberedImportFolder(kImportPfadAsci, ...)).
  f_openDatei(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent = nullptr);

  bool choiceMade() const { return choiceConfirmed(); }
};

// Opens the chooser modally in the remembered folder of free-format files (the data folder
// when none is remembered). Returns the chosen files, none when the user cancelled.
std::vector<std::filesystem::path> chooseDataFiles(const RunState& state, UiPort& ui, QWidget* parent);

}  // namespace fd::freeimport::ui
