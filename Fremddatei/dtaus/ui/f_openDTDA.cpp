/*
 * Sets up the generic import file chooser for DTAUS files. One constant description supplies the
 * caption, the filters, the drive list and the profile key of the remembered folder, and the
 * constructor passes it on unchanged.
 */
#include "Fremddatei/dtaus/ui/f_openDTDA.h"

#include "Fremddatei/session/ProfileStrings.h"

namespace fd::dtaus::ui {

namespace {

// The filters are offered in this order; the last one shows every file.
const ImportFileChooserDescription kDtausChooser{
    .objectName = "f_openDTDA",
    .caption = "DTAUS-Datei",
    .heading = "Fremddatei senden",
    .types = {{"DTAUS (*.TXT)", "DTAUS*.TXT"},
              {"DTAUS (*.DTA)", "DTAUS*.DTA"},
              {"DTAUS (*.DAT)", "DTAUS*.DAT"},
              {"DTAUS (*.*)", "DTAUS*.*"},
              {"Alle Dateien (*.*)", "*"}},
    .drives = DriveList::MountedVolumes,
    .rememberedFolderKey = kImportPfadDta,
    .openAtParentGeometry = true,
};

}  // namespace

f_openDTDA::f_openDTDA(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent)
    : ImportFileChooser(kDtausChooser, startFolder, ui, parent) {}

}  // namespace fd::dtaus::ui
