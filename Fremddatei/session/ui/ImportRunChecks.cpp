/*
 * Builds the two run-option check boxes, ticked from the run state, below each other in the given
 * layout; applyTo later writes their ticks back into the same two RunState fields.
 */
#include "Fremddatei/session/ui/ImportRunChecks.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace fd {

// Reads the boxes that addImportRunChecks created, so it must only be called on a value that
// function returned.
void ImportRunChecks::applyTo(RunState& state) const {
  state.PruefungAn = check1->isChecked();
  state.statisticsMode = check2->isChecked();
}

ImportRunChecks addImportRunChecks(QBoxLayout* layout, const RunState& state) {
  ImportRunChecks checks;
  checks.check1 = new QCheckBox("Prüfzifferberechnung aktivieren");
  checks.check1->setObjectName("Check1");
  checks.check1->setChecked(state.PruefungAn);
  checks.check2 = new QCheckBox("ausgeführte Zahlungen in die Statistik aufnehmen");
  checks.check2->setObjectName("Check2");
  checks.check2->setChecked(state.statisticsMode);
  layout->addWidget(checks.check1);
  layout->addWidget(checks.check2);
  return checks;
}

}  // namespace fd
