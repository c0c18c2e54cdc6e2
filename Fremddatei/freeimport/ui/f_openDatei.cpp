/*
 * Builds the chooser of free-format data files from one fixed description and opens it modally for
 * callers.
 */
#include "Fremddatei/freeimport/ui/f_openDatei.h"

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/ui/WindowUtilities.h"

namespace fd::freeimport::ui {

namespace {

// Offers ASCII, text and CSV files by extension, plus a fourth filter "*" for every file. The
// remembered folder is stored under kImportPfadAsci.
const ImportFileChooserDescription kDataFileChooser{
    .objectName = "f_openDatei",
    .caption = "Fremddatei senden",
    .heading = nullptr,
    .types = {{"ASCII (*.ASC)", "*.ASC"},
              {"Text (*.TXT)", "*.TXT"},
              {"Excel (*.CSV)", "*.CSV"},
              {"Alle Dateien (*.*)", "*"}},
    .drives = DriveList::RootHomeAndRemovable,
    .rememberedFolderKey = kImportPfadAsci,
    .openAtParentGeometry = false,
};

}  // namespace

f_openDatei::f_openDatei(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent)
    : ImportFileChooser(kDataFileChooser, startFolder, ui, parent) {}

std::vector<std::filesystem::path> chooseDataFiles(const RunState& state, UiPort& ui, QWidget* parent) {
  f_openDatei chooser(rememberedImportFolder(kImportPfadAsci, state.dataFolder()), ui, parent);
  applyWindowColour(&chooser, state.start.windowColour);
  chooser.exec();
  // A cancelled chooser gives an empty vector, so callers see "nothing chosen".
  return chooser.choiceMade() ? chooser.selectedFiles() : std::vector<std::filesystem::path>{};
}

}  // namespace fd::freeimport::ui
