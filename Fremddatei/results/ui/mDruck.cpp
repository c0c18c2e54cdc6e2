/*
 * Printing for the windows goes through one static QPrinter that setUpPrinter, printerLabel and
 * Drucken all share, so a printer chosen in the setup dialog stays in use for later print runs of
 * the process. Drucken either opens a preview whose paint handler calls paintReports, or prints on
 * the native printer, or, when no printer is installed, into a PDF file named through the
 * replaceable chooser. The real painting runs inside the fDruck progress window, and its error
 * text decides the result. Every error is shown as a critical message over the calling window.
 */
#include "Fremddatei/results/ui/mDruck.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>

#include "Fremddatei/session/FileUtilities.h"
#include "Fremddatei/results/ui/render/ReportPainter.h"
#include "Fremddatei/results/ui/fDruck.h"

namespace fd::results {

namespace {

// A function-local static, created on first use, so that setPdfFileChooser can replace it for the
// rest of the process; the default asks with a save dialog and returns nullopt when the dialog
// gives no file name.
PdfFileChooser& pdfChooser() {
  static PdfFileChooser chooser = [](QWidget* parent) -> std::optional<std::filesystem::path> {
    const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF-Datei speichern"), QString(),
                                                      QStringLiteral("PDF-Dateien (*.pdf)"));
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
  };
  return chooser;
}

// A printer counts as installed when Qt lists at least one printer name.
bool printerInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

void showError(QWidget* parent, const std::string& text) {
  QMessageBox::critical(parent, QStringLiteral("Fremddatei senden ..."), QString::fromStdString(text));
}

}  // namespace

// Copies and output format are set again on each Drucken call, while the printer choice carries
// over from one call to the next.
QPrinter& currentPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

// Without any printer the system dialog is skipped and false is returned after the notice, because
// Drucken then writes a PDF file.
bool setUpPrinter(QWidget* parent) {
  if (!printerInstalled()) {
    QMessageBox::information(parent, QStringLiteral("Fremddatei senden ..."),
                             QStringLiteral("Es ist kein Drucker eingerichtet. Gedruckt wird in eine PDF-Datei."));
    return false;
  }
  QPrintDialog dialog(&currentPrinter(), parent);
  dialog.setWindowTitle(QStringLiteral("Drucker einrichten"));
  return dialog.exec() == QDialog::Accepted;
}

PrinterLabel printerLabel() {
  PrinterLabel label;
  const DefaultPrinter profile = readDefaultPrinter();
  // The profile's default printer wins, with its location; otherwise the current printer's name
  // without a location, otherwise the struct's "kein Drucker".
  if (!profile.name.empty()) return {profile.name, profile.location};
  if (printerInstalled() && !currentPrinter().printerName().isEmpty())
    label.name = currentPrinter().printerName().toStdString();
  return label;
}

void setPdfFileChooser(PdfFileChooser chooser) { pdfChooser() = std::move(chooser); }

bool Drucken(QWidget* Fenster, const std::vector<ExpandedReport>& reports, const std::string& Text, bool Vorschau,
             int Exemplare) {
  // With no reports there is no dialog at all, and the result is false.
  if (reports.empty()) return false;
  QPrinter& printer = currentPrinter();
  printer.setCopyCount(1);  // the copies are painted one after the other, the same on every printer
  if (Vorschau) {
    QPrintPreviewDialog preview(&printer, Fenster);
    preview.setObjectName("Vorschau");
    preview.setWindowTitle(QString::fromStdString(reports.front().title));
    // Qt calls this handler whenever the preview needs painting; the references stay valid because
    // preview.exec() blocks, and exceptions are caught here so they do not leave the signal
    // handler.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
      try {
        paintReports(reports, *target, Exemplare);
      } catch (const std::exception& e) {
        showError(Fenster, e.what());
      }
    });
    preview.exec();
    // The preview counts as printed, whatever the person does in it.
    return true;
  }
  if (printerInstalled()) {
    // The format is set on every call because an earlier PDF run leaves the shared printer in
    // PdfFormat.
    printer.setOutputFormat(QPrinter::NativeFormat);
  } else {
    const auto file = pdfChooser()(Fenster);
    // Cancelling the file choice prints nothing and returns false.
    if (!file) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file->string()));
  }
  fDruck progress(reports, printer, Exemplare, Text, Fenster);
  progress.exec();
  // fDruck reports failure only through a non-empty error() text.
  if (!progress.error().empty()) {
    showError(Fenster, progress.error());
    return false;
  }
  return true;
}

}  // namespace fd::results
