#include "Fremddatei/session/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace fd {

namespace {
std::filesystem::path fromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

// $HOME, else the home folder of the user's account. Never a shared folder such as /tmp:
// the data folder holds payments and the settings folder the database password.
std::optional<std::filesystem::path> home() {
  if (auto h = fromEnv("HOME"); !h.empty()) return h;
  if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir)
    return std::filesystem::path(account->pw_dir);
  return std::nullopt;
}

// Relative folders are taken from the working directory once, so that every later use
// (attached databases, messages, child processes) names the same folder.
std::filesystem::path fromWorkingDirectory(const std::filesystem::path& folder) {
  return std::filesystem::absolute(folder);
}
}  // namespace

std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& option) {
  if (option && !option->empty()) return fromWorkingDirectory(*option);
  if (auto env = fromEnv("FREMDDATEI_DATA"); !env.empty()) return fromWorkingDirectory(env);
  auto base = fromEnv("XDG_DATA_HOME");
  if (base.empty()) {
    const auto h = home();
    if (!h)
      throw std::runtime_error(
          "Kein persönlicher Ordner bekannt (HOME ist nicht gesetzt): geben Sie den Datenordner mit --data ORDNER an.");
    base = *h / ".local" / "share";
  }
  return fromWorkingDirectory(base / "orvantis pro" / "Fremddatei");
}

std::filesystem::path settingsFolder() {
  if (auto env = fromEnv("FREMDDATEI_CONFIG"); !env.empty()) return fromWorkingDirectory(env);
  auto base = fromEnv("XDG_CONFIG_HOME");
  if (base.empty()) {
    const auto h = home();
    if (!h)
      throw std::runtime_error(
          "Kein persönlicher Ordner bekannt (HOME ist nicht gesetzt): geben Sie den Einstellungsordner mit "
          "FREMDDATEI_CONFIG an.");
    base = *h / ".config";
  }
  return fromWorkingDirectory(base / "orvantis pro");
}

}  // namespace fd
