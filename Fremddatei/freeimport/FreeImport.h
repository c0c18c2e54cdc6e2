#pragma once
// The free-format importers: variableLaenge for separated files (CSV), festeLaenge for
// fixed-width files. Both read the profile, ask for the ordering account and order kind
// (or take them from a host export's header), turn every data line into the ImportRecord
// and hand it to the import run (bank and check-digit checks, the recipient editor, storing
// or setting aside into the error file). A data error ends the run and removes every
// payment the run had stored; so does a stop asked for through the port's cancelRequested(),
// which is checked before every record.
//
// Headless: the windows, the command line and the tests call the same functions and answer
// the questions through the ports.
#include <filesystem>
#include <optional>
#include <string>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/freeimport/OrderingAccountPort.h"
#include "Fremddatei/freeimport/Profile.h"
#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/store/Datum.h"
#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::freeimport {

// Who answers a free-format import: messages, progress and a stop (ui), a record that
// failed its check (editor), the ordering account and order kind (orderingAccount).
struct FreeImportPorts {
  UiPort& ui;
  validation::RecipientEditorPort& editor;
  OrderingAccountPort& orderingAccount;
};

struct FreeImportResult {
  bool success = false;     // false: the run was refused or aborted and stored nothing
  bool accountChosen = false;  // false: the ordering-account choice was cancelled
  long stored = 0;
  long rejected = 0;
  bool lateEuro = false;    // a DEM payment was imported after 31.12.2001
  std::vector<importing::TextCut> cuts;  // texts of stored payments cut to their fields
};

struct FreeImportFiles {
  std::filesystem::path profile;
  std::filesystem::path data;
  std::filesystem::path errorFile;  // the day's "FehlerImport" + DDMMYYYY + ".txt"
};

// The importer the window names for a profile: "festeLaenge" or "variableLaenge".
std::string importerName(const Profile& profile);
// The kind label of the import window: "ASCII (feste Satzlänge SDF)", "MS-Excel CSV" or
// "ASCII (variable Satzlänge)".
std::string kindLabel(const Profile& profile);

// The two importers, with the profile as read from files.profile (the file is read once per
// import, by the caller, so that what the window showed is what the import uses).
// state.PruefungAn decides on check digits; today decides the late-euro flag and stands in
// for dates that do not convert.
FreeImportResult variableLaenge(RunState& state, const FreeImportPorts& ports, const Profile& profile,
                                const FreeImportFiles& files, store::Datum today = store::Datum::heute());
FreeImportResult festeLaenge(RunState& state, const FreeImportPorts& ports, const Profile& profile,
                             const FreeImportFiles& files, store::Datum today = store::Datum::heute());

// The profile of a payment import; a profile that cannot be read or is none for payments is
// told ("Falsche Profildatei." and the like) and gives nullopt.
std::optional<Profile> readPaymentProfile(UiPort& ui, const std::filesystem::path& file);

// Reads the profile, refuses a wrong one and runs the importer its layout selects.
FreeImportResult importWithProfile(RunState& state, const FreeImportPorts& ports, const FreeImportFiles& files,
                                   store::Datum today = store::Datum::heute());

// The message for a profile that cannot be read (shown by the importers and the window).
void tellProfileError(UiPort& ui, const ProfileError& error);

}  // namespace fd::freeimport
