#pragma once
// The fixed amount of every payment, asked when no column carries the amount.
#include <QDialog>

#include "Fremddatei/session/UiPort.h"

class QComboBox;
class QLineEdit;

namespace fd::freeimport::ui {

class f_Assi_Betrag : public QDialog {
  Q_OBJECT
 public:
  // askCurrency: no column carries the currency, so the currency list is enabled.
  f_Assi_Betrag(bool askCurrency, UiPort& ui, QWidget* parent = nullptr);
  // The amount in German notation (e.g. "12,50") and the currency; empty when cancelled.
  const std::string& amount() const { return amount_; }
  const std::string& currency() const { return currency_; }

 public slots:
  void weiter();  // Befehl2

 private:
  UiPort& ui_;
  QLineEdit* amountField_;     // Betrag
  QComboBox* currencyList_;    // ComboWaehrung
  std::string amount_, currency_;
};

}  // namespace fd::freeimport::ui
