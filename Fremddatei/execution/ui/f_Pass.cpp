/*
 * Asks the person to insert the chip card for the contact shown read-only. "Weiter >" accepts
 * without any check and "Abbrechen" rejects, so the result code is the only answer the caller
 * gets.
 */
#include "Fremddatei/execution/ui/f_Pass.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Fremddatei/execution/ui/LegitimationWidgets.h"

namespace fd::execution::ui {

f_Pass::f_Pass(std::string_view contact, QWidget* parent) : QDialog(parent) {
  setObjectName("f_Pass");
  setWindowTitle("HBCI Legitimation");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  addHeading(layout, this, "HBCI Schlüsseldiskette",
             {"Die gewünschte Funktion müssen Sie mit Ihrer HBCI Chipkarte legitimieren.",
              "Legen Sie jetzt die Chipkarte für den angegeben Homebanking Kontakt ein."});
  auto* form = new QFormLayout;
  // A string_view need not end in a null character, so both pointer and size are passed.
  auto* contacts = new QLineEdit(QString::fromUtf8(contact.data(), static_cast<int>(contact.size())), this);
  contacts->setObjectName("txtContacts");
  contacts->setReadOnly(true);
  form->addRow("HBCI Kontakt", contacts);
  layout->addLayout(form);
  addSecurityHint(
      layout, this,
      "Sicherheitshinweis: Die Schlüsseldiskette sollte nur auf Aufforderung eingeelgt werden und ansonsten sicher "
      "verwahrt bleiben.");

  auto [weiter, abbrechen] = addWeiterAbbrechen(layout, this, "Command2");
  weiter->setDefault(true);
  connect(weiter, &QPushButton::clicked, this, &QDialog::accept);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace fd::execution::ui
