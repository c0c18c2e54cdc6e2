#pragma once
// f_Kontakte ("HBCI-Kontakte"): an ordering account that several HBCI contacts reach; the
// person picks the contact that executes its orders.
#include <QDialog>
#include <optional>

#include "Fremddatei/execution/mZahlungenAus.h"

class QTableWidget;

namespace fd::execution::ui {

class f_Kontakte : public QDialog {
  Q_OBJECT
 public:
  explicit f_Kontakte(const ContactChoice& choice, QWidget* parent = nullptr);

  // Command1 "&Weiter >": takes the selected contact; without a selection it says so.
  void weiter();
  // The index of the chosen contact once the window was accepted.
  std::optional<std::size_t> chosen() const { return chosen_; }

 private:
  QTableWidget* grid_ = nullptr;
  std::optional<std::size_t> chosen_;
};

}  // namespace fd::execution::ui
