#pragma once
// The run-wide state through which windows and operations hand data to each other.
// Each member is written by the operation that owns it and read by the ones after it.
#include <filesystem>
#include <string>

#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/ImportRecord.h"
#include "Fremddatei/validation/BankRecord.h"

namespace fd {

struct Rights {
  bool AllgPrivateVerwalten = true;
  bool AusFremd = true;
  bool AusFremdProfileErstellen = true;
};

struct RunState {
  // where the databases, profiles, temporary and error files live
  store::StoreConfig store;
  std::filesystem::path dataFolder() const { return store.folder; }

  std::string user;
  std::string userGroup;
  bool administrator = false;
  Rights rights;

  bool keepUmlauts = false;         // umlaut option (start-command field 19)
  char channelPreference = 'H';     // 'H' HBCI, 'T' T-Online
  std::string chosenChannel;        // "HBCI", "T-Online" or empty
  bool PruefungAn = false;          // check digits during import
  bool statisticsMode = false;      // keep executed payments as "ausgeführt"

  int editorVerdict = 0;            // 0 passed, 1 skipped, 2 corrected
  long chosenAufNr = 0;             // ordering account chosen for a free-format import
  std::string chosenTextschluessel; // text key chosen for a free-format import

  validation::BankRecord currentBank;
  store::ImportRecord record;
};

}  // namespace fd
