#include "Fremddatei/execution/RidaLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fd::execution {

namespace {

void writeAll(int fd, const std::string& bytes, const std::filesystem::path& file) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error("Das Protokoll " + file.string() + " kann nicht geschrieben werden: " +
                               std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void appendProtocolBlock(const std::filesystem::path& dataFolder, const std::vector<std::string>& lines) {
  std::string block = "\n" + std::string(43, '-') + "\nFremddatei senden...\n\n";
  for (const auto& line : lines) block += line + "\n";

  const std::filesystem::path file = dataFolder / kLogFileName;
  // One write of the whole block onto O_APPEND: two modules logging at once do not
  // interleave their lines.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("Das Protokoll " + file.string() + " kann nicht geöffnet werden: " + std::strerror(errno));
  try {
    writeAll(fd, block, file);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0)
    throw std::runtime_error("Das Protokoll " + file.string() + " kann nicht geschrieben werden: " +
                             std::strerror(errno));
}

}  // namespace fd::execution
