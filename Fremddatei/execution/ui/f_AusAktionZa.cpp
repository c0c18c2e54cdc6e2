/*
 * Runs one execution while the window is shown. start launches runExecution on a jthread with
 * port_, which feeds status lines and progress to the lambdas set in the constructor and carries
 * questions to this window's thread. When the driver returns, the worker queues finish and then
 * sets workerEnded_; finish stores the outcome, shows any escaped exception and closes the window
 * unless told not to. While running_ is set, the button, Escape and closing the window only ask
 * the run to stop.
 */
#include "Fremddatei/execution/ui/f_AusAktionZa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>

#include "Fremddatei/execution/ui/LegitimationWidgets.h"

namespace fd::execution::ui {

f_AusAktionZa::f_AusAktionZa(DriverRequest request, const ChannelRegistry& channels, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), channels_(channels), port_(this) {
  setObjectName("f_AusAktionZa");
  setWindowTitle("Ausführen");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  addHeading(layout, this, "Fremddatei senden", {});
  auto* label1 = valueLabel(this, "Label1", "Verarbeitung...");
  layout->addWidget(label1);
  label9_ = valueLabel(this, "Label9", "");
  label9_->setWordWrap(true);
  layout->addWidget(label9_);
  panel_ = new QProgressBar(this);
  panel_->setObjectName("Panel");
  panel_->setValue(0);
  layout->addWidget(panel_);
  list1_ = new QTableWidget(0, 1, this);
  list1_->setObjectName("List1");
  list1_->setHorizontalHeaderLabels({"Protokoll"});
  list1_->horizontalHeader()->setStretchLastSection(true);
  list1_->verticalHeader()->hide();
  list1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list1_->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(list1_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  command1_ = addButton(buttons, this, "Command1", "&Abbrechen");
  layout->addLayout(buttons);
  connect(command1_, &QPushButton::clicked, this, &f_AusAktionZa::stop);

  // Each status line replaces Label9 and becomes a new last row of List1, which scrolls so the
  // newest line stays visible.
  port_.onStatus = [this](const QString& line) {
    label9_->setText(line);
    const int row = list1_->rowCount();
    list1_->insertRow(row);
    list1_->setItem(row, 0, new QTableWidgetItem(line));
    list1_->scrollToBottom();
  };
  port_.onProgress = [this](int value, int maximum) {
    // The maximum is set first because QProgressBar ignores a value outside its range: starting
    // from 0–100, a value of 150 out of 200 would be lost if the value were set before the
    // maximum.
    panel_->setMaximum(maximum);
    panel_->setValue(value);
  };
  resize(640, 420);
}

f_AusAktionZa::~f_AusAktionZa() {
  // The run cannot outlive its window: it is asked to stop and waited for. Meanwhile what it
  // asks of this window is dropped unanswered, which fails the question on the worker: a
  // window going away shows no dialogs, and the worker must not wait for one.
  port_.requestStop();
  // A run that never started, or one that finish already closed, leaves nothing to wait for.
  if (!running_) return;
  while (!workerEnded_) {
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker_.join();
  // The queued finish call is discarded along with the questions, so the busy cursor from start is
  // restored here.
  QApplication::restoreOverrideCursor();
}

void f_AusAktionZa::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // started_ keeps a second showing from starting a second run.
  if (started_) return;
  started_ = true;
  start();
}

void f_AusAktionZa::start() {
  running_ = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  worker_ = std::jthread([this] {
    DriverOutcome outcome;
    std::exception_ptr failure;
    try {
      outcome = runExecution(request_, channels_, port_);
    } catch (...) {  // the driver tells its own faults; this is what got past it
      failure = std::current_exception();
    }
    // finish is queued to this window so it runs on the window thread. workerEnded_ is set only
    // after posting, which the destructor's wait relies on.
    QMetaObject::invokeMethod(
        this, [this, outcome = std::move(outcome), failure]() mutable { finish(std::move(outcome), failure); },
        Qt::QueuedConnection);
    workerEnded_ = true;
  });
}

void f_AusAktionZa::finish(DriverOutcome outcome, std::exception_ptr failure) {
  // The worker has already posted this call, so the join only waits for its last statement.
  if (worker_.joinable()) worker_.join();
  outcome_ = std::move(outcome);
  running_ = false;
  QApplication::restoreOverrideCursor();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      showNotice(this, {std::string("Die Ausführung wurde abgebrochen:\n\n") + e.what(), "Fremddatei senden ...",
                        Severity::Critical});
    } catch (...) {
      showNotice(this, {"Die Ausführung wurde abgebrochen.", "Fremddatei senden ...", Severity::Critical});
    }
  }
  // With running_ now false, the button closes the window through stop().
  command1_->setText("&Schließen");
  emit runFinished();
  if (closeWhenDone_) accept();
}

void f_AusAktionZa::stop() {
  // Once the run is over, the button closes the window as accepted.
  if (!running_) {
    accept();
    return;
  }
  port_.requestStop();
  // Disabling the button stops repeated requests; the window stays open until finish.
  command1_->setEnabled(false);
}

void f_AusAktionZa::closeEvent(QCloseEvent* event) {
  if (running_) {
    // closing asks the run to stop; the window goes when the run has ended and logged
    stop();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void f_AusAktionZa::reject() {
  // Escape reaches reject. While the run is active it only asks the run to stop, and the dialog
  // stays open.
  if (running_) {
    stop();
    return;
  }
  QDialog::reject();
}

}  // namespace fd::execution::ui
