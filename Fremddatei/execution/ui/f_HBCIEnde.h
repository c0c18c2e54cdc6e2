#pragma once
// f_HBCIEnde ("HBCI Sicherheitshinweis"): after an HBCI execution, the reminder to take the
// security medium out. Its check box switches the reminder off for later runs (the
// start-up setting that suppresses it).
#include <QDialog>

#include "Fremddatei/session/RunState.h"

namespace fd::execution::ui {

class f_HBCIEnde : public QDialog {
  Q_OBJECT
 public:
  explicit f_HBCIEnde(RunState& state, QWidget* parent = nullptr);

 protected:
  void done(int result) override;

 private:
  RunState& state_;
};

}  // namespace fd::execution::ui
