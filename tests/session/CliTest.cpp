// The command line's option parsing, which every fremddatei-cli command shares: nothing
// mistyped is ignored, nothing takes a file name by mistake, and the data folder is the
// same folder wherever the command looks at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "Fremddatei/session/Cli.h"
#include "Fremddatei/session/Paths.h"

namespace fd {
namespace {

// One command with a flag and an option, recording what it was given.
struct Recorder {
  CliArgs args;
  bool ran = false;
  std::vector<CliCommand> commands() {
    return {{"pruefen", "pruefen DATEI... [--check-digits] [--method NN]", {"check-digits"}, {"method"},
             [this](CliContext&, const CliArgs& a) {
               args = a;
               ran = true;
               return 0;
             }}};
  }
};

TEST(CliOptionsTest, OnlyTheCommandsOwnOptionsAreTaken) {
  struct Case {
    std::vector<std::string> words;
    int exit;
    std::vector<std::string> positional;  // when the command ran
    std::string message;                  // part of the refusal
  };
  const std::vector<Case> cases{
      {{"pruefen", "a.dta", "--method", "00"}, 0, {"a.dta"}, ""},
      {{"pruefen", "--method=00", "a.dta"}, 0, {"a.dta"}, ""},
      {{"pruefen", "--check-digits", "a.dta", "b.dta"}, 0, {"a.dta", "b.dta"}, ""},
      // "--" ends the options: a file whose name begins with a dash
      {{"pruefen", "--", "--check-digits", "-x.dta"}, 0, {"--check-digits", "-x.dta"}, ""},
      {{"pruefen", "-"}, 0, {"-"}, ""},
      // mistyped options are refused, with the valid ones named, and take no file with them
      {{"pruefen", "--methd", "00", "a.dta"}, 2, {}, "Unbekannte Option --methd. Gültige Optionen: --data WERT, "
                                                     "--check-digits, --method WERT"},
      {{"pruefen", "--check-digit", "a.dta"}, 2, {}, "Unbekannte Option --check-digit."},
      {{"pruefen", "--methd=00", "a.dta"}, 2, {}, "Unbekannte Option --methd."},
      {{"pruefen", "-m", "00"}, 2, {}, "Unbekannte Option -m."},
      {{"pruefen", "--check-digits=ja"}, 2, {}, "Die Option --check-digits hat keinen Wert."},
      {{"pruefen", "a.dta", "--method"}, 2, {}, "Option --method braucht einen Wert"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& w : c.words) shown += w + " ";
    SCOPED_TRACE(shown);
    Recorder recorder;
    std::ostringstream out, err;
    std::istringstream in;
    EXPECT_EQ(runCli(recorder.commands(), c.words, out, err, in), c.exit) << err.str();
    EXPECT_EQ(recorder.ran, c.exit == 0);
    if (recorder.ran) {
      EXPECT_EQ(recorder.args.positional, c.positional);
    }
    if (!c.message.empty()) {
      EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
  }
}

// Restores an environment variable at the end of a test.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v;
  }
  ~EnvironmentVariable() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DataFolderTest, RelativeFoldersBecomeAbsoluteOnce) {
  const auto folder = dataFolder(std::filesystem::path("daten/ordner"));
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_EQ(folder, std::filesystem::current_path() / "daten/ordner");
}

TEST(DataFolderTest, WithoutHomeTheAccountsHomeIsUsedNeverTheTemporaryFolder) {
  EnvironmentVariable home("HOME"), data("FREMDDATEI_DATA"), xdg("XDG_DATA_HOME");
  unsetenv("HOME");
  unsetenv("FREMDDATEI_DATA");
  unsetenv("XDG_DATA_HOME");
  const auto folder = dataFolder();
  const auto temp = std::filesystem::temp_directory_path();
  EXPECT_NE(folder.string().rfind(temp.string(), 0), 0u) << folder;
  EXPECT_EQ(folder.filename(), "Fremddatei");
  // --data wins whatever the environment says
  EXPECT_EQ(dataFolder(std::filesystem::path("/srv/fremd")), "/srv/fremd");
}

}  // namespace
}  // namespace fd
