#pragma once
// The T-Online channel: the decoder program does the talking to the bank. The channel writes
// the macro scripts for the run's job files, starts the decoder with "-m ov7.tmp" in its
// macro folder, watches it (never beyond the time limit) and evaluates what the scripts
// wrote.
//
// Wiring: the driver's ChannelRegistry takes the channel and the preparation of its jobs:
//   registry.add(Channel::TOnline, [s] { return tonline::makeTOnlineChannel(s); });
//   registry.tonline = tonline::makeTOnlinePreparation(s);
#include <chrono>
#include <memory>
#include <string>

#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/ExecutionDriver.h"
#include "Fremddatei/execution/mschluesseln.h"

namespace fd::execution::tonline {

// The wait's time limit when none is set.
inline constexpr std::chrono::seconds kDefaultDecoderTimeLimit{300};
// Profile key (host section) of the time limit in seconds.
inline constexpr const char* kDecoderTimeLimitKey = "Decoder-Zeitlimit";

struct TOnlineSettings {
  std::string decoderProgram;      // start-command field 7
  std::string decoderMacroFolder;  // field 8; a trailing "\" or "/" is accepted
  bool pageCodeMode = false;       // field 17: the send helpers test page codes
  bool disconnect = false;         // field 18: the main script hangs up at its end
  std::chrono::seconds timeLimit = kDefaultDecoderTimeLimit;
  Scrambling scrambling;

  // The time limit of the profile file (kDecoderTimeLimitKey), the default when it is
  // missing or not a positive number; the scrambling of the installation.
  static TOnlineSettings fromProfile(std::string decoderProgram, std::string decoderMacroFolder, bool pageCodeMode,
                                     bool disconnect);
};

std::unique_ptr<ExecutionChannel> makeTOnlineChannel(const TOnlineSettings& settings);
// The job files, TOL rows and TANs before the run, and the "already running" test.
TOnlinePreparation makeTOnlinePreparation(const TOnlineSettings& settings);

}  // namespace fd::execution::tonline
