#pragma once
// Pieces every window of the profile assistant shows alike.
#include <QFont>
#include <QString>

#include "Fremddatei/freeimport/AssistantSamples.h"

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace fd::freeimport::ui {

// The fixed-pitch font of the sample lines: "Courier New" where it is installed, else the
// system's fixed-pitch font, so that one character is one column on the ruler.
QFont sampleFont();

// The row of the step buttons "< &Zurück" (Command1), "&Weiter >" (Befehl2) and
// "&Abbrechen" (Befehl1), added to the bottom of a step window.
struct StepButtons {
  QPushButton* zurueck = nullptr;
  QPushButton* weiter = nullptr;
  QPushButton* abbrechen = nullptr;
};
StepButtons addStepButtons(QWidget* window, QBoxLayout* layout);

// The row "&Weiter >" (Befehl2, the default button) and "&Abbrechen" (Befehl1) of the
// assistant's question dialogs, which have no step to go back to.
struct QuestionButtons {
  QPushButton* weiter = nullptr;
  QPushButton* abbrechen = nullptr;
};
QuestionButtons addQuestionButtons(QBoxLayout* layout);

// The bold heading and the explaining text at the top of a step window.
void addHeading(QBoxLayout* layout, const QString& heading, const QString& text);

// Shows the sample split into fields: one grid column per field, headed 1, 2, 3 ...; fields
// beyond the given column count are left out.
void showSampleColumns(QTableWidget* grid, const SampleTable& table, int columns);

}  // namespace fd::freeimport::ui
