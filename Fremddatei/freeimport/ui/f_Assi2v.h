#pragma once
// Step 2 of the profile assistant for separated files: separator and text qualifier, with
// the sample split as the importer will split it.
#include <QDialog>

#include "Fremddatei/freeimport/AssistantState.h"
#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

class QComboBox;
class QTableWidget;

namespace fd::freeimport::ui {

class f_Assi2v : public QDialog {
  Q_OBJECT
 public:
  explicit f_Assi2v(AssistantState& state, QWidget* parent = nullptr);

  // Rebuilds the preview from the sample and the two lists.
  void load();

 signals:
  void weiter();  // separator, qualifier and column count are in the state
  void zurueck();
  void abbrechen();

 private:
  AssistantState& state_;
  QComboBox* separator_;  // Kombi2
  QComboBox* qualifier_;  // Kombi1
  QTableWidget* preview_; // SGrid1
  int lastColumnIndex_ = 0;
};

}  // namespace fd::freeimport::ui
