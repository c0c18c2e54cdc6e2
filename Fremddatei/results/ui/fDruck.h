#pragma once
// The progress window while reports are painted on the printer: "Druckdaten aufbereiten
// ..." with the text of the caller ("Protokoll", "Zahlungen"); Timer1 keeps the progress
// bar moving, Timer2 closes the window once the reports are out.
#include <QDialog>
#include <string>
#include <vector>

#include "Fremddatei/results/ReportEngine.h"

class QPagedPaintDevice;
class QProgressBar;
class QTimer;

namespace fd::results {

class fDruck : public QDialog {
  Q_OBJECT
 public:
  fDruck(const std::vector<ExpandedReport>& reports, QPagedPaintDevice& device, int copies, const std::string& text,
         QWidget* parent = nullptr);
  // The message of a failed print run (empty when it went through).
  const std::string& error() const { return error_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void print();

  const std::vector<ExpandedReport>& reports_;
  QPagedPaintDevice& device_;
  int copies_;
  bool started_ = false;
  std::string error_;
  QProgressBar* Panel1_;
  QTimer* Timer1_;
  QTimer* Timer2_;
};

}  // namespace fd::results
