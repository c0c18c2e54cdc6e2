#pragma once
// The command line's plumbing: each subsystem offers its commands as CliCommand entries;
// fremddatei-cli lists and dispatches them.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fremddatei/session/Demo.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"

namespace fd {

struct CliArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // "--name value" or "--flag" → ""

  bool has(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits options from positional words: a flag stands alone ("--demo"), an option takes
// the next word or the text after "=" as its value ("--data DIR", "--data=DIR"); "--"
// ends the options, so that every later word is positional even when it begins with "-".
// Every command knows "--data". A word that looks like an option but is none of them is
// refused (UsageError naming the valid ones): a mistyped option must never be ignored or
// take a file name as its value.
CliArgs parseCliArgs(const std::vector<std::string>& words, const std::vector<std::string>& flags,
                     const std::vector<std::string>& options);

struct CliContext {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  std::optional<std::filesystem::path> dataOption;  // --data DIR
  std::filesystem::path dataFolder() const;
  // The data folder with the database password of the settings.
  store::StoreConfig storeConfig() const;
};

struct CliCommand {
  std::string name;   // first word(s), e.g. "init" or "import dta"
  std::string usage;  // one line for the help text
  std::vector<std::string> flags;    // options without a value
  std::vector<std::string> options;  // options with a value ("--data" needs no mention)
  // Returns the process exit status; throws UsageError for wrong arguments (status 2).
  std::function<int(CliContext&, const CliArgs&)> run;
};

// Answers the core's questions without a screen: messages go to the error stream; yes/no
// questions take the default answer unless an option decided otherwise.
class CliUi : public UiPort {
 public:
  explicit CliUi(std::ostream& err) : err_(err) {}
  Answer ask(const MessageBox& box) override;
  // A command prints its outcome when it is done; no bar or status line in between.
  void progress(int /*value*/, int /*maximum*/, const std::string& /*bar*/ = {}) override {}
  void status(const std::string& /*text*/) override {}
  // Nobody can ask a command to stop but by ending the process, which keeps nothing of an
  // unfinished run.
  bool cancelRequested() override { return false; }

 private:
  std::ostream& err_;
};

// --kanal as a channel preference: "H" or "HBCI" gives HBCI, "T" or "T-Online" gives T-Online (either
// case); UsageError for anything else.
Channel channelPreferenceOption(const std::string& value);

int runCli(const std::vector<CliCommand>& commands, const std::vector<std::string>& words, std::ostream& out,
           std::ostream& err, std::istream& in);

// What "init" needs from the layers above the app core.
struct DemoSetup {
  // Runs on every init after the databases exist (e.g. writes the report definitions).
  std::function<void(CliContext&)> prepareFolder;
  DemoOptions options;
  // Runs after the demo rows were added (e.g. loads the bank directory when it is empty).
  std::function<void(CliContext&)> complete;
};

std::vector<CliCommand> appCommands(const DemoSetup& demo = {});

}  // namespace fd
