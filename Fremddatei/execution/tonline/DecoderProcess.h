#pragma once
// Starting and watching the T-Online decoder program. The decoder is started as a child
// process with the fixed arguments "-m ov7.tmp" (no shell), its working directory the macro
// folder, in a process group of its own so that stopping it also stops what it started.
//
// "Already running" means: a decoder this module started is still alive, or the lock file
// of the macro folder names a live process (another run of the module drives the decoder).
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Fremddatei/execution/ExecutionChannel.h"

namespace fd::execution::tonline {

inline constexpr const char* kLockFile = "decoder.lock";

// The configured macro folder as a path: surrounding blanks and a trailing "\" or "/"
// removed.
std::filesystem::path macroFolderPath(std::string_view configured);

// True while a decoder started for this macro folder runs (see above).
bool decoderRunning(const std::filesystem::path& macroFolder);

// The file of that name in folder, whatever the case of its letters ("ONLINE.TMP" and
// "online.tmp" are one file for the decoder's scripts); folder / name when none exists.
std::filesystem::path fileAnyCase(const std::filesystem::path& folder, const std::string& name);

class DecoderProcess {
 public:
  // Takes the lock of the macro folder and starts program with "-m ov7.tmp" there. Throws
  // std::runtime_error with a German message when the lock is held or the start fails.
  DecoderProcess(const std::filesystem::path& program, const std::filesystem::path& macroFolder);
  // Stops the decoder when it still runs and gives the lock back.
  ~DecoderProcess();
  DecoderProcess(const DecoderProcess&) = delete;
  DecoderProcess& operator=(const DecoderProcess&) = delete;

  bool running();
  // Asks the decoder to close (SIGTERM to its group) and, after grace, ends it (SIGKILL).
  void stop(std::chrono::milliseconds grace = std::chrono::seconds(3));

 private:
  std::filesystem::path lockFile_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// How the wait for the decoder ended.
enum class DecoderEnd {
  EndSignalled,  // the main script wrote "ENDE"; the decoder was closed
  ProcessEnded,  // the decoder ended on its own (or crashed) without "ENDE"
  TimeLimit,     // it did not end within the time limit and was stopped
  Stopped,       // the person pressed "Abbrechen"; the decoder was stopped
};

// The wait of the driver's Timer1: polls the marker files "online.tmp" and "ende.tmp" (in
// either spelling), the process and the person's stop request, and never waits beyond
// timeLimit.
DecoderEnd watchDecoder(DecoderProcess& decoder, const std::filesystem::path& macroFolder,
                        std::chrono::milliseconds timeLimit, ExecutionPort& port,
                        std::chrono::milliseconds tick = std::chrono::milliseconds(100));

}  // namespace fd::execution::tonline
