#pragma once
// The messages a core operation shows the person at the screen in mid-run, and the
// questions it asks with them. The windows answer with message boxes, the tests with
// scripted answers, the command line with its defaults and options. Long runs report
// progress here and ask whether they should stop, instead of pumping window events
// themselves. The dialogs of a subsystem are that subsystem's own ports.
#include <functional>
#include <string>

namespace fd {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageBox {
  std::string text;
  std::string title = "Fremddatei senden ...";
  Icon icon = Icon::Information;
  Buttons buttons = Buttons::Ok;
  Answer defaultAnswer = Answer::Ok;  // yes/no questions default to No
};

class UiPort {
 public:
  virtual ~UiPort() = default;

  virtual Answer ask(const MessageBox& box) = 0;

  // Progress of a long run: value of maximum, on the named bar (empty: the window's one).
  virtual void progress(int value, int maximum, const std::string& bar = {}) = 0;
  // Progress on the named bar, for operations that take a plain progress callback.
  std::function<void(int, int)> progressOn(std::string bar) {
    return [this, bar = std::move(bar)](int value, int maximum) { progress(value, maximum, bar); };
  }
  // A status line for the person watching.
  virtual void status(const std::string& text) = 0;
  // True when the person asked the running operation to stop.
  virtual bool cancelRequested() = 0;

  // Convenience: show a message with an OK button.
  void tell(const std::string& text, Icon icon = Icon::Information, const std::string& title = "Fremddatei senden ...") {
    ask(MessageBox{text, title, icon, Buttons::Ok, Answer::Ok});
  }
  bool confirm(const std::string& text, const std::string& title = "Fremddatei senden ...",
               Icon icon = Icon::Question, Answer defaultAnswer = Answer::No) {
    return ask(MessageBox{text, title, icon, Buttons::YesNo, defaultAnswer}) == Answer::Yes;
  }
};

}  // namespace fd
