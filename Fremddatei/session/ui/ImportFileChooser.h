#pragma once
// The file chooser both import chains start with: drive list, folder list, a file list with
// multiple selection, a type filter and "als Standardordner verwenden", which remembers the
// folder as one of the host's profile strings. The DTAUS and the free-format chooser differ
// only in what their description says.
#include <QDialog>
#include <filesystem>
#include <vector>

#include "Fremddatei/session/UiPort.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace fd {

// One entry of the type list and the name pattern it shows ("*" for all files). Patterns
// match without regard to case, as the host's file system does.
struct ImportFileType {
  const char* text;
  const char* pattern;
};

// Which roots the drive list offers.
enum class DriveList {
  MountedVolumes,        // every mounted file system
  RootHomeAndRemovable,  // "/", the home folder and media mounted under /media, /mnt, /run/media
};

struct ImportFileChooserDescription {
  const char* objectName;
  const char* caption;
  const char* heading;  // bold label "Label1" above the lists; nullptr for none
  std::vector<ImportFileType> types;
  DriveList drives;
  const char* rememberedFolderKey;  // profile key, e.g. kImportPfadDta
  bool openAtParentGeometry;        // else a fixed default size
};

class ImportFileChooser : public QDialog {
  Q_OBJECT
 public:
  // Shows another folder in the folder and file lists.
  void setFolder(const std::filesystem::path& folder);
  // The folder shown, ending in "/".
  const std::filesystem::path& folder() const { return folder_; }

  // The confirmed selection: the chosen files (full paths) in list order.
  const std::vector<std::filesystem::path>& selectedFiles() const { return files_; }

 public slots:
  // Command2 (and a double click on a file): takes the selected files, remembers the folder
  // when Check1 is ticked, and closes. Without a selected file it says so and stays open.
  void confirm();

 protected:
  ImportFileChooser(const ImportFileChooserDescription& description, const std::filesystem::path& startFolder,
                    UiPort& ui, QWidget* parent);

  bool choiceConfirmed() const { return confirmed_; }

 private:
  void refreshFolders();
  void refreshFiles();
  void showDriveOf(const QString& folder);

  const ImportFileChooserDescription description_;
  UiPort& ui_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
  bool confirmed_ = false;

  QComboBox* drive1_ = nullptr;
  QListWidget* dir1_ = nullptr;
  QLabel* folderLabel_ = nullptr;
  QListWidget* file1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QCheckBox* check1_ = nullptr;
};

}  // namespace fd
