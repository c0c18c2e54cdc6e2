#pragma once
// The bank search window "Bankleitzahlen suchen": a bank found by code range or by city
// and institute group, taken over into the run state (selection flag, selected code and
// the current-bank record).
#include <QDialog>
#include <memory>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/BankSearch.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace fd::validation {

class BankRowsModel;

class f_blz : public QDialog {
  Q_OBJECT
 public:
  f_blz(RunState& state, const BankDirectory& directory, QWidget* parent = nullptr);
  ~f_blz() override;

  const BankSearch& search() const { return *search_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void searchByBankCode();
  void searchByCityAndGroup();
  void sortBy(int column);
  void takeOver();
  void showRows();

  RunState& state_;
  const BankDirectory& directory_;
  std::unique_ptr<store::Database> db_;
  std::unique_ptr<BankSearch> search_;
  BankRowsModel* model_;

  QLineEdit* BLZ_;
  QLineEdit* Ort_;
  QComboBox* Combo1_;
  QTableView* Grid1_;
  QPushButton* Command1_;
  QPushButton* Command2_;
  QLabel* Label5_;
};

}  // namespace fd::validation
