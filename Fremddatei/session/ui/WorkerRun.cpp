#include "Fremddatei/session/ui/WorkerRun.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <thread>

namespace fd {

namespace {

// The port the operation sees on the worker thread. Questions wait for the window thread's
// answer; progress and status are queued to it (the worker does not wait for the repaint);
// the stop is read from the run's token, with no window event pumped.
class WorkerPort : public UiPort {
 public:
  // window: an object living on the window thread for as long as the run lasts.
  WorkerPort(UiPort& windowsPort, QObject& window, std::stop_token stop,
             std::function<void(int, int, const std::string&)> onProgress,
             std::function<void(const std::string&)> onStatus)
      : windows_(windowsPort),
        window_(window),
        stop_(std::move(stop)),
        onProgress_(std::move(onProgress)),
        onStatus_(std::move(onStatus)) {}

  Answer ask(const MessageBox& box) override {
    return onWindowThread(&window_, [&] { return windows_.ask(box); });
  }
  void progress(int value, int maximum, const std::string& bar) override {
    if (onProgress_)
      QMetaObject::invokeMethod(&window_, [f = onProgress_, value, maximum, bar] { f(value, maximum, bar); },
                                Qt::QueuedConnection);
  }
  void status(const std::string& text) override {
    if (onStatus_) QMetaObject::invokeMethod(&window_, [f = onStatus_, text] { f(text); }, Qt::QueuedConnection);
  }
  bool cancelRequested() override { return stop_.stop_requested(); }

 private:
  UiPort& windows_;
  QObject& window_;
  std::stop_token stop_;
  std::function<void(int, int, const std::string&)> onProgress_;
  std::function<void(const std::string&)> onStatus_;
};

}  // namespace

void WorkerRun::showProgressOn(QProgressBar* bar) {
  onProgress = [bar = QPointer<QProgressBar>(bar)](int value, int maximum, const std::string&) {
    if (!bar) return;
    bar->setMaximum(maximum);
    bar->setValue(value);
  };
}

void WorkerRun::runOnWorker(UiPort& windowsPort, const std::function<void(UiPort&)>& work) {
  if (running_) throw std::logic_error("WorkerRun: one operation at a time");
  stop_ = std::stop_source{};
  // The loop is the window-thread object every call of the worker goes to; the queued
  // updates and the final quit arrive in the order they were sent, so when the loop ends
  // every update of the run has been shown.
  QEventLoop loop;
  WorkerPort port(windowsPort, loop, stop_.get_token(), onProgress, onStatus);
  std::exception_ptr failure;
  running_ = true;
  struct RunEnd {
    bool& running;
    ~RunEnd() { running = false; }
  } runEnd{running_};
  {
    std::jthread worker([&] {
      try {
        work(port);
      } catch (...) {
        failure = std::current_exception();
      }
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
  }  // the worker has sent its last call; joined here
  if (failure) std::rethrow_exception(failure);
}

}  // namespace fd
