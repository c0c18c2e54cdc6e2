#pragma once
// Step 2 of the profile assistant for fixed-width files: column boundaries on a ruler.
#include <QDialog>

#include "Fremddatei/freeimport/AssistantState.h"
#include "Fremddatei/freeimport/ColumnRuler.h"
#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

class QLabel;
class QScrollBar;

namespace fd::freeimport::ui {

class RulerView;

class f_Assi2 : public QDialog {
  Q_OBJECT
 public:
  explicit f_Assi2(AssistantState& state, QWidget* parent = nullptr);

  // Shows the record lines of the sample; the boundaries set so far stay.
  void load();

  ColumnRuler& ruler() { return ruler_; }
  RulerView* rulerView() const { return view_; }

 signals:
  void weiter();  // the sorted boundary list is in the state
  void zurueck();
  void abbrechen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateScrollRange();

  AssistantState& state_;
  ColumnRuler ruler_;
  RulerView* view_;         // Bild2: ruler, sample lines, boundary lines and markers
  QScrollBar* scrollBar_;   // HBildlauf1
  QLabel* position_;        // Bezeichnung7
  int longest_ = 0;
};

}  // namespace fd::freeimport::ui
