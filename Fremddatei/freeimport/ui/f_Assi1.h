#pragma once
// Step 1 of the profile assistant: the first lines of the data file, the file type
// (separated or fixed width) and the line where the records begin.
#include <QDialog>

#include "Fremddatei/freeimport/AssistantState.h"
#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

class QComboBox;
class QRadioButton;
class QTableWidget;

namespace fd::freeimport::ui {

class f_Assi1 : public QDialog {
  Q_OBJECT
 public:
  explicit f_Assi1(AssistantState& state, QWidget* parent = nullptr);

  // Fills the preview and the start-line list from the state's sample lines.
  void load();

 signals:
  void weiter();     // skip count and layout are in the state
  void abbrechen();  // "< Zurück" and "Abbrechen" both end the assistant

 private:
  AssistantState& state_;
  QTableWidget* preview_;   // Grid1
  QRadioButton* separated_; // Option1
  QRadioButton* fixed_;     // Option2
  QComboBox* startLine_;    // Combo1
  StepButtons buttons_;
};

}  // namespace fd::freeimport::ui
