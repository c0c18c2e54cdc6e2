// Pictures of the result overview and of a printed payment list for the documentation.
// Runs only when FD_SCREENSHOT_DIR names the folder for the PNG files, e.g. under a
// virtual screen:
//   FD_SCREENSHOT_DIR=docs/screenshots QT_QPA_PLATFORM=xcb xvfb-run -a test_results_ui --gtest_filter='ErgebnisScreenshots.*'
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTest>
#include <cstdlib>

#include "Fremddatei/results/mDruck.h"
#include "Fremddatei/results/ui/render/ReportPainter.h"
#include "Fremddatei/results/ui/f_Ergebnis.h"
#include "tests/results/ResultsFixture.h"

namespace fd::results {
namespace {

using ErgebnisScreenshots = test::ResultsFixture;

TEST_F(ErgebnisScreenshots, WindowAndPaymentList) {
  const char* target = std::getenv("FD_SCREENSHOT_DIR");
  if (!target) GTEST_SKIP() << "FD_SCREENSHOT_DIR not set";
  const std::filesystem::path out = std::filesystem::absolute(target);
  std::filesystem::create_directories(out);
  addStandardRun();

  RunState state;
  state.store = data.config();
  state.start.windowColour = 16775144;
  state.statisticsMode = true;
  {
    f_Ergebnis window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    window.findChild<QTableWidget*>("Grid2")->setCurrentCell(1, 0);
    window.findChild<QTableWidget*>("Grid2")->setCurrentCell(0, 0);
    QTest::qWait(50);
    ASSERT_TRUE(window.grab().save(QString::fromStdString((out / "result-window.png").string()), "PNG"));
  }

  PaymentPrintOptions options;
  options.sortEntry = 1;
  options.clerkNote = true;
  options.user = "Anna";
  const auto pdf = data.path() / "liste.pdf";
  writePdf(expandPaymentReports(data.config(), loadSendJobs(data.config()), options), pdf);
  const std::string page = (out / "payment-list").string();
  ASSERT_EQ(std::system(("pdftoppm -png -r 70 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + page + "'").c_str()), 0);
}

}  // namespace
}  // namespace fd::results
