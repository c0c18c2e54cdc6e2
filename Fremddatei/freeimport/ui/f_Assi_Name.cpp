#include "Fremddatei/freeimport/ui/f_Assi_Name.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

namespace fd::freeimport::ui {

f_Assi_Name::f_Assi_Name(UiPort& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("f_Assi_Name");
  setWindowTitle("Profil-Assistent");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Sendeprofil speichern",
             "Legen Sie hier einen aussagekräftigen Namen für Ihr erstelltes Profil fest.");
  name_field_ = new QLineEdit;
  name_field_->setObjectName("Dat_Name");
  layout->addWidget(name_field_);

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* next = new QPushButton("&Weiter >");
  next->setObjectName("Befehl2");
  next->setDefault(true);
  auto* cancel = new QPushButton("&Abbrechen");
  cancel->setObjectName("Befehl1");
  row->addWidget(next);
  row->addWidget(cancel);
  layout->addLayout(row);

  connect(next, &QPushButton::clicked, this, &f_Assi_Name::weiter);
  connect(cancel, &QPushButton::clicked, this, [this] {
    name_.clear();
    reject();
  });
}

void f_Assi_Name::weiter() {
  if (name_field_->text().trimmed().isEmpty()) {
    ui_.tell("'Name ist ein Pflichtfeld.", Icon::Critical, "Weiter...");
    return;
  }
  name_ = name_field_->text().toStdString();
  accept();
}

}  // namespace fd::freeimport::ui
