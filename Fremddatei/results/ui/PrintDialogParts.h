#pragma once
// What both print dialogs share: the printer box (name, place, "&Einrichten..."), the
// copies field, the range choice and the payment formats.
#include <QString>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace fd::results {

// "Drucker" with LabelDrucker, LabelDruckerOrt and the button "&Einrichten..." (Command3),
// which opens the system's printer setup and shows the printer again.
void addPrinterBox(QDialog* dialog, QBoxLayout* layout);
void showPrinter(QWidget* dialog);

// "Exemplare" (a text field named Exemplare) and the range "Alles" (OptionB1) / "Auswahl"
// (OptionB2), showing the given copies and range.
struct RangeAndCopies {
  QLineEdit* copies;
  QRadioButton* all;
  QRadioButton* selection;
};
RangeAndCopies addRangeAndCopies(QDialog* dialog, QBoxLayout* layout, int copies, bool rangeAll);
// The copies typed, at least one.
int copiesOf(const QLineEdit* field);

// "Format": "Liste", "Kurzform", "Einzelzahlungen" (OptionF0 … OptionF2); the group's ids
// are the format numbers.
QButtonGroup* addFormatChoice(QDialog* dialog, QBoxLayout* layout, int preset);

// "&Drucken" (Command1, the default button: accepts) and "&Abbrechen" (Command2: rejects).
void addPrintButtons(QDialog* dialog, QBoxLayout* layout);

}  // namespace fd::results
