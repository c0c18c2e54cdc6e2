#pragma once
// f_Auftraggeber: the user picks the ordering account and the order kind of the payments
// about to be imported. "Weiter >" takes the choice (see AuftraggeberWahl.h) and closes the
// window; "Abbrechen" closes it without one.
#include <QDialog>
#include <optional>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/freeimport/AuftraggeberWahl.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace fd::freeimport::ui {

class f_Auftraggeber : public QDialog {
  Q_OBJECT
 public:
  // state: the user whose accounts are offered, the data folder, the window colour.
  f_Auftraggeber(const RunState& state, UiPort& ui, QWidget* parent = nullptr);

  // "Weiter >" (Command1).
  void weiter();
  // A click on the header of grid column i.
  void sortByColumn(int column);

  QTableWidget* grid() const { return grid_; }
  QComboBox* zahlart() const { return zahlart_; }
  // The choice "Weiter >" took; nothing while there is none.
  const std::optional<OrderingAccountChoice>& choice() const { return choice_; }

 private:
  void reload();
  std::optional<long> selectedAufNr() const;

  const RunState& state_;
  UiPort& ui_;
  AccountList accounts_;
  std::optional<OrderingAccountChoice> choice_;
  QTableWidget* grid_ = nullptr;
  QComboBox* zahlart_ = nullptr;
};

}  // namespace fd::freeimport::ui
