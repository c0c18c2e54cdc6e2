#include "Fremddatei/freeimport/ui/f_openDatei.h"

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

#include "Fremddatei/app/ProfileStrings.h"

namespace fd::freeimport::ui {

namespace {

// The type list and the file pattern of each entry.
struct FileType {
  const char* text;
  const char* suffix;  // empty: all files
};
constexpr FileType kFileTypes[] = {
    {"ASCII (*.ASC)", "asc"}, {"Text (*.TXT)", "txt"}, {"Excel (*.CSV)", "csv"}, {"Alle Dateien (*.*)", ""}};

// The roots a user can pick as "drive": the file system root, the home folder and mounted
// removable media.
QStringList driveRoots() {
  QStringList roots{"/", QDir::homePath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    if (volume.isValid() && volume.isReady() &&
        (root.startsWith("/media/") || root.startsWith("/mnt/") || root.startsWith("/run/media/")))
      roots << root;
  }
  roots.removeDuplicates();
  return roots;
}

QString withSlash(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

}  // namespace

f_openDatei::f_openDatei(const std::filesystem::path& startFolder, UiPort& ui, QWidget* parent)
    : QDialog(parent), ui_(ui) {
  setObjectName("f_openDatei");
  setWindowTitle("Fremddatei senden");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  auto* fileFrame = new QGroupBox(" Dateiauswahl");
  fileList_ = new QListWidget;
  fileList_->setObjectName("File1");
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  (new QVBoxLayout(fileFrame))->addWidget(fileList_);
  grid->addWidget(fileFrame, 0, 0, 2, 1);

  auto* folderFrame = new QGroupBox(" Ordner");
  auto* folderLayout = new QVBoxLayout(folderFrame);
  folderLabel_ = new QLabel;
  folderLabel_->setWordWrap(true);
  dirs_ = new QListWidget;
  dirs_->setObjectName("Dir1");
  folderLayout->addWidget(folderLabel_);
  folderLayout->addWidget(dirs_);
  grid->addWidget(folderFrame, 0, 1);

  auto* driveFrame = new QGroupBox(" Laufwerke");
  drives_ = new QComboBox;
  drives_->setObjectName("Drive1");
  drives_->addItems(driveRoots());
  (new QVBoxLayout(driveFrame))->addWidget(drives_);
  grid->addWidget(driveFrame, 1, 1);

  auto* typeFrame = new QGroupBox(" Dateityp");
  types_ = new QComboBox;
  types_->setObjectName("Combo1");
  for (const FileType& type : kFileTypes) types_->addItem(type.text);
  (new QVBoxLayout(typeFrame))->addWidget(types_);
  grid->addWidget(typeFrame, 2, 0);

  asDefault_ = new QCheckBox("als Standardordner verwenden");
  asDefault_->setObjectName("Check1");
  grid->addWidget(asDefault_, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK");
  ok->setObjectName("Command2");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Abbrechen");
  cancel->setObjectName("Command1");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(types_, &QComboBox::currentIndexChanged, this, [this] { refreshFiles(); });
  connect(drives_, &QComboBox::textActivated, this, [this](const QString& root) { setFolder(root.toStdString()); });
  connect(dirs_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    setFolder(QDir(QString::fromStdString(folder_.string())).absoluteFilePath(item->text()).toStdString());
  });
  connect(fileList_, &QListWidget::itemDoubleClicked, this, [this] { confirm(); });
  connect(ok, &QPushButton::clicked, this, &f_openDatei::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  setFolder(startFolder);
  resize(560, 380);
}

void f_openDatei::setFolder(const std::filesystem::path& folder) {
  QDir dir(QString::fromStdString(folder.string()));
  if (!dir.exists()) dir = QDir::home();
  folder_ = std::filesystem::path(withSlash(dir.canonicalPath()).toStdString());
  folderLabel_->setText(QString::fromStdString(folder_.string()));
  refreshFolders();
  refreshFiles();
}

std::filesystem::path f_openDatei::folder() const { return folder_; }

void f_openDatei::refreshFolders() {
  dirs_->clear();
  QDir dir(QString::fromStdString(folder_.string()));
  if (!dir.isRoot()) dirs_->addItem("..");
  dirs_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void f_openDatei::refreshFiles() {
  fileList_->clear();
  const QString suffix = kFileTypes[std::max(types_->currentIndex(), 0)].suffix;
  QDir dir(QString::fromStdString(folder_.string()));
  // The host's file system ignores case: "*.CSV" also finds "daten.csv".
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (suffix.isEmpty() || file.suffix().compare(suffix, Qt::CaseInsensitive) == 0) fileList_->addItem(file.fileName());
}

void f_openDatei::confirm() {
  files_.clear();
  for (int row = 0; row < fileList_->count(); ++row)
    if (fileList_->item(row)->isSelected()) files_.push_back(folder_ / fileList_->item(row)->text().toStdString());
  if (files_.empty()) {
    ui_.tell("Sie haben keine Datei ausgewählt.", Icon::Exclamation);
    return;
  }
  if (asDefault_->isChecked()) {
    try {
      rememberImportFolder(kImportPfadAsci, folder_);
    } catch (const std::exception& error) {
      // The choice stands; only the folder is not remembered for next time.
      ui_.tell(error.what(), Icon::Exclamation);
    }
  }
  choiceMade_ = true;
  accept();
}

std::vector<std::filesystem::path> chooseDataFiles(const RunState& state, UiPort& ui, QWidget* parent) {
  f_openDatei chooser(rememberedImportFolder(kImportPfadAsci, state.dataFolder()), ui, parent);
  chooser.exec();
  return chooser.choiceMade() ? chooser.selectedFiles() : std::vector<std::filesystem::path>{};
}

}  // namespace fd::freeimport::ui
