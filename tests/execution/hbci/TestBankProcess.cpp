/*
 * Runs the test bank executable named by FD_TESTBANK as a child process for the duration of a
 * test. makeCertificate creates the certificate and key under folder/certs once; the constructor
 * then starts the server on a loopback port, reads its first stdout line through a pipe to learn
 * that port, and the destructor stops it. The server records orders under folder/record, which
 * orders() reads back line by line.
 */
#include "tests/execution/hbci/TestBankProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fd::test {

namespace {

// Each argv entry points into args, so args must outlive the call. A stdoutFd of -1 leaves the
// child on the parent's stdout. argv[0] is used as a path, since posix_spawn does no PATH search.
// Returns the child pid or throws.
int spawn(const std::vector<std::string>& args, int stdoutFd) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

// Sends SIGTERM and checks up to 50 times at 100 ms, about 5 s, before SIGKILL. The final blocking
// waitpid reaps the child so no zombie remains.
void stop(int pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

std::filesystem::path TestBankProcess::makeCertificate(const std::filesystem::path& folder) {
  std::filesystem::path cert = folder / "certs" / "testbank-cert.pem";
  // An existing certificate is reused, so later test banks in the same folder skip --make-cert.
  if (std::filesystem::exists(cert)) return cert;
  int quiet = open("/dev/null", O_WRONLY);
  int pid = spawn({FD_TESTBANK, "--make-cert", (folder / "certs").string()}, quiet);
  // The child holds its own duplicate of /dev/null, so the parent's copy can be closed right away.
  close(quiet);
  int status = 0;
  waitpid(pid, &status, 0);
  // Throws both on a non-zero exit and on death by a signal.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("testbank --make-cert failed");
  return cert;
}

TestBankProcess::TestBankProcess(const std::filesystem::path& folder, std::vector<std::string> settings) {
  cert_ = makeCertificate(folder);
  record_ = folder / "record";
  // Port 0 lets the system choose a free port; the real port is taken from the ready line.
  std::vector<std::string> args{FD_TESTBANK, "--listen", "127.0.0.1:0", "--cert", cert_.string(), "--key",
                                (folder / "certs" / "testbank-key.pem").string(), "--record", record_.string()};
  args.insert(args.end(), settings.begin(), settings.end());
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = spawn(args, fds[1]);
  // Closing the parent's write end lets read return 0 once the child exits without writing, ending
  // the loop early.
  close(fds[1]);
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Reads until a newline or 10 s pass; the 200 ms poll keeps the deadline checked while the child
  // is silent.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[256];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  auto colon = line.rfind(':');
  if (line.find("bereit") == std::string::npos || colon == std::string::npos) {
    // A throwing constructor gets no destructor call, so the child must be stopped here.
    stop(pid_);
    throw std::runtime_error("test bank not ready: " + line);
  }
  port_ = std::stoi(line.substr(colon + 1));
}

TestBankProcess::~TestBankProcess() {
  if (pid_ > 0) stop(pid_);
}

// One string per line of auftraege.jsonl; if the file is missing, the stream fails and the result
// is empty.
std::vector<std::string> TestBankProcess::orders() const {
  std::vector<std::string> out;
  std::ifstream in(record_ / "auftraege.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace fd::test
