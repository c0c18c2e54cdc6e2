#pragma once
// Paints filled reports (ReportEngine.h) on paper or into a PDF file with Qt's text
// document: each filled page is laid out on the paper its definition names; a page longer
// than one sheet goes on over the next; every sheet gets "Seite n" at its foot.
#include <filesystem>
#include <functional>
#include <vector>

#include "Fremddatei/results/ReportEngine.h"

class QPagedPaintDevice;

namespace fd::results {

// Paints the reports one after the other, all of them copies times, onto a device whose
// painting has not begun (a QPrinter or QPdfWriter). progress(n) is called after each
// sheet. Returns the number of sheets; throws ReportError when the device cannot be
// painted on.
int paintReports(const std::vector<ExpandedReport>& reports, QPagedPaintDevice& device, int copies = 1,
                 const std::function<void(int)>& progress = {});

// The reports as one PDF file. Needs a QGuiApplication.
int writePdf(const std::vector<ExpandedReport>& reports, const std::filesystem::path& file, int copies = 1);

}  // namespace fd::results
