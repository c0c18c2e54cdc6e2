#pragma once
// f_TAN1Eingabe / f_TAN2Eingabe ("Legitimation"): a TAN typed from the paper list, for the
// order class and sum shown. "Weiter >" refuses a TAN shorter than six characters. The TAN
// leaves the window only as a Secret.
#include <QDialog>
#include <optional>

#include "Fremddatei/execution/ExecutionChannel.h"

class QLineEdit;

namespace fd::execution::ui {

class f_TAN1Eingabe : public QDialog {
  Q_OBJECT
 public:
  explicit f_TAN1Eingabe(const TanRequest& request, QWidget* parent = nullptr);

  // Command1 "&Weiter >".
  void weiter();
  std::optional<Secret> takeTan() { return std::exchange(tan_, std::nullopt); }

 protected:
  void done(int result) override;

 private:
  int which_;
  QLineEdit* tanField_ = nullptr;
  std::optional<Secret> tan_;
};

// The same window for the second TAN some banks ask for.
class f_TAN2Eingabe : public f_TAN1Eingabe {
  Q_OBJECT
 public:
  explicit f_TAN2Eingabe(TanRequest request, QWidget* parent = nullptr);
};

}  // namespace fd::execution::ui
