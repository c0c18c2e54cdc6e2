#pragma once
// Long work off the window thread. An import, an execution or a rebuild of the totals runs
// on a worker thread while the windows stay live: every question of the operation is asked
// on the window thread, where the window's own port answers it with its dialogs while the
// worker waits; progress and status go to the window without waiting; "Abbrechen" requests
// a stop, which the operation sees through cancelRequested() at its record boundaries.
//
// The operation must not touch widgets, and what it opens (database connections, files) is
// opened, used and closed by the worker alone.
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <type_traits>

#include "Fremddatei/session/UiPort.h"

class QProgressBar;

namespace fd {

// Runs f on the thread of context and waits for its value; an exception f throws comes back
// to the caller. On that thread itself f runs at once. The thread of context must be
// running an event loop; if context goes away before f ran, the caller gets an exception
// (no answer is ever made up).
template <class F>
std::invoke_result_t<F&> onWindowThread(QObject* context, F&& f) {
  using Result = std::invoke_result_t<F&>;
  static_assert(!std::is_reference_v<Result>, "answers are returned as values");
  if (context && QThread::currentThread() == context->thread()) return f();

  std::exception_ptr failure;
  bool ran = false;
  std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
  auto call = [&] {
    ran = true;
    try {
      if constexpr (std::is_void_v<Result>)
        f();
      else
        result.emplace(f());
    } catch (...) {
      failure = std::current_exception();
    }
  };
  if (context) QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
  if (!ran) throw std::runtime_error("Das Fenster wurde geschlossen, bevor es antworten konnte.");
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<Result>) return std::move(*result);
}

// One operation at a time on a worker thread, run from a window.
class WorkerRun {
 public:
  WorkerRun() = default;
  WorkerRun(const WorkerRun&) = delete;
  WorkerRun& operator=(const WorkerRun&) = delete;

  // What the window shows of the run; called on the window thread, in the order the
  // operation reported.
  std::function<void(int value, int maximum, const std::string& bar)> onProgress;
  std::function<void(const std::string& text)> onStatus;
  // Sets onProgress to show the run's progress on bar, whichever bar the operation names.
  void showProgressOn(QProgressBar* bar);

  // Runs work(port) on a worker thread and returns its value, or rethrows here what it
  // threw. Meanwhile a local event loop keeps the windows live (the calling window disables
  // what must not be pressed during the run). port asks windowsPort on this thread, feeds
  // onProgress and onStatus, and reports a stop requested through requestStop().
  template <class Work>
  std::invoke_result_t<Work&, UiPort&> run(UiPort& windowsPort, Work work) {
    using Result = std::invoke_result_t<Work&, UiPort&>;
    if constexpr (std::is_void_v<Result>) {
      runOnWorker(windowsPort, [&](UiPort& port) { work(port); });
    } else {
      std::optional<Result> result;
      runOnWorker(windowsPort, [&](UiPort& port) { result.emplace(work(port)); });
      return std::move(*result);
    }
  }

  bool running() const { return running_; }
  // "Abbrechen": the running operation ends at its next record boundary.
  void requestStop() { stop_.request_stop(); }
  bool stopRequested() const { return stop_.stop_requested(); }

 private:
  void runOnWorker(UiPort& windowsPort, const std::function<void(UiPort&)>& work);

  std::stop_source stop_;
  bool running_ = false;
};

}  // namespace fd
