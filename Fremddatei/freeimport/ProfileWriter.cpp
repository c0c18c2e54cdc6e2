#include "Fremddatei/freeimport/ProfileWriter.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/store/Files.h"

namespace fd::freeimport {

namespace {

constexpr std::string_view kProfileExtension = ".@fr";
constexpr int kHighestProfileNumber = 99999999;  // eight digits

std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// One line of the profile. Fields before the last are cut at ";" by the reader, so they
// may not hold one; the last runs to the line's end and may.
class Line {
 public:
  explicit Line(std::string_view key) { add(key); }
  Line& add(std::string_view field) {
    if (!text_.empty()) {
      if (lastField_.find(';') != std::string::npos)
        throw std::invalid_argument("Profilzeile \"" + text_ + "\": \";\" im Feld \"" + lastField_ + "\"");
      text_ += ';';
    }
    if (field.find_first_of("\r\n") != std::string_view::npos)
      throw std::invalid_argument("Profilzeile \"" + text_ + "\": Zeilenumbruch im Feld");
    text_ += field;
    lastField_ = field;
    return *this;
  }
  Line& add(int number) { return add(std::to_string(number)); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string lastField_;
};

}  // namespace

std::string profileFileName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%08d", number);
  return name + std::string(kProfileExtension);
}

int smallestFreeProfileNumber(const std::filesystem::path& folder) {
  std::set<std::string> taken;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    taken.insert(lowered(entry.path().filename().string()));
  for (int number = 1; number <= kHighestProfileNumber; ++number)
    if (!taken.contains(lowered(profileFileName(number)))) return number;
  throw std::runtime_error("Im Ordner " + folder.string() + " ist keine Profilnummer mehr frei.");
}

std::string formatProfile(const Profile& profile) {
  std::vector<Line> lines;
  lines.push_back(Line(profile.name));
  lines.push_back(Line(profile.kind).add(profile.layout).add(profile.skip));
  if (profile.spalten) lines.push_back(Line("Spalten").add(*profile.spalten));
  if (profile.trennzeichen) lines.push_back(Line("Trennzeichen").add(*profile.trennzeichen));
  if (profile.texterkennung) lines.push_back(Line("Texterkennung").add(*profile.texterkennung));
  for (const ColumnEntry& column : profile.columns) {
    Line line(column.type);
    line.add(column.position);
    if (profile.isFixedWidth()) line.add(column.length);
    for (const std::string& extra : column.extras) line.add(extra);
    lines.push_back(line);
  }
  if (profile.betragGewaehlt) lines.push_back(Line("Betrag gewählt").add(*profile.betragGewaehlt));
  if (profile.waehrungGewaehlt) lines.push_back(Line("Währung gewählt").add(*profile.waehrungGewaehlt));

  std::string text;
  for (const Line& line : lines) text += line.text() + "\r\n";
  return text;
}

void writeProfile(const std::filesystem::path& file, const Profile& profile) {
  // Written beside the target under a private, unpredictable name that is no profile, then
  // renamed over it: the profile list never shows a half-written file, and no link planted
  // in the folder is followed.
  store::replaceFile(file, toAnsi(formatProfile(profile)));
}

}  // namespace fd::freeimport
