#pragma once
// f_Auftraggeber: the user picks the ordering account and the order kind of the payments
// about to be imported. "Weiter >" stores the choice in the run state (see
// AuftraggeberWahl.h); "Abbrechen" leaves it as it was.
#include <QDialog>
#include <optional>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/execution/AuftraggeberWahl.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace fd::execution::ui {

class f_Auftraggeber : public QDialog {
  Q_OBJECT
 public:
  f_Auftraggeber(RunState& state, UiPort& ui, QWidget* parent = nullptr);

  // "Weiter >" (Command1).
  void weiter();
  // A click on the header of grid column i.
  void sortByColumn(int column);

  QTableWidget* grid() const { return grid_; }
  QComboBox* zahlart() const { return zahlart_; }

 private:
  void reload();
  std::optional<long> selectedAufNr() const;

  RunState& state_;
  UiPort& ui_;
  AccountList accounts_;
  QTableWidget* grid_ = nullptr;
  QComboBox* zahlart_ = nullptr;
};

}  // namespace fd::execution::ui
