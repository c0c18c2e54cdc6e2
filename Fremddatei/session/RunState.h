#pragma once
// The run-wide state: the session's settings and what one step of the run leaves for the
// steps after it. Each member is written by the operation that owns it and read by the ones
// after it. What a dialog answers, or a window hands back to its caller, is no part of it:
// the subsystems' ports and the windows return answers as values.
#include <filesystem>
#include <optional>
#include <string>

#include "Fremddatei/session/SettingsRecord.h"
#include "Fremddatei/session/StartCommand.h"
#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Pruefzifferregeln.h"

namespace fd {

struct Rights {
  bool AllgPrivateVerwalten = true;
  bool AusFremd = true;
  bool AusFremdProfileErstellen = true;
};

// First day of the EUR and last day on which DEM payments may be executed (ISO dates).
inline constexpr const char* kEuroStart = "1999-01-01";
inline constexpr const char* kLastDemDay = "2001-12-31";

struct RunState {
  // where the databases, profiles, temporary and error files live
  store::StoreConfig store;
  std::filesystem::path dataFolder() const { return store.folder; }

  // The start command with fields 9, 10 and 13–19 completed from the settings record and
  // the colour defaults applied (see startSession); the settings record is written back at
  // exit from these values.
  StartCommand start;
  SettingsRecord settings;
  std::filesystem::path settingsFile;
  std::string edition = "ST";         // "ST", "BW", "SP" or "GE"
  std::string programTitle = "orvantis";

  std::string formatName;             // send format chosen in the main window
  std::filesystem::path profileFile;  // import profile chosen in the main window

  std::string user;
  std::string userGroup;
  bool administrator = false;
  Rights rights;

  bool keepUmlauts = false;         // umlaut option (start-command field 19)
  Channel channelPreference = Channel::HBCI;  // HBCI or T-Online (options window)
  std::optional<Channel> chosenChannel;        // of the pending payments; none when no channel fits
  bool PruefungAn = false;          // check digits during import
  // which definitions of the check-digit methods apply ([orvantis professional] Pruefzifferregeln)
  Pruefzifferregeln pruefzifferregeln = Pruefzifferregeln::Stand2002;
  bool statisticsMode = false;      // keep executed payments as "ausgeführt"
};

}  // namespace fd
