// Work off the window thread: questions answered on the window thread while the worker
// waits, progress arriving in order while the worker runs, a stop request seen by the
// operation, and failures carried across in both directions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Fremddatei/session/ui/WorkerRun.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

// Records on which thread each question was answered.
class ThreadRecordingUi : public test::ScriptedUi {
 public:
  Answer ask(const MessageBox& box) override {
    askedOn.push_back(QThread::currentThread());
    if (onAsk) onAsk();
    return ScriptedUi::ask(box);
  }
  std::vector<QThread*> askedOn;
  std::function<void()> onAsk;
};

// Spins on the worker until the stop arrives, at most a few seconds.
bool waitForStop(UiPort& port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!port.cancelRequested()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(OnWindowThreadTest, ValuesAndFailuresCrossFromTheWindowThread) {
  QObject window;
  QThread* answeredOn = nullptr;
  int value = 0;
  std::string failure;
  std::atomic<bool> done{false};
  std::jthread worker([&] {
    value = onWindowThread(&window, [&] {
      answeredOn = QThread::currentThread();
      return 42;
    });
    try {
      onWindowThread(&window, []() -> int { throw std::runtime_error("Datenbank gesperrt"); });
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    done = true;
  });
  // the window thread answers while it waits for the worker
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  worker.join();
  EXPECT_EQ(value, 42);
  EXPECT_EQ(answeredOn, QThread::currentThread());
  EXPECT_EQ(failure, "Datenbank gesperrt");
  // on the window thread itself the call is made at once
  EXPECT_EQ(onWindowThread(&window, [] { return 7; }), 7);
}

TEST(OnWindowThreadTest, WithoutAWindowThereIsNoAnswer) {
  std::jthread worker([] { EXPECT_THROW(onWindowThread(nullptr, [] { return 1; }), std::runtime_error); });
}

TEST(WorkerRunTest, QuestionsAreAnsweredOnTheWindowThreadAfterTheProgressBeforeThem) {
  ThreadRecordingUi windows;
  windows.answers = {Answer::Yes};
  WorkerRun run;
  std::vector<int> progress;
  std::vector<std::string> statuses;
  run.onProgress = [&](int value, int maximum, const std::string& bar) {
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(bar, "Panel");
    progress.push_back(value);
  };
  run.onStatus = [&](const std::string& text) { statuses.push_back(text); };
  std::vector<int> progressWhenAsked;
  windows.onAsk = [&] {
    EXPECT_TRUE(run.running());
    progressWhenAsked = progress;
  };

  QThread* workedOn = nullptr;
  const bool confirmed = run.run(windows, [&](UiPort& port) {
    workedOn = QThread::currentThread();
    port.status("Zahlungen vorbereiten...");
    port.progress(1, 3, "Panel");
    port.progress(2, 3, "Panel");
    const bool yes = port.confirm("Weiter?");
    port.progress(3, 3, "Panel");
    return yes;
  });

  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(run.running());
  EXPECT_NE(workedOn, QThread::currentThread());
  ASSERT_EQ(windows.askedOn.size(), 1u);
  EXPECT_EQ(windows.askedOn[0], QThread::currentThread());
  EXPECT_EQ(progressWhenAsked, (std::vector<int>{1, 2}));
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Zahlungen vorbereiten..."}));
}

TEST(WorkerRunTest, AStopRequestedByTheWindowReachesTheOperation) {
  test::ScriptedUi windows;
  WorkerRun run;
  // "Abbrechen" pressed when the first progress shows
  run.onProgress = [&](int, int, const std::string&) { run.requestStop(); };
  const bool stopped = run.run(windows, [](UiPort& port) {
    EXPECT_FALSE(port.cancelRequested());
    port.progress(1, 10);
    return waitForStop(port);
  });
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(run.stopRequested());

  // the next run starts without the old stop
  EXPECT_FALSE(run.run(windows, [](UiPort& port) { return port.cancelRequested(); }));
}

TEST(WorkerRunTest, FailuresComeBackToTheWindowThread) {
  test::ScriptedUi windows;
  WorkerRun run;
  EXPECT_THROW(run.run(windows, [](UiPort&) -> int { throw std::runtime_error("Festplatte voll"); }),
               std::runtime_error);
  EXPECT_FALSE(run.running());

  // an answer that fails reaches the operation, which may handle it
  class FailingUi : public test::ScriptedUi {
    Answer ask(const MessageBox&) override { throw std::runtime_error("BLZPro.mdb fehlt"); }
  } failing;
  const std::string seen = run.run(failing, [&](UiPort& port) {
    try {
      port.confirm("Weiter?");
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  });
  EXPECT_EQ(seen, "BLZPro.mdb fehlt");
}

}  // namespace
}  // namespace fd
