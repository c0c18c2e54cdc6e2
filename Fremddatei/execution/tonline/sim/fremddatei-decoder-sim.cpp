// fremddatei-decoder-sim: a stand-in for the T-Online decoder program. Started as the module
// starts a decoder ("-m ov7.tmp", working directory the macro folder), it runs the macro
// scripts against a screen model and writes the answer files a real decoder's scripts write.
//
//   fremddatei-decoder-sim -m ov7.tmp [--screens MODEL.json] [--max-steps N] [--max-seconds N]
//
// Without --screens it plays "decoder-sim.json" of the macro folder. Every executed command
// is appended to "decoder-sim.log" there (typed texts masked).
// Exit status: 0 the main script ended, 2 wrong arguments or screen model, 3 a script with a
// syntax error, 4 a file refused or missing, 5 step or time limit reached.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Fremddatei/execution/tonline/sim/DecoderSimulator.h"

namespace {

constexpr const char* kDefaultScreens = "decoder-sim.json";
constexpr const char* kLogFile = "decoder-sim.log";

int usage(const std::string& what) {
  std::cerr << "fremddatei-decoder-sim: " << what << "\n"
            << "Aufruf: fremddatei-decoder-sim -m MAKRO [--screens MODELL.json] [--max-steps N] [--max-seconds N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fd::decodersim;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string script;
  std::filesystem::path screens = kDefaultScreens;
  SimulatorOptions options;
  options.macroFolder = std::filesystem::current_path();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "-m" && hasValue) {
      script = args[++i];
    } else if (args[i] == "--screens" && hasValue) {
      screens = args[++i];
    } else if ((args[i] == "--max-steps" || args[i] == "--max-seconds") && hasValue) {
      long value = 0;
      try {
        value = std::stol(args[i + 1]);
      } catch (const std::exception&) {
      }
      if (value < 1) return usage(args[i] + " erwartet eine positive Zahl");
      if (args[i] == "--max-steps")
        options.maxSteps = value;
      else
        options.maxDuration = std::chrono::seconds(value);
      ++i;
    } else {
      return usage("unbekanntes Argument " + args[i]);
    }
  }
  if (script.empty()) return usage("kein Makro (-m) angegeben");

  std::ofstream log(options.macroFolder / kLogFile, std::ios::app);
  log << std::unitbuf;  // the module may end the decoder at any moment; every line counts
  auto fail = [&](const std::string& message, int status) {
    std::cerr << "fremddatei-decoder-sim: " << message << "\n";
    log << "ABBRUCH: " << message << "\n";
    return status;
  };
  ScreenModel model;
  try {
    model = loadScreenModel(screens);
  } catch (const ScreenModelError& e) {
    return fail(e.what(), 2);
  }
  log << "--- " << script << " mit " << screens.string()
      << (model.description.empty() ? "" : " (" + model.description + ")") << "\n";
  try {
    DecoderSimulator simulator(std::move(model), options, log);
    simulator.run(script);
  } catch (const ScriptSyntaxError& e) {
    return fail(std::string("Syntaxfehler: ") + e.what(), 3);
  } catch (const ScriptFileError& e) {
    return fail(e.what(), 4);
  } catch (const StepLimitReached& e) {
    return fail(e.what(), 5);
  }
  log << "--- Ende\n";
  return 0;
}
