#pragma once
// f_openDTDA: the chooser of the DTAUS files to import. The drive list shows the mounted
// file systems; several files of one folder can be chosen. "als Standardordner verwenden"
// remembers the folder as the host's profile string "ImportPfad DTA".
#include "Fremddatei/session/ui/ImportFileChooser.h"

namespace fd::dtaus::ui {

class f_openDTDA : public ImportFileChooser {
  Q_OBJECT
 public:
  // Starts in startFolder (the remembered DTAUS folder, or the data folder when none is
  // remembered) and at the position and size of the parent window.
  f_openDTDA(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent = nullptr);

  bool confirmed() const { return choiceConfirmed(); }
};

}  // namespace fd::dtaus::ui
