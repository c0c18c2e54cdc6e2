#pragma once
// f_openDTDA: the chooser of the DTAUS files to import. The drive list shows the mounted
// file systems; several files of one folder can be chosen. "als Standardordner verwenden"
// remembers the folder as the host's profile string "ImportPfad DTA".
#include <QDialog>
#include <filesystem>
#include <vector>

#include "Fremddatei/app/UiPort.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace fd::dtaus::ui {

class f_openDTDA : public QDialog {
  Q_OBJECT
 public:
  // Starts in startFolder (the remembered DTAUS folder, or the data folder when none is
  // remembered) and at the position and size of the parent window.
  f_openDTDA(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent = nullptr);

  // Shows another folder in the folder and file lists.
  void setFolder(const std::filesystem::path& folder);
  // The folder shown, ending in "/".
  const std::filesystem::path& folder() const { return folder_; }

  // The confirmed selection: the chosen files (full paths) in list order.
  const std::vector<std::filesystem::path>& selectedFiles() const { return files_; }
  bool confirmed() const { return confirmed_; }

 public slots:
  // Command2 (and a double click on a file): takes the selected files, remembers the folder
  // when Check1 is ticked, and closes.
  void confirm();

 private:
  void refreshFolders();
  void refreshFiles();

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

}  // namespace fd::dtaus::ui
