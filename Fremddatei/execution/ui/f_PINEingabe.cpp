/*
 * Reads a PIN and its control entry into two masked fields and hands the PIN back only as a
 * Secret. An event filter classifies each key typed into the PIN field with pinKey: it may let the
 * key through, move focus, refuse an umlaut with a message or beep. Enter in the control field
 * moves focus onward. weiter checks both entries with checkPinEntry, zero-fills the plain copies
 * it does not keep and accepts. The done override empties both fields on every close.
 * f_PIN2Eingabe is the same window with which set to 2, which changes only its object name and
 * field labels.
 */
#include "Fremddatei/execution/ui/f_PINEingabe.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Fremddatei/execution/Legitimation.h"
#include "Fremddatei/execution/ui/LegitimationWidgets.h"

namespace fd::execution::ui {

namespace {

QLineEdit* maskedField(QWidget* parent, const QString& objectName) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setEchoMode(QLineEdit::Password);
  return field;
}

// Empties a field and overwrites the text it held (the line edit keeps no other copy).
void wipe(QLineEdit* field) {
  field->setText(QString(field->text().size(), QChar('*')));
  field->clear();
}

}  // namespace

f_PIN1Eingabe::f_PIN1Eingabe(const PinRequest& request, QWidget* parent) : QDialog(parent), which_(request.which) {
  // Gives the field labels "PIN 1" or "PIN 2".
  const QString n = QString::number(which_);
  setObjectName(which_ == 1 ? "f_PIN1Eingabe" : "f_PIN2Eingabe");
  setWindowTitle("Legitimation");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  addHeading(layout, this, "PIN (Persönliche Identifikations-Nr.)",
             {"Für die gewünschte Funktion müssen Sie mit Ihrer PIN legitimieren.",
              "Geben Sie die gültige PIN ein und klicken Sie dann auf 'Weiter >'."});
  layout->addWidget(valueLabel(this, "LName", QString::fromStdString(request.name)));
  layout->addWidget(valueLabel(this, "LKontoNr", QString::fromStdString(request.kontoNr)));
  layout->addWidget(valueLabel(this, "LBank", QString::fromStdString(request.bank)));

  auto* form = new QFormLayout;
  pin1_ = maskedField(this, "PIN1");
  pin2_ = maskedField(this, "PIN2");
  form->addRow("PIN " + n, pin1_);
  form->addRow("Kontrolleingabe PIN " + n, pin2_);
  layout->addLayout(form);
  addSecurityHint(layout, this,
                  "Sicherheitshinweis: Die PIN sollte nur auf Aufforderung angegeben werden und ansonsten sicher "
                  "verwahrt bleiben.");

  auto [weiter, abbrechen] = addWeiterAbbrechen(layout, this, "cmdSysInfo");
  // Neither button is an auto-default, so Enter in a field does not trigger "Weiter >"; the event
  // filter decides what Enter does instead.
  weiter->setAutoDefault(false);
  abbrechen->setAutoDefault(false);
  connect(weiter, &QPushButton::clicked, this, &f_PIN1Eingabe::weiter);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);

  pin1_->installEventFilter(this);
  pin2_->installEventFilter(this);
}

f_PIN1Eingabe::~f_PIN1Eingabe() = default;

bool f_PIN1Eingabe::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are filtered; every other event goes to the normal handling.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // In the control field Enter moves to the next widget, and any other key is typed normally.
  if (watched == pin2_) {
    if (!enter) return false;
    focusNextChild();
    return true;
  }
  // Keys with no text, as well as Tab and Backtab, pass through so that navigation still works in
  // the PIN field.
  if (watched != pin1_ || key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
    return QDialog::eventFilter(watched, event);
  // Enter is passed as '\r' so that pinKey decides it like any other character; otherwise the
  // first code point of the typed text is classified. Only Accept returns false, which lets the
  // line edit insert the key.
  switch (pinKey(enter ? U'\r' : key->text().toUcs4().value(0))) {
    case PinKey::Accept: return false;
    case PinKey::NextField: focusNextChild(); return true;
    case PinKey::RefuseUmlaut: showNotice(this, {kPinUmlautMessage, "PIN", Severity::Information}); return true;
    case PinKey::RefuseBeep: QApplication::beep(); return true;
  }
  return false;
}

void f_PIN1Eingabe::weiter() {
  std::string pin = pin1_->text().toStdString(), control = pin2_->text().toStdString();
  const auto refusal = checkPinEntry(pin, control, which_);
  // The control copy is zero-filled at once, and the PIN copy only on refusal; on success its
  // buffer moves into the Secret.
  std::fill(control.begin(), control.end(), '\0');
  if (refusal) {
    std::fill(pin.begin(), pin.end(), '\0');
    showNotice(this, *refusal);
    return;
  }
  pin_ = Secret(std::move(pin));
  accept();
}

// Both fields are wiped whether the window was accepted or rejected.
void f_PIN1Eingabe::done(int result) {
  wipe(pin1_);
  wipe(pin2_);
  QDialog::done(result);
}

// The comma operator sets which to 2 on the by-value copy before the base constructor reads it.
f_PIN2Eingabe::f_PIN2Eingabe(PinRequest request, QWidget* parent)
    : f_PIN1Eingabe((request.which = 2, request), parent) {}

}  // namespace fd::execution::ui
