#pragma once
// The name of the new profile, asked when step 3 is finished.
#include <QDialog>

#include "Fremddatei/session/UiPort.h"

class QLineEdit;

namespace fd::freeimport::ui {

class f_Assi_Name : public QDialog {
  Q_OBJECT
 public:
  // typed: the name shown at the start (what was typed before the name was refused).
  explicit f_Assi_Name(UiPort& ui, QWidget* parent = nullptr, const std::string& typed = {});
  // The name typed; empty when the dialog was cancelled.
  const std::string& profileName() const { return name_; }

 public slots:
  void weiter();  // Befehl2: refuses an empty name

 private:
  UiPort& ui_;
  QLineEdit* name_field_;  // Dat_Name
  std::string name_;
};

}  // namespace fd::freeimport::ui
