/*
 * A dialog that lists the send formats of the data folder and deletes the one chosen. The
 * constructor builds the widgets and fills the list through loadSendFormats. deleteChosen asks for
 * confirmation, deletes through deleteSendFormat, records success in deleted_, and refills the
 * list.
 */
#include "Fremddatei/utilities/ui/xLoeschen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Fremddatei/session/SendFormats.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/utilities/SendFormatDeletion.h"

namespace fd {

namespace {
const char* const kTitle = "Löschen...";
}

xLoeschen::xLoeschen(RunState& state, UiPort& ui, QWidget* parent) : QDialog(parent), state_(state), ui_(ui) {
  setObjectName("xLoeschen");
  setWindowTitle("Löschen");

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel("Fremddatei senden", this);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* text = new QLabel(
      "Wählen Sie aus der Liste der verfügbaren Sendeformate das gewünschte Format aus, das Sie löschen möchten,  "
      "und bestätigen Sie Ihre Auswahl mit Löschen'.",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* frame = new QGroupBox("vorhande Sendeformate", this);
  auto* frameLayout = new QVBoxLayout(frame);
  combo_ = new QComboBox(frame);
  combo_->setObjectName("Combo1");
  combo_->setMinimumWidth(360);
  frameLayout->addWidget(combo_);
  // A hidden list of the file names, filled alongside the combo box.
  files_ = new QListWidget(frame);
  files_->setObjectName("Datei1");
  files_->hide();
  layout->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  auto* remove = new QPushButton("Löschen", this);
  remove->setObjectName("Command7");
  auto* cancel = new QPushButton("Abbrechen", this);
  cancel->setObjectName("Command2");
  buttons->addStretch();
  buttons->addWidget(remove);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  applyWindowColour(this, state_.start.windowColour);

  connect(remove, &QPushButton::clicked, this, &xLoeschen::deleteChosen);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  loadSendFormats();
}

void xLoeschen::loadSendFormats() {
  combo_->clear();
  files_->clear();
  for (const auto& format : listSendFormats(state_.dataFolder())) {
    const QString fileName = QString::fromStdString(format.fileName);
    files_->addItem(fileName);
    // The combo shows the format name but carries the file name as item data and tooltip; deletion
    // uses the data, not the text.
    combo_->addItem(QString::fromStdString(format.name), fileName);
    combo_->setItemData(combo_->count() - 1, fileName, Qt::ToolTipRole);
  }
  // No entry is preselected, so deleteChosen catches a delete without a choice.
  combo_->setCurrentIndex(-1);
}

void xLoeschen::deleteChosen() {
  if (combo_->currentIndex() < 0) {
    ui_.tell("Sie haben kein Sendeformat markiert!", Icon::Information, kTitle);
    combo_->showPopup();
    return;
  }
  if (!ui_.confirm("Wollen Sie das markierte Sendeformat wirklich löschen?", kTitle)) return;

  // Read before the reload below clears the combo.
  const std::string fileName = combo_->currentData().toString().toStdString();
  try {
    utilities::deleteSendFormat(state_.dataFolder(), fileName);
    // Only set after a successful delete; a refused or failed delete leaves it as it was.
    deleted_ = true;
  } catch (const std::exception& e) {
    // DeletionRefused and filesystem errors are shown in the same message box.
    ui_.tell(std::string("Das Sendeformat kann nicht gelöscht werden:\n") + e.what(), Icon::Critical, kTitle);
  }
  // reload in any case: the list shows what the folder holds now
  loadSendFormats();
  // The list opens again for the next choice.
  combo_->showPopup();
}

}  // namespace fd
