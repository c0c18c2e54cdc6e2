#pragma once
// The settings file "orvantis Pro Fremd.ini": one binary record of 1106 bytes that the
// host program shares. Texts are Windows-1252, blank-padded; numbers little-endian.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fd {

inline constexpr std::size_t kSettingsRecordSize = 1106;
inline constexpr const char* kSettingsMarker = "orvantis prof";
inline constexpr const char* kSettingsFileName = "orvantis Pro Fremd.ini";

struct SettingsRecord {
  std::string marker = kSettingsMarker;    // @0, 13
  std::int32_t windowColour = 0;           // @13   start-command field 6
  std::string dtausFolder;                 // @17, 256  remembered DTAUS import folder
  std::string freeFormatFolder;            // @273, 256 remembered free-format import folder
  std::string decoderProgram;              // @529, 256 field 7
  std::string decoderMacroFolder;          // @785, 256 field 8
  std::array<std::int16_t, 13> values{};   // @1041, see the accessors below
  char printSign = ' ';                    // @1067 "+" or "-"
  std::int16_t previewInitial = 0;         // @1068 preview check box of the protocol print dialog
  std::int16_t extraDialogEnd = 0;         // @1070 field 15
  char channelPreference = ' ';            // @1072 'T' or 'H'
  std::string marker2 = kSettingsMarker;   // @1073, 13
  std::int32_t colour10 = 0;               // @1086 field 10
  std::int32_t colour9 = 0;                // @1090 field 9
  std::int16_t dialUpMode = 0;             // @1094 field 14
  std::int16_t keepDialUpOpen = 0;         // @1096 field 13
  std::int16_t suppressSecurityNotice = 0; // @1098 field 16
  std::int16_t pageCodeMode = 0;           // @1100 field 17
  std::int16_t disconnectInScript = 0;     // @1102 field 18
  std::int16_t umlautOption = 0;           // @1104 field 19

  // The settings values this module uses (1-based numbers as the host counts them; values
  // 3 to 10 belong to the host and are kept as read).
  std::int16_t& printExecutedPayments() { return values[0]; }     // value 1
  std::int16_t& printTransferProtocol() { return values[1]; }     // value 2
  std::int16_t& paymentPrintFormat() { return values[10]; }       // value 11
  std::int16_t& paymentSortEntry() { return values[11]; }         // value 12
  std::int16_t& clerkNote() { return values[12]; }                // value 13
  std::int16_t printExecutedPayments() const { return values[0]; }
  std::int16_t printTransferProtocol() const { return values[1]; }
  std::int16_t paymentPrintFormat() const { return values[10]; }
  std::int16_t paymentSortEntry() const { return values[11]; }
  std::int16_t clerkNote() const { return values[12]; }

  bool markersValid() const { return marker == kSettingsMarker && marker2 == kSettingsMarker; }
};

std::string encodeSettings(const SettingsRecord& record);
// bytes must be kSettingsRecordSize long.
SettingsRecord decodeSettings(const std::string& bytes);

// Reads the record; a missing file, a file of another size or a wrong marker gives a fresh
// record, and the file is recreated with it (recreated is set then).
SettingsRecord loadSettings(const std::filesystem::path& file, bool* recreated = nullptr);
// Writes the record as a whole (through a temporary file, so a crash leaves the old one).
void saveSettings(const std::filesystem::path& file, const SettingsRecord& record);

}  // namespace fd
