/*
 * Asks for the fixed amount used when no column is an amount field, and for its currency when the
 * caller enables the list. weiter checks the currency, keeps the amount text and, if it was asked
 * for, the currency, then accepts. abbrechen clears both values and rejects, so a caller reading
 * them after a reject finds them empty.
 */
#include "Fremddatei/freeimport/ui/f_Assi_Betrag.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "Fremddatei/freeimport/FieldMapping.h"
#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

namespace fd::freeimport::ui {

f_Assi_Betrag::f_Assi_Betrag(bool askCurrency, UiPort& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("f_Assi_Betrag");
  setWindowTitle("Profil-Assistent");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Sie haben keine Spalte als Betragsfeld definiert.",
             "Alle Zahlungen werden mit dem nachfolgend festgelegten Wert importiert.");

  auto* form = new QFormLayout;
  amountField_ = new QLineEdit;
  // Example for the validator below: "1234,5" is accepted, "1.234,50" is refused, and an empty
  // field is also accepted.
  amountField_->setObjectName("Betrag");
  // The importers read the fixed amount in German notation: digits and a decimal comma, at
  // most 999999999,99 (the eleven digits of a DTAUS amount).
  amountField_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}(,[0-9]{0,2})?"), amountField_));
  currencyList_ = new QComboBox;
  currencyList_->setObjectName("ComboWaehrung");
  for (std::string_view currency : kOtherCurrencies) currencyList_->addItem(QString::fromUtf8(currency.data(), currency.size()));
  // When the currency is not asked for, the list is disabled and weiter leaves currency_
  // untouched.
  currencyList_->setEnabled(askCurrency);
  form->addRow("Betrag", amountField_);
  form->addRow("Währung", currencyList_);
  layout->addLayout(form);

  const QuestionButtons buttons = addQuestionButtons(layout);
  connect(buttons.weiter, &QPushButton::clicked, this, &f_Assi_Betrag::weiter);
  connect(buttons.abbrechen, &QPushButton::clicked, this, [this] {
    amount_.clear();
    currency_.clear();
    reject();
  });
}

void f_Assi_Betrag::weiter() {
  // Only an empty current text blocks the step; the dialog then stays open.
  if (currencyList_->isEnabled() && currencyList_->currentText().isEmpty()) {
    ui_.tell("'Währung ist ein Pflichtfeld.", Icon::Exclamation, "Weiter...");
    return;
  }
  if (currencyList_->isEnabled()) currency_ = currencyList_->currentText().toStdString();
  // The amount is kept exactly as typed, in German notation.
  amount_ = amountField_->text().toStdString();
  accept();
}

}  // namespace fd::freeimport::ui
