#pragma once
// The two options both import windows offer before a run: Check1 "Prüfzifferberechnung
// aktivieren" (the run state's check flag PruefungAn, which the recipient editor also reads)
// and Check2 "ausgeführte Zahlungen in die Statistik aufnehmen" (its statistics mode, kept
// until the module ends).
#include "Fremddatei/session/RunState.h"

class QBoxLayout;
class QCheckBox;

namespace fd {

struct ImportRunChecks {
  QCheckBox* check1 = nullptr;
  QCheckBox* check2 = nullptr;

  // At the start of a run: the run state takes the ticks over.
  void applyTo(RunState& state) const;
};

// Adds both check boxes below each other, ticked as the run state says.
ImportRunChecks addImportRunChecks(QBoxLayout* layout, const RunState& state);

}  // namespace fd
