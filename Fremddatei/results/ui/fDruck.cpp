/*
 * Paints already expanded reports onto a paged device while a progress window is shown. Printing
 * starts once after the first show. Timer1 and the paintReports callback both move the bar, and
 * Timer2 accepts the dialog 300 ms after painting ends, whether or not it failed.
 */
#include "Fremddatei/results/ui/fDruck.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Fremddatei/results/ui/render/ReportPainter.h"

namespace fd::results {

fDruck::fDruck(const std::vector<ExpandedReport>& reports, QPagedPaintDevice& device, int copies,
               const std::string& text, QWidget* parent)
    : QDialog(parent), reports_(reports), device_(device), copies_(copies) {
  setObjectName("fDruck");
  setWindowTitle(QStringLiteral("Drucken"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Druckdaten aufbereiten ..."), this));
  auto* what = new QLabel(QString::fromStdString(text), this);
  what->setObjectName("Label2");
  layout->addWidget(what);
  Panel1_ = new QProgressBar(this);
  Panel1_->setObjectName("Panel1");
  // The bar counts 0 to 20 and then wraps to 0; it shows activity, not real progress.
  Panel1_->setRange(0, 20);
  Panel1_->setTextVisible(false);
  layout->addWidget(Panel1_);
  setMinimumWidth(320);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(100);
  connect(Timer1_, &QTimer::timeout, this,
          [this] { Panel1_->setValue(Panel1_->value() >= Panel1_->maximum() ? 0 : Panel1_->value() + 1); });
  Timer2_ = new QTimer(this);
  Timer2_->setObjectName("Timer2");
  Timer2_->setSingleShot(true);
  Timer2_->setInterval(300);
  connect(Timer2_, &QTimer::timeout, this, &QDialog::accept);
}

void fDruck::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // started_ keeps a second show from printing the reports again.
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, &fDruck::print);  // once the window is on screen
}

void fDruck::print() {
  Timer1_->start();
  try {
    paintReports(reports_, device_, copies_, [this](int) {
      Panel1_->setValue(Panel1_->value() >= Panel1_->maximum() ? 0 : Panel1_->value() + 1);
      // Processing events lets the bar repaint while painting goes on; user input is excluded so
      // the dialog cannot be used in the middle of a run.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (const std::exception& e) {
    // The error is kept for error() instead of escaping, so the timers still stop and the window
    // still closes.
    error_ = e.what();
  }
  Timer1_->stop();
  Timer2_->start();
}

}  // namespace fd::results
