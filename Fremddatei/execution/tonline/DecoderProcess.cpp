/*
 * Keeps at most one decoder per macro folder with two guards. The first is the in-process set
 * runningFolders, guarded by runningMutex. The second is a lock file that holds the owner's pid,
 * created exclusively and taken over when that pid is dead. The constructor takes the lock, spawns
 * the program in its own process group with the macro folder as working directory, and records the
 * folder. The destructor stops the child, drops the folder and removes the lock only while it
 * still names this process. running() reaps the child without blocking and latches ended_.
 * watchDecoder polls the stop request, the marker files, the process and its deadline on every
 * tick.
 */
#include "Fremddatei/execution/tonline/DecoderProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fd::execution::tonline {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The decoders this process started and has not seen end yet, by macro folder.
std::mutex runningMutex;
std::set<std::filesystem::path> runningFolders;

// Signal 0 only tests whether the pid exists. EPERM means the process exists under another user,
// so it counts as alive. A pid of 0 or below counts as dead, which keeps kill from addressing
// whole groups.
bool processAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

pid_t lockOwner(const std::filesystem::path& lockFile) {
  std::ifstream in(lockFile);
  long pid = 0;
  // An empty or unreadable lock gives -1, which processAlive treats as dead, so takeLock removes
  // such a lock as stale.
  if (!(in >> pid)) return -1;
  return static_cast<pid_t>(pid);
}

// Creates the lock file with our process id; a lock whose owner is gone is taken over.
void takeLock(const std::filesystem::path& lockFile) {
  // A second attempt happens only after a stale lock was removed. If another run creates the file
  // in between, the loop ends and throws.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const std::string pid = std::to_string(::getpid()) + "\n";
      const bool written = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
      ::close(fd);
      // A lock whose pid could not be written is removed again before the throw.
      if (!written) {
        ::unlink(lockFile.c_str());
        break;
      }
      return;
    }
    // Any error other than an existing file ends the attempts. This includes a link at the name,
    // which O_NOFOLLOW refuses.
    if (errno != EEXIST || processAlive(lockOwner(lockFile))) break;
    ::unlink(lockFile.c_str());  // stale: its run ended without giving it back
  }
  throw std::runtime_error("Der T-Online-Decoder ist bereits geladen.");
}

// True when a file of that name in any spelling has content: the module creates
// "online.tmp" empty, a decoder on a case-sensitive system may write "ONLINE.TMP" beside it.
bool writtenAnyCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  // If the folder cannot be read, ec is set and the loop sees no entry, so the result is false.
  // The name is compared lowercase, so callers pass it in lowercase.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (lower(entry.path().filename().string()) == name && entry.is_regular_file(ec) && entry.file_size(ec) > 0)
      return true;
  return false;
}

}  // namespace

std::filesystem::path macroFolderPath(std::string_view configured) {
  std::string text(configured);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
  while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

bool decoderRunning(const std::filesystem::path& macroFolder) {
  {
    std::lock_guard lock(runningMutex);
    // A decoder started by this process counts as running without any look at the lock file.
    if (runningFolders.count(macroFolder)) return true;
  }
  const std::filesystem::path lockFile = macroFolder / kLockFile;
  std::error_code ec;
  return std::filesystem::exists(lockFile, ec) && processAlive(lockOwner(lockFile));
}

std::filesystem::path fileAnyCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
  return folder / name;
}

DecoderProcess::DecoderProcess(const std::filesystem::path& program, const std::filesystem::path& macroFolder)
    : lockFile_(macroFolder / kLockFile) {
  {
    std::lock_guard lock(runningMutex);
    if (runningFolders.count(macroFolder)) throw std::runtime_error("Der T-Online-Decoder ist bereits geladen.");
  }
  takeLock(lockFile_);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addchdir_np(&actions, macroFolder.c_str());
  // Group 0 makes the child the leader of a new group whose id equals its pid, so kill(-pid_) in
  // stop reaches everything it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  const std::string path = program.string();
  // The fixed argument vector a decoder is started with; no shell reads it.
  std::string name = program.filename().string(), option = "-m", script = "ov7.tmp";
  // posix_spawn needs mutable char pointers, hence the local strings. argv[0] is the program's
  // file name.
  char* argv[] = {name.data(), option.data(), script.data(), nullptr};
  const int error = ::posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The lock is removed here because a constructor that throws never reaches the destructor.
  if (error != 0) {
    ::unlink(lockFile_.c_str());
    throw std::runtime_error("Der T-Online-Decoder " + path + " kann nicht gestartet werden: " + std::strerror(error));
  }
  std::lock_guard lock(runningMutex);
  runningFolders.insert(macroFolder);
}

DecoderProcess::~DecoderProcess() {
  if (running()) stop();
  std::lock_guard lock(runningMutex);
  // lockFile_ is macroFolder / kLockFile, so its parent is the same path that the constructor
  // inserted.
  runningFolders.erase(lockFile_.parent_path());
  // A lock that another run has since taken over holds a different pid and is left alone.
  if (lockOwner(lockFile_) == ::getpid()) ::unlink(lockFile_.c_str());
}

bool DecoderProcess::running() {
  if (ended_) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  // ECHILD means the child was already reaped, so it counts as ended. The latch keeps a later
  // waitpid away from a pid that may be reused.
  if (r == pid_ || (r < 0 && errno == ECHILD)) ended_ = true;
  return !ended_;
}

void DecoderProcess::stop(std::chrono::milliseconds grace) {
  if (!running()) return;
  ::kill(-pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!running()) return;
  ::kill(-pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  ended_ = true;
}

DecoderEnd watchDecoder(DecoderProcess& decoder, const std::filesystem::path& macroFolder,
                        std::chrono::milliseconds timeLimit, ExecutionPort& port, std::chrono::milliseconds tick) {
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  bool online = false;
  for (;;) {
    // The end marker is checked before the process state. A decoder that wrote "ENDE" and exited
    // therefore reports EndSignalled, and the deadline is looked at only after one more check of
    // both.
    if (port.stopRequested()) {
      decoder.stop();
      return DecoderEnd::Stopped;
    }
    // The decoder's start centre needs no keystrokes here; that it is online is worth a line.
    if (!online && writtenAnyCase(macroFolder, "online.tmp")) {
      // The "online" status line is reported once per watch.
      online = true;
      port.status("T-Online-Decoder ist online.");
    }
    if (writtenAnyCase(macroFolder, "ende.tmp")) {
      decoder.stop();
      return DecoderEnd::EndSignalled;
    }
    if (!decoder.running()) return DecoderEnd::ProcessEnded;
    if (std::chrono::steady_clock::now() >= deadline) {
      decoder.stop();
      return DecoderEnd::TimeLimit;
    }
    std::this_thread::sleep_for(tick);
  }
}

}  // namespace fd::execution::tonline
