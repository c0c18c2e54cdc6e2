#pragma once
// Plays a T-Online decoder: runs the macro scripts of the macro folder against a screen
// model and writes the files the scripts ask for, as the decoder's own interpreter would.
// It never touches a file outside the macro folder (script and answer file names are plain
// names in it, matched without regard to case as on the decoder's home system) and never
// runs away: a step limit ends any script that loops.
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "Fremddatei/execution/tonline/sim/DecoderScript.h"
#include "Fremddatei/execution/tonline/sim/ScreenModel.h"

namespace fd::decodersim {

// A script names a file the simulator refuses (outside the macro folder) or cannot read.
class ScriptFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StepLimitReached : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SimulatorOptions {
  std::filesystem::path macroFolder;
  long maxSteps = 200000;                 // commands executed in all, calls included
  std::chrono::seconds maxDuration{600};  // and the wall-clock time the pages may take
  int maxCallDepth = 16;
};

class DecoderSimulator {
 public:
  // log receives one line per executed command (typed texts masked) and per page shown.
  DecoderSimulator(ScreenModel model, SimulatorOptions options, std::ostream& log);

  // Runs the script file (a plain name in the macro folder) until its "end". Throws
  // ScriptSyntaxError, ScriptFileError or StepLimitReached.
  void run(const std::string& mainScript);

  // For tests: what the screen shows now and the variables the scripts set.
  std::string screenRow(int row) const;
  std::string variable(const std::string& name) const;
  bool connected() const { return connected_; }

 private:
  const Page* page() const;
  std::string runScript(const std::string& file, int depth);  // returns RETVAL
  void execute(const Script& script, std::size_t& pc, int depth, bool& ended);
  void send(const std::string& text);
  void completeInput();
  void dial(const std::string& number);
  void show(const std::string& pageId);
  std::string rectangle(int col1, int row1, int col2, int row2) const;
  std::string value(const Operand& operand) const;
  std::filesystem::path resolve(const std::string& name) const;
  void appendTo(const std::string& file, const std::string& bytes, bool truncate);

  ScreenModel model_;
  SimulatorOptions options_;
  std::ostream& log_;
  long steps_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::map<std::string, std::string> variables_;

  bool connected_ = false;
  bool lineDropped_ = false;
  std::string current_;                    // page id; empty while no page is shown
  bool missingPage_ = false;               // the system page "Seite nicht vorhanden"
  std::string buffer_;                     // typed input of the current field
  std::optional<std::string> pageNumber_;  // digits typed after "\*"
  int inputs_ = 0;                         // inputs the current page received
  int lastDataInputs_ = 0;                 // inputs the last data page received
};

// The send text as the log shows it: keys and page numbers as typed, everything else
// (PINs, TANs, payment data) as "*".
std::string maskedKeys(const std::string& text);

}  // namespace fd::decodersim
