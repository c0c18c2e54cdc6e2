#pragma once
// The bank search window "Bankleitzahlen suchen": a bank found by code range or by city
// and institute group and taken over ("Übernehmen") is handed back to the window that
// opened the search.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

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

// The bank taken over: its code (eight digits) and its directory record.
struct ChosenBank {
  std::string BLZ;
  BankRecord bank;
};

class f_blz : public QDialog {
  Q_OBJECT
 public:
  f_blz(const RunState& state, const BankDirectory& directory, QWidget* parent = nullptr);
  ~f_blz() override;

  const BankSearch& search() const { return *search_; }
  // The bank taken over; nothing when the window was closed without one.
  const std::optional<ChosenBank>& chosenBank() const { return chosen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void searchByBankCode();
  void searchByCityAndGroup();
  void sortBy(int column);
  void takeOver();
  void showRows();

  const BankDirectory& directory_;
  std::optional<ChosenBank> chosen_;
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
