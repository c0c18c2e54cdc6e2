#pragma once
// What a core operation asks of the person at the screen in mid-run. The windows answer
// with real dialogs, the tests with scripted answers, the command line with its options.
// Long runs report progress here and ask whether they should stop, instead of pumping
// window events themselves.
#include <functional>
#include <string>

namespace fd {

struct RunState;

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
  virtual void progress(int /*value*/, int /*maximum*/, const std::string& /*bar*/ = {}) {}
  // Progress on the named bar, for operations that take a plain progress callback.
  std::function<void(int, int)> progressOn(std::string bar) {
    return [this, bar = std::move(bar)](int value, int maximum) { progress(value, maximum, bar); };
  }
  // A status line for the person watching.
  virtual void status(const std::string& /*text*/) {}
  // True when the person asked the running operation to stop.
  virtual bool cancelRequested() { return false; }

  // The profile assistant's name dialog, showing `typed` (what the person typed before a
  // name was refused): the name typed, empty when it was cancelled.
  virtual std::string askProfileName(const std::string& /*typed*/ = {}) { return {}; }
  // The profile assistant's fixed-amount dialog: true with the amount (German notation)
  // and, when askCurrency, the currency; false when it was cancelled.
  virtual bool askFixedAmount(bool /*askCurrency*/, std::string& /*amount*/, std::string& /*currency*/) { return false; }

  // The recipient record editor on state.record, whose account failed the check. Returns
  // the editor's verdict: 2 when state.record now holds the corrected recipient, 1 when the
  // record is to be set aside into skipFile (the caller writes it there). Without a screen
  // the record is set aside.
  virtual int editRecipient(RunState& /*state*/, const std::string& /*skipFile*/) { return 1; }

  // The ordering-account choice before a free-format import: on acceptance the chosen
  // account (state.chosenAufNr) and text key (state.chosenTextschluessel) are set and the
  // result is true; false when the person cancelled (nothing is imported).
  virtual bool chooseOrderingAccount(RunState& /*state*/) { return false; }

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
