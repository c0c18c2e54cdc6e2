/*
 * Reads and writes key values in an INI-style text file and re-reads the whole file on every call,
 * so nothing is cached between calls. get scans for a matching section header and then for a
 * matching key. write edits the list of lines in memory and replaces the file through a temporary
 * copy. The free functions apply the same logic to win.ini in the settings folder, and the lookup
 * of remembered import folders is built on them.
 */
#include "Fremddatei/session/ProfileStrings.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Fremddatei/session/Paths.h"

namespace fd {

namespace {

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, so names containing umlauts must match byte for byte.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  // A missing or unreadable file gives no lines; get treats that as every key missing, and write
  // builds on it as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Dropping one CR lets files with CR LF line ends match in the same way as files with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "[name]" → name
std::optional<std::string> sectionName(const std::string& line) {
  std::string t = trim(line);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return trim(t.substr(1, t.size() - 2));
  return std::nullopt;
}

// "key=value" → key when the line is an entry
std::optional<std::string> entryKey(const std::string& line) {
  auto eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  std::string t = trim(line);
  // Lines that start with ; are comments even when they contain =. A line such as "=x" gives an
  // empty key.
  if (t.empty() || t.front() == ';') return std::nullopt;
  return trim(line.substr(0, eq));
}

}  // namespace

std::string ProfileFile::get(const std::string& section, const std::string& key, const std::string& defaultValue) const {
  bool inSection = false;
  for (const auto& line : readLines(path_)) {
    if (auto name = sectionName(line)) {
      // Every header decides inSection again, so a section name repeated later in the file is
      // searched too, and the first matching key wins.
      inSection = equalsIgnoringCase(*name, section);
    } else if (inSection) {
      // The value is everything after the first =, trimmed, so "a = b=c" gives "b=c".
      if (auto k = entryKey(line); k && equalsIgnoringCase(*k, key)) return trim(line.substr(line.find('=') + 1));
    }
  }
  return defaultValue;
}

void ProfileFile::write(const std::string& section, const std::string& key, const std::string& value) const {
  std::vector<std::string> lines = readLines(path_);
  const std::string entry = key + "=" + value;

  bool inSection = false;
  std::optional<std::size_t> sectionEnd;  // where a new key of the section goes
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (auto name = sectionName(lines[i])) {
      // Stops at the next header after the wanted section, so write edits only the first section
      // of that name.
      if (inSection) break;
      inSection = equalsIgnoringCase(*name, section);
      if (inSection) sectionEnd = i + 1;
    } else if (inSection) {
      if (auto k = entryKey(lines[i]); k && equalsIgnoringCase(*k, key)) {
        lines[i] = entry;
        done = true;
      } else if (!trim(lines[i]).empty()) {
        // sectionEnd points past the last non-blank line of the section, so a new key goes in
        // before any blank lines that separate it from the next section.
        sectionEnd = i + 1;
      }
    }
  }
  if (!done) {
    if (sectionEnd) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
    } else {
      // A new section is set off by one blank line unless the file already ends with a blank line.
      if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }

  std::error_code ec;
  // A failure to create the folder is not reported here; it shows up as the write error below.
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // Writing to a ".neu" file and renaming it over the original replaces the file in one step.
  // Lines are written with LF only, which readLines reads back unchanged.
  const std::filesystem::path temp = path_.string() + ".neu";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) out << l << "\n";
    out.flush();
    if (!out) throw std::runtime_error("Die Datei " + temp.string() + " kann nicht geschrieben werden.");
  }
  std::filesystem::rename(temp, path_, ec);
  if (ec) throw std::runtime_error("Die Datei " + path_.string() + " kann nicht ersetzt werden: " + ec.message());
}

std::filesystem::path profileFilePath() { return settingsFolder() / "win.ini"; }

std::string getProfileString(const std::string& section, const std::string& key, const std::string& defaultValue) {
  return ProfileFile(profileFilePath()).get(section, key, defaultValue);
}

void writeProfileString(const std::string& section, const std::string& key, const std::string& value) {
  ProfileFile(profileFilePath()).write(section, key, value);
}

std::filesystem::path rememberedImportFolder(const std::string& key, const std::filesystem::path& dataFolder) {
  std::string v = getProfileString(kProfileSection, key, kNoProfileValue);
  // Both an empty stored value and the kNoProfileValue default fall back to the data folder.
  if (v.empty() || v == kNoProfileValue) return dataFolder;
  return std::filesystem::path(v);
}

void rememberImportFolder(const std::string& key, const std::filesystem::path& folder) {
  writeProfileString(kProfileSection, key, folder.string());
}

}  // namespace fd
