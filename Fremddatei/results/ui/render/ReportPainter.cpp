/*
 * Each HTML page of the filled reports is laid out with a QTextDocument sized to the printable
 * area minus a footer band and then painted. A page taller than that body is spread over the
 * following sheets by translating and clipping the same layout. Every sheet gets "Seite n",
 * counted per report and restarting for each copy. writePdf sets up a 300 dpi QPdfWriter around
 * paintReports and turns a device failure into a message that names the file.
 */
#include "Fremddatei/results/ui/render/ReportPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace fd::results {

namespace {

QPageLayout pageLayoutOf(const ExpandedReport& report) {
  // The paper is A5 only when the text is exactly "A5", and A4 otherwise; the margins are 15 mm
  // left and right and 12 mm top and bottom.
  return QPageLayout(QPageSize(report.paper == "A5" ? QPageSize::A5 : QPageSize::A4),
                     report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                     QPageLayout::Millimeter);
}

const QFont& reportFont() {
  // One static font serves as both the body's default and the footer's font.
  static const QFont font("DejaVu Sans", 9);
  return font;
}

}  // namespace

int paintReports(const std::vector<ExpandedReport>& reports, QPagedPaintDevice& device, int copies,
                 const std::function<void(int)>& progress) {
  // With no reports, painting is never begun and 0 sheets are returned.
  if (reports.empty()) return 0;
  // The first report's layout is set before begin(), so that it applies to the very first sheet.
  device.setPageLayout(pageLayoutOf(reports.front()));
  QPainter painter;
  if (!painter.begin(&device)) throw ReportError("Der Drucker oder die Ausgabedatei kann nicht beschrieben werden.");
  int sheets = 0;
  bool firstSheet = true;
  // Copies below 1 count as 1; each copy repeats the whole sequence, so 2 copies of reports of 3
  // and 1 sheets give A,B,A,B, which is 8 sheets.
  for (int copy = 0; copy < std::max(copies, 1); ++copy) {
    for (const ExpandedReport& report : reports) {
      // the paper may change between reports; it takes effect with the next sheet (a
      // printer keeps the paper of its first sheet)
      if (!firstSheet && !device.pageLayout().isEquivalentTo(pageLayoutOf(report))) device.setPageLayout(pageLayoutOf(report));
      int sheetOfReport = 0;
      for (const std::string& html : report.pages) {
        // Every HTML page starts on a fresh sheet, except the first one of all.
        if (!firstSheet) device.newPage();
        const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
        // 0.35 inch of device pixels is taken off the bottom of the printable area for the footer.
        const qreal footer = device.logicalDpiY() * 0.35;  // about 9 mm for the page number
        const QSizeF body(area.width(), area.height() - footer);
        QTextDocument document;
        // The layout uses the device's metrics so that the text measures the same as on output.
        document.documentLayout()->setPaintDevice(&device);
        document.setDefaultFont(reportFont());
        document.setDocumentMargin(0);
        document.setPageSize(body);
        document.setHtml(QString::fromStdString(html));
        // The page count follows from the body height: a page twice the body's height gives 2
        // parts.
        const int parts = document.pageCount();
        for (int part = 0; part < parts; ++part) {
          if (part > 0) device.newPage();
          firstSheet = false;
          painter.save();
          // Shifting up by part times the body height and clipping to that slice shows only that
          // part; part 1 of a 3000-pixel body shows document y 3000 to 6000.
          painter.translate(0, -part * body.height());
          QAbstractTextDocumentLayout::PaintContext context;
          context.clip = QRectF(0, part * body.height(), body.width(), body.height());
          painter.setClipRect(context.clip);
          document.documentLayout()->draw(&painter, context);
          // Restoring removes the translation and the clip before the footer is drawn in sheet
          // coordinates.
          painter.restore();
          painter.setFont(reportFont());
          painter.drawText(QRectF(0, area.height() - footer, area.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("Seite %1").arg(++sheetOfReport));
          ++sheets;
          // progress receives the running total across all reports and copies.
          if (progress) progress(sheets);
        }
      }
    }
  }
  painter.end();
  return sheets;
}

int writePdf(const std::vector<ExpandedReport>& reports, const std::filesystem::path& file, int copies) {
  QPdfWriter writer(QString::fromStdString(file.string()));
  writer.setCreator(QStringLiteral("Fremddatei senden"));
  writer.setResolution(300);
  if (!reports.empty()) writer.setTitle(QString::fromStdString(reports.front().title));
  try {
    return paintReports(reports, writer, copies);
  } catch (const ReportError&) {
    throw ReportError("Die PDF-Datei \"" + file.string() + "\" kann nicht geschrieben werden.");
  }
}

}  // namespace fd::results
