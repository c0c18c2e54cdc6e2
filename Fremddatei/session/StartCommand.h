#pragma once
// The start command with which the host program starts the module: "/1", then "+" and 19
// "+"-separated fields (window geometry, user, colours, T-Online decoder, rights, HBCI and
// T-Online switches, umlaut option).
#include <array>
#include <optional>
#include <string>

namespace fd {

// Shown (critical icon, title "Fremddatei senden...") when the module is started without
// its start command.
extern const char* const kStartRefusal;

inline constexpr long kDefaultWindowColour = 16775144;  // field 6
inline constexpr long kDefaultColour9 = 8388608;
inline constexpr long kDefaultColour10 = 16777215;

struct StartCommand {
  // window geometry in twips; all 0 means "the whole screen at 0, 0"
  long width = 0, height = 0, left = 0, top = 0;
  std::string user;                 // 5
  long windowColour = 0;            // 6
  std::string decoderProgram;       // 7: T-Online decoder program
  std::string decoderMacroFolder;   // 8: its macro folder, ending in a separator
  long colour9 = 0, colour10 = 0;   // 9, 10
  bool administrator = false;       // 11
  std::string userGroup;            // 12: key into BenGruppe
  int keepDialUpOpen = 0;           // 13
  int dialUpMode = 0;               // 14: 1 forced online, 2 unattended
  int extraDialogEnd = 0;           // 15
  int suppressSecurityNotice = 0;   // 16
  int pageCodeMode = 0;             // 17
  int disconnectInScript = 0;       // 18
  int umlautOption = 0;             // 19: non-zero keeps umlauts

  // Which of the 19 fields (index 0 = field 1) the command carried in readable form; the
  // stored settings fill in fields 9, 10 and 13–19 that it did not carry.
  std::array<bool, 19> carried{};
  bool carries(int field) const { return field >= 1 && field <= 19 && carried[static_cast<std::size_t>(field - 1)]; }

  bool fillsScreen() const { return width <= 0 || height <= 0; }
};

// nullopt when the text does not begin with "/1" (the module must not run). A field that is
// missing, empty or not a number of its type keeps its default and counts as not carried.
std::optional<StartCommand> parseStartCommand(const std::string& text);

// The colour fields with 0 replaced by their defaults.
long effectiveColour(long value, long defaultColour);

}  // namespace fd
