/*
 * Reads one TAN into a masked field and hands it back only as a Secret. Name, account, order kind
 * and sum of the request are shown above the field. weiter trims the entry and checks it with
 * checkTanEntry; a refusal shows its notice and keeps the window open. The done override
 * overwrites and empties the field on every close. f_TAN2Eingabe is the same window with which set
 * to 2, which changes only its object name and label.
 */
#include "Fremddatei/execution/ui/f_TANEingabe.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Fremddatei/execution/Legitimation.h"
#include "Fremddatei/execution/ui/LegitimationWidgets.h"

namespace fd::execution::ui {

f_TAN1Eingabe::f_TAN1Eingabe(const TanRequest& request, QWidget* parent) : QDialog(parent), which_(request.which) {
  const QString n = QString::number(which_);
  setObjectName(which_ == 1 ? "f_TAN1Eingabe" : "f_TAN2Eingabe");
  setWindowTitle("Legitimation");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  addHeading(layout, this, "TAN (Transaktions-Nr.)",
             {"Zur Ausführung der Online Aktion ist die Angabe einer gültigen TAN notwendig.",
              "Geben Sie die gültige TAN ein und klicken Sie dann auf 'Weiter >'."});
  layout->addWidget(valueLabel(this, "LName", QString::fromStdString(request.name)));
  layout->addWidget(valueLabel(this, "LKontoNr", QString::fromStdString(request.kontoNr)));
  layout->addWidget(valueLabel(this, "LArt1", QString::fromStdString(request.art)));
  layout->addWidget(valueLabel(this, "LBetrag", QString::fromStdString(request.betrag)));

  auto* form = new QFormLayout;
  tanField_ = new QLineEdit(this);
  tanField_->setObjectName("TAN1");
  tanField_->setEchoMode(QLineEdit::Password);
  form->addRow("TAN " + n, tanField_);
  layout->addLayout(form);
  addSecurityHint(
      layout, this,
      "Sicherheitshinweis: Die TAN nur auf Aufforderung angeben und ansonsten sollte die TAN-Liste sicher verwahrt "
      "bleiben.");

  auto [weiter, abbrechen] = addWeiterAbbrechen(layout, this, "cmdSysInfo");
  weiter->setDefault(true);
  connect(weiter, &QPushButton::clicked, this, &f_TAN1Eingabe::weiter);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void f_TAN1Eingabe::weiter() {
  // Leading and trailing blanks are cut before the check, so "  123456 " is checked as "123456".
  std::string tan = tanField_->text().trimmed().toStdString();
  if (auto refusal = checkTanEntry(tan, which_)) {
    showNotice(this, *refusal);
    return;
  }
  tan_ = Secret(std::move(tan));
  accept();
}

// The field is overwritten with asterisks of the same length, then cleared, whether the window was
// accepted or rejected.
void f_TAN1Eingabe::done(int result) {
  tanField_->setText(QString(tanField_->text().size(), QChar('*')));
  tanField_->clear();
  QDialog::done(result);
}

// The comma operator sets which to 2 on the by-value copy before the base constructor reads it.
f_TAN2Eingabe::f_TAN2Eingabe(TanRequest request, QWidget* parent)
    : f_TAN1Eingabe((request.which = 2, request), parent) {}

}  // namespace fd::execution::ui
