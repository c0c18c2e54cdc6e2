#pragma once
// The chooser of a free-format data file. The profile assistant starts with it, and the
// main window opens it before a free-format import with an existing profile.
#include <QDialog>
#include <filesystem>
#include <vector>

#include "Fremddatei/app/RunState.h"
#include "Fremddatei/app/UiPort.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace fd::freeimport::ui {

class f_openDatei : public QDialog {
  Q_OBJECT
 public:
  // Drive, folder and file lists start in startFolder, normally the remembered folder of
  // free-format files (rememberedImportFolder(kImportPfadAsci, ...)).
  f_openDatei(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent = nullptr);

  // Shows another folder in the folder and file lists.
  void setFolder(const std::filesystem::path& folder);
  // The folder shown, ending in "/".
  std::filesystem::path folder() const;

  // After the choice was made: the selected files (full paths) in list order.
  const std::vector<std::filesystem::path>& selectedFiles() const { return files_; }
  bool choiceMade() const { return choiceMade_; }

 public slots:
  // "OK": takes the selected files, remembers the folder when asked, and closes.
  void confirm();

 private:
  void refreshFolders();
  void refreshFiles();

  UiPort& ui_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
  bool choiceMade_ = false;

  QComboBox* drives_;    // Drive1
  QListWidget* dirs_;    // Dir1
  QLabel* folderLabel_;
  QListWidget* fileList_;  // File1
  QComboBox* types_;     // Combo1
  QCheckBox* asDefault_; // Check1
};

// Opens the chooser modally in the remembered folder of free-format files (the data folder
// when none is remembered). Returns the chosen files, none when the user cancelled.
std::vector<std::filesystem::path> chooseDataFiles(const RunState& state, UiPort& ui, QWidget* parent);

}  // namespace fd::freeimport::ui
