/*
 * Converts the settings record between its struct form and the fixed 1106-byte file image, and
 * reads and writes that file. encodeSettings fills a buffer of the full size through Writer, and
 * decodeSettings reads it back through Reader. Both use the same offset constants, so a field
 * moved for one must be moved for the other. loadSettings returns a fresh record and rewrites the
 * file whenever the size or either marker is wrong. saveSettings writes a ".neu" file beside the
 * target and renames it over the target.
 */
#include "Fremddatei/session/SettingsRecord.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Fremddatei/store/Encoding.h"

namespace fd {

namespace {

// Field offsets and widths of the record.
constexpr std::size_t kMarker = 0, kMarkerLen = 13;
// The window colour fills bytes 13 to 16, so the first text field starts at 17.
constexpr std::size_t kWindowColour = 13;
// Each folder text is 256 bytes wide: 17+256=273, 273+256=529, 529+256=785, and 785+256=1041,
// where the values start.
constexpr std::size_t kDtausFolder = 17, kFreeFormatFolder = 273, kDecoderProgram = 529, kDecoderMacroFolder = 785;
constexpr std::size_t kTextLen = 256;
// 13 int16 values take 26 bytes, 1041 to 1066, which puts the print sign at 1067.
constexpr std::size_t kValues = 1041;
// The two int16 fields take 1068–1069 and 1070–1071, and the channel letter is the single byte
// 1072.
constexpr std::size_t kPrintSign = 1067, kPreviewInitial = 1068, kExtraDialogEnd = 1070, kChannel = 1072;
// The second marker fills 1073 to 1085, so colour10 starts at 1086 and colour9 at 1086+4=1090.
constexpr std::size_t kMarker2 = 1073;
constexpr std::size_t kColour10 = 1086, kColour9 = 1090;
constexpr std::size_t kDialUpMode = 1094, kKeepDialUpOpen = 1096, kSuppressSecurityNotice = 1098;
// umlautOption takes 1104–1105, which ends the record exactly at kSettingsRecordSize (1106).
constexpr std::size_t kPageCodeMode = 1100, kDisconnect = 1102, kUmlautOption = 1104;

class Writer {
 public:
  // The buffer starts at the full record size, so every offset write below stays in range.
  std::string bytes = std::string(kSettingsRecordSize, '\0');

  // The ANSI text is blank-padded or cut to exactly width, so replace keeps the record length. For
  // example, a 4-character folder at width 256 gets 252 blanks.
  void text(std::size_t at, std::size_t width, const std::string& utf8) {
    std::string ansi = toAnsi(utf8);
    ansi.resize(width, ' ');
    bytes.replace(at, width, ansi);
  }
  void byte(std::size_t at, char c) { bytes[at] = c; }
  void int16(std::size_t at, std::int16_t v) { little(at, static_cast<std::uint16_t>(v), 2); }
  void int32(std::size_t at, std::int32_t v) { little(at, static_cast<std::uint32_t>(v), 4); }

 private:
  // Writes the lowest byte first: int16 0x1234 becomes 34 12, and -1 becomes FF FF.
  void little(std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
};

class Reader {
 public:
  explicit Reader(const std::string& b) : bytes(b) {}

  // Blank padding and the NULs of a never-written field are not part of the text.
  std::string text(std::size_t at, std::size_t width) const {
    std::string s = bytes.substr(at, width);
    // The two-argument string constructor keeps the NUL in the set; a plain literal would end at
    // the blank.
    auto end = s.find_last_not_of(std::string(" \0", 2));
    // A field that is all blanks or NULs gives npos here and becomes the empty string.
    s.resize(end == std::string::npos ? 0 : end + 1);
    return fromAnsi(s);
  }
  char byte(std::size_t at) const { return bytes[at]; }
  // The narrowing cast restores the sign: stored bytes FF FF read as 0xFFFF and give -1.
  std::int16_t int16(std::size_t at) const { return static_cast<std::int16_t>(little(at, 2)); }
  std::int32_t int32(std::size_t at) const { return static_cast<std::int32_t>(little(at, 4)); }

