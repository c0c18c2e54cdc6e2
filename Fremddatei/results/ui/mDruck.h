#pragma once
// The print driver of the windows (mDruck.Drucken): filled reports go to the screen (a
// preview) or to the printer chosen for this run, with a progress window (fDruck) while
// they are painted. Without any printer installed, the reports are offered as a PDF file.
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/results/ReportEngine.h"

class QWidget;

namespace fd::results {

// The printer of this run: the system's default at first, then whatever "&Einrichten..."
// chose.
QPrinter& currentPrinter();
// The system's printer dialog over the current printer; true when the person accepted.
bool setUpPrinter(QWidget* parent);
// "Name" and "Ort" of the printer the dialogs show: the profile's default printer, else the
// current printer; "kein Drucker" when there is none.
struct PrinterLabel {
  std::string name = "kein Drucker", location;
};
PrinterLabel printerLabel();

// Asks for the PDF file when no printer is installed (the person may cancel: nullopt).
// Tests replace it.
using PdfFileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;
void setPdfFileChooser(PdfFileChooser chooser);

// Drucken(Fenster, Text, Vorschau, Exemplare): the preview shows the reports on screen; else
// fDruck paints them on the current printer (or into the PDF file). Errors are shown as
// messages over the window. Returns false when nothing was printed.
bool Drucken(QWidget* Fenster, const std::vector<ExpandedReport>& reports, const std::string& Text, bool Vorschau,
             int Exemplare);

}  // namespace fd::results
