/*
 * Resolves the data and settings folders, in this order: an explicit option, then an environment
 * variable, then the XDG base folder, then a folder under HOME. When HOME is unset it falls back
 * to the temporary directory.
 */
#include "Fremddatei/app/Paths.h"

#include <cstdlib>

namespace fd {

namespace {
std::filesystem::path fromEnv(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and an empty one both count as absent.
  return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path home() {
  auto h = fromEnv("HOME");
  return h.empty() ? std::filesystem::temp_directory_path() : h;
}
}  // namespace

std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& option) {
  // An empty path given as the option counts as no option.
  if (option && !option->empty()) return *option;
  if (auto env = fromEnv("FREMDDATEI_DATA"); !env.empty()) return env;
  auto base = fromEnv("XDG_DATA_HOME");
  if (base.empty()) base = home() / ".local" / "share";
  return base / "orvantis pro" / "Fremddatei";
}

std::filesystem::path settingsFolder() {
  if (auto env = fromEnv("FREMDDATEI_CONFIG"); !env.empty()) return env;
  auto base = fromEnv("XDG_CONFIG_HOME");
  if (base.empty()) base = home() / ".config";
  return base / "orvantis pro";
}

}  // namespace fd
