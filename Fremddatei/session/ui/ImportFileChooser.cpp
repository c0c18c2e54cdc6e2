/*
 * Builds a file-choice dialog from an ImportFileChooserDescription. The folder currently shown is
 * held in folder_. Each folder change goes through setFolder, which updates the folder label, the
 * selected drive, the folder list and the file list. Changing the type combo only re-filters the
 * file list. confirm collects the selected files, remembers the folder through
 * rememberImportFolder if the checkbox is ticked, and accepts the dialog only when at least one
 * file is chosen.
 */
#include "Fremddatei/session/ui/ImportFileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "Fremddatei/session/ProfileStrings.h"

namespace fd {

namespace {

QString qt(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A trailing slash makes prefix tests compare whole folder names: the root "/media/usb/" does not
// match "/media/usb2/x".
QString withSlash(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

QStringList driveRoots(DriveList drives) {
  QStringList roots;
  if (drives == DriveList::RootHomeAndRemovable) roots << "/" << QDir::homePath();
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    // Invalid or not-ready volumes are left out in both modes.
    if (!volume.isValid() || !volume.isReady()) continue;
    // In the narrower mode only volumes under the removable-media prefixes are added after "/" and
    // the home folder.
    if (drives == DriveList::MountedVolumes || root.startsWith("/media/") || root.startsWith("/mnt/") ||
        root.startsWith("/run/media/"))
      roots << root;
  }
  // Duplicate roots are removed so that each drive appears in the list once.
  roots.removeDuplicates();
  // Only the full volume list is sorted; the other mode keeps "/" and the home folder first.
  if (drives == DriveList::MountedVolumes) roots.sort();
  return roots;
}

}  // namespace

ImportFileChooser::ImportFileChooser(const ImportFileChooserDescription& description,
                                     const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent)
    : QDialog(parent), description_(description), ui_(ui) {
  setObjectName(description_.objectName);
  setWindowTitle(description_.caption);
  auto* layout = new QVBoxLayout(this);
  if (description_.heading) {
    auto* heading = new QLabel(description_.heading);
    heading->setObjectName("Label1");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
  }

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto* fileFrame = new QGroupBox(" Dateiauswahl");
  file1_ = new QListWidget;
  file1_->setObjectName("File1");
  // Extended selection lets confirm take several files at once.
  file1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  (new QVBoxLayout(fileFrame))->addWidget(file1_);
  grid->addWidget(fileFrame, 0, 0, 2, 1);

  auto* folderFrame = new QGroupBox(" Ordner");
  auto* folderLayout = new QVBoxLayout(folderFrame);
  folderLabel_ = new QLabel;
  folderLabel_->setWordWrap(true);
  dir1_ = new QListWidget;
  dir1_->setObjectName("Dir1");
  folderLayout->addWidget(folderLabel_);
  folderLayout->addWidget(dir1_);
  grid->addWidget(folderFrame, 0, 1);

  auto* driveFrame = new QGroupBox(" Laufwerke");
  drive1_ = new QComboBox;
  drive1_->setObjectName("Drive1");
  drive1_->addItems(driveRoots(description_.drives));
  (new QVBoxLayout(driveFrame))->addWidget(drive1_);
  grid->addWidget(driveFrame, 1, 1);

  auto* typeFrame = new QGroupBox(" Dateityp");
  combo1_ = new QComboBox;
  combo1_->setObjectName("Combo1");
  for (const ImportFileType& type : description_.types) combo1_->addItem(type.text);
  (new QVBoxLayout(typeFrame))->addWidget(combo1_);
  grid->addWidget(typeFrame, 2, 0);

  check1_ = new QCheckBox("als Standardordner verwenden");
  check1_->setObjectName("Check1");
  grid->addWidget(check1_, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* command2 = new QPushButton("OK");
  command2->setObjectName("Command2");
  command2->setDefault(true);
  auto* command1 = new QPushButton("&Abbrechen");
  command1->setObjectName("Command1");
  buttons->addWidget(command2);
  buttons->addWidget(command1);
  layout->addLayout(buttons);

  connect(combo1_, &QComboBox::currentIndexChanged, this, [this] { refreshFiles(); });
  // Choosing a drive moves to that drive's root folder.
  connect(drive1_, &QComboBox::textActivated, this, [this](const QString& root) { setFolder(root.toStdString()); });
  connect(dir1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Entries are names relative to folder_. ".." is resolved here and collapsed by canonicalPath
    // in setFolder.
    setFolder(QDir(qt(folder_)).absoluteFilePath(item->text()).toStdString());
  });
  connect(file1_, &QListWidget::itemDoubleClicked, this, [this] { confirm(); });
  connect(command2, &QPushButton::clicked, this, &ImportFileChooser::confirm);
  connect(command1, &QPushButton::clicked, this, &QDialog::reject);

  // Called only after every widget exists, because setFolder fills all of the lists.
  setFolder(startFolder);
  if (parent && description_.openAtParentGeometry)
    setGeometry(parent->geometry());
  else
    resize(560, 380);
}

void ImportFileChooser::setFolder(const std::filesystem::path& folder) {
  QDir dir(qt(folder));
  // A folder that does not exist falls back to the home folder instead of showing empty lists.
  if (!dir.exists()) dir = QDir::home();
  // canonicalPath removes ".." and links: "/home/a/data/.." becomes "/home/a/". "/" stays "/".
  folder_ = std::filesystem::path(withSlash(dir.canonicalPath()).toStdString());
  folderLabel_->setText(qt(folder_));
  showDriveOf(qt(folder_));
  refreshFolders();
  refreshFiles();
}

// The "drive" of a folder is the listed root it lies under; of nested roots ("/" and a
// mounted stick) the innermost.
void ImportFileChooser::showDriveOf(const QString& folder) {
  int drive = -1;
  qsizetype driveLength = -1;
  for (int row = 0; row < drive1_->count(); ++row) {
    const QString root = withSlash(drive1_->itemText(row));
    // The longest matching root wins. For "/media/stick/x/", "/" (length 1) loses to
    // "/media/stick/" (length 13). If no root matches, the current selection stays.
    if (folder.startsWith(root) && root.size() > driveLength) {
      drive = row;
      driveLength = root.size();
    }
  }
  if (drive >= 0) drive1_->setCurrentIndex(drive);
}

void ImportFileChooser::refreshFolders() {
  dir1_->clear();
  QDir dir(qt(folder_));
  // There is no ".." entry at the file-system root.
  if (!dir.isRoot()) dir1_->addItem("..");
  dir1_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void ImportFileChooser::refreshFiles() {
  file1_->clear();
  QDir dir(qt(folder_));
  // Name filters ignore case as the host's file system does: "DTAUS*.TXT" also finds
  // "dtaus1.txt", "*.CSV" also "daten.csv".
  dir.setNameFilters({description_.types[std::max(combo1_->currentIndex(), 0)].pattern});
  file1_->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void ImportFileChooser::confirm() {
  // files_ is reset on each press, so a rejected attempt leaves nothing behind.
  files_.clear();
  for (int row = 0; row < file1_->count(); ++row)
    if (file1_->item(row)->isSelected()) files_.push_back(folder_ / file1_->item(row)->text().toStdString());
  // The dialog stays open, so the user can pick a file and press OK again.
  if (files_.empty()) {
    ui_.tell("Sie haben keine Datei ausgewählt.", Icon::Exclamation);
    return;
  }
  if (check1_->isChecked()) {
    try {
      rememberImportFolder(description_.rememberedFolderKey, folder_);
    } catch (const std::exception& error) {
      // The choice stands; only the folder is not remembered for next time.
      ui_.tell(error.what(), Icon::Exclamation);
    }
  }
  // confirmed_ is set before accept, so choiceConfirmed is true once the dialog has closed.
  confirmed_ = true;
  accept();
}

}  // namespace fd
