#pragma once
// Qt wants a private runtime folder (mode 0700); tests that were not given one get one of
// their own under the temporary folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fd::test {

inline void ensureRuntimeFolder() {
  if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given) return;
  std::string folder = "/tmp/fremddatei-test-runtime-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  chmod(folder.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace fd::test