 private:
  std::uint32_t little(std::size_t at, int n) const {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
  }
  const std::string& bytes;
};

}  // namespace

std::string encodeSettings(const SettingsRecord& r) {
  Writer w;
  w.text(kMarker, kMarkerLen, r.marker);
  w.int32(kWindowColour, r.windowColour);
  w.text(kDtausFolder, kTextLen, r.dtausFolder);
  w.text(kFreeFormatFolder, kTextLen, r.freeFormatFolder);
  w.text(kDecoderProgram, kTextLen, r.decoderProgram);
  w.text(kDecoderMacroFolder, kTextLen, r.decoderMacroFolder);
  // The 13 values go to 1041, 1043, … 1065, two bytes apart.
  for (std::size_t i = 0; i < r.values.size(); ++i) w.int16(kValues + 2 * i, r.values[i]);
  w.byte(kPrintSign, r.printSign);
  w.int16(kPreviewInitial, r.previewInitial);
  w.int16(kExtraDialogEnd, r.extraDialogEnd);
  w.byte(kChannel, r.channelPreference);
  w.text(kMarker2, kMarkerLen, r.marker2);
  w.int32(kColour10, r.colour10);
  w.int32(kColour9, r.colour9);
  w.int16(kDialUpMode, r.dialUpMode);
  w.int16(kKeepDialUpOpen, r.keepDialUpOpen);
  w.int16(kSuppressSecurityNotice, r.suppressSecurityNotice);
  w.int16(kPageCodeMode, r.pageCodeMode);
  w.int16(kDisconnect, r.disconnectInScript);
  w.int16(kUmlautOption, r.umlautOption);
  return w.bytes;
}

SettingsRecord decodeSettings(const std::string& bytes) {
  // The size is checked first because Reader does no bounds checks of its own.
  if (bytes.size() != kSettingsRecordSize)
    throw std::invalid_argument("Einstellungssatz hat " + std::to_string(bytes.size()) + " statt 1106 Bytes");
  Reader rd(bytes);
  SettingsRecord r;
  r.marker = rd.text(kMarker, kMarkerLen);
  r.windowColour = rd.int32(kWindowColour);
  r.dtausFolder = rd.text(kDtausFolder, kTextLen);
  r.freeFormatFolder = rd.text(kFreeFormatFolder, kTextLen);
  r.decoderProgram = rd.text(kDecoderProgram, kTextLen);
  r.decoderMacroFolder = rd.text(kDecoderMacroFolder, kTextLen);
  for (std::size_t i = 0; i < r.values.size(); ++i) r.values[i] = rd.int16(kValues + 2 * i);
  r.printSign = rd.byte(kPrintSign);
  r.previewInitial = rd.int16(kPreviewInitial);
  r.extraDialogEnd = rd.int16(kExtraDialogEnd);
  r.channelPreference = rd.byte(kChannel);
  r.marker2 = rd.text(kMarker2, kMarkerLen);
  r.colour10 = rd.int32(kColour10);
  r.colour9 = rd.int32(kColour9);
  r.dialUpMode = rd.int16(kDialUpMode);
  r.keepDialUpOpen = rd.int16(kKeepDialUpOpen);
  r.suppressSecurityNotice = rd.int16(kSuppressSecurityNotice);
  r.pageCodeMode = rd.int16(kPageCodeMode);
  r.disconnectInScript = rd.int16(kDisconnect);
  r.umlautOption = rd.int16(kUmlautOption);
  return r;
}

SettingsRecord loadSettings(const std::filesystem::path& file, bool* recreated) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file gives an empty stream and so zero bytes, which takes the
  // fresh-record path below.
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // decodeSettings is reached only with the exact size, so its size exception cannot occur here.
  if (bytes.size() == kSettingsRecordSize) {
    SettingsRecord r = decodeSettings(bytes);
    if (r.markersValid()) {
      if (recreated) *recreated = false;
      return r;
    }
  }
  SettingsRecord fresh;
  std::error_code ec;
  // A failed removal is ignored, because saveSettings replaces the file through a rename anyway.
  std::filesystem::remove(file, ec);
  // If writing fails, the exception leaves loadSettings before recreated is set.
  saveSettings(file, fresh);
  if (recreated) *recreated = true;
  return fresh;
}

void saveSettings(const std::filesystem::path& file, const SettingsRecord& record) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // The temporary file sits in the same folder, so the rename only replaces a file within one file
  // system.
  const std::filesystem::path temp = file.string() + ".neu";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << encodeSettings(record);
    out.flush();
    // The stream state is tested after flush, so a short write is reported before the old file is
    // touched.
    if (!out) throw std::runtime_error("Die Datei " + temp.string() + " kann nicht geschrieben werden.");
  }
  // std::filesystem::rename replaces an existing file. On failure the ".neu" file stays and the
  // old record is left unchanged.
  std::filesystem::rename(temp, file, ec);
  if (ec) throw std::runtime_error("Die Datei " + file.string() + " kann nicht ersetzt werden: " + ec.message());
}

}  // namespace fd
