#pragma once
// The T-Online channel: the decoder program does the talking to the bank. The channel writes
// the macro scripts for the run's job files, starts the decoder with "-m ov7.tmp" in its
// macro folder, watches it (never beyond the time limit) and evaluates what the scripts
// wrote.
//
// Wiring: the driver's ChannelRegistry takes the channel and the preparation of its jobs:
//   const auto s = tonline::TOnlineSettings::fromProfile(program, macroFolder, pageCodeMode, disconnect);
//   registry.add(Channel::TOnline, [s] { return tonline::makeTOnlineChannel(s); });
//   registry.tonline = tonline::makeTOnlinePreparation(s);
// or, to read the settings record whenever a run starts, TOnlineSettings::current() and
// makeTOnlinePreparation(&TOnlineSettings::current).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/ExecutionDriver.h"
#include "Fremddatei/execution/mschluesseln.h"

namespace fd::execution::tonline {

inline constexpr std::chrono::seconds kDefaultDecoderTimeLimit{kDefaultDecoderTimeLimitSeconds};

struct TOnlineSettings {
  std::string decoderProgram;      // start-command field 7
  std::string decoderMacroFolder;  // field 8; a trailing "\" or "/" is accepted
  bool pageCodeMode = false;       // field 17: the send helpers test page codes
  bool disconnect = false;         // field 18: the main script hangs up at its end
  std::chrono::seconds timeLimit = kDefaultDecoderTimeLimit;
  Scrambling scrambling;

  // The decoder's start-up settings (start-command fields 7, 8, 17, 18) with the time limit
  // of the profile file (key "Decoder-Zeitlimit"; the default when missing or not a
  // positive number) and the installation's scrambling.
  static TOnlineSettings fromProfile(std::string decoderProgram, std::string decoderMacroFolder, bool pageCodeMode,
                                     bool disconnect);
  // The same from the settings record of the settings folder (the command line's source).
  static TOnlineSettings current();
};

// The time limit of the profile file, or the default.
std::chrono::seconds decoderTimeLimit();

std::unique_ptr<ExecutionChannel> makeTOnlineChannel(const TOnlineSettings& settings);
// The job files, TOL rows and TANs before the run, and the "already running" test, each
// with the settings the source gives at that moment.
TOnlinePreparation makeTOnlinePreparation(std::function<TOnlineSettings()> settings);
// The same with settings fixed for the program's life (the windows' start-up settings).
TOnlinePreparation makeTOnlinePreparation(const TOnlineSettings& settings);

}  // namespace fd::execution::tonline
