/*
 * Asks for the name of the new profile. The field starts with the given text. "Weiter" keeps the
 * text only when it holds more than blanks, and "Abbrechen" empties it so that profileName() reads
 * as cancelled.
 */
#include "Fremddatei/freeimport/ui/f_Assi_Name.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

namespace fd::freeimport::ui {

f_Assi_Name::f_Assi_Name(UiPort& ui, QWidget* parent, const std::string& typed) : QDialog(parent), ui_(ui) {
  setObjectName("f_Assi_Name");
  setWindowTitle("Profil-Assistent");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Sendeprofil speichern",
             "Legen Sie hier einen aussagekräftigen Namen für Ihr erstelltes Profil fest.");
  name_field_ = new QLineEdit;
  name_field_->setObjectName("Dat_Name");
  name_field_->setText(QString::fromStdString(typed));
  layout->addWidget(name_field_);

  const QuestionButtons buttons = addQuestionButtons(layout);
  connect(buttons.weiter, &QPushButton::clicked, this, &f_Assi_Name::weiter);
  // Clearing before the reject keeps to the rule that an empty name means cancelled.
  connect(buttons.abbrechen, &QPushButton::clicked, this, [this] {
    name_.clear();
    reject();
  });
}

void f_Assi_Name::weiter() {
  // Blanks alone count as empty, but the untrimmed text is what gets stored, so any leading and
  // trailing spaces stay in the name.
  if (name_field_->text().trimmed().isEmpty()) {
    ui_.tell("'Name ist ein Pflichtfeld.", Icon::Critical, "Weiter...");
    return;
  }
  name_ = name_field_->text().toStdString();
  accept();
}

}  // namespace fd::freeimport::ui
