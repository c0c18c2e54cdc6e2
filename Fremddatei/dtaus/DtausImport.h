#pragma once
// The DTAUS import as the import window runs it: the chosen files are checked from the
// first to the last record (line breaks between records passed over) and their control
// totals shown; the run then reads them again and turns every C record into a pending
// payment through the shared import run. No copy of a file is made.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/store/Datum.h"

namespace fd::dtaus {

class DtausImport {
 public:
  explicit DtausImport(RunState& state, store::Datum heute = store::Datum::heute());

  // Prepares every chosen file in order. A file that is no complete DTAUS file is refused
  // with a message (critical icon) on ui that names it and, for a damaged record, its byte
  // offset; then nothing is imported and the result is false.
  bool prepare(const std::vector<std::filesystem::path>& files, UiPort& ui);

  // The control totals of all prepared files, as their E records state them.
  struct Totals {
    long dateien = 0;    // logical files
    long zahlungen = 0;  // C records
    std::uint64_t DEM = 0;  // cents
    std::uint64_t EUR = 0;  // cents
  };
  const Totals& totals() const { return totals_; }
  // DEM payments after 31.12.2001 cannot be executed any more.
  bool spaeteDem() const;

  enum class Ergebnis {
    Importiert,   // the run went through (rejected records may have gone to the error file)
    Abgelehnt,    // DEM file after 2001: nothing imported
    Abgebrochen,  // unknown ordering bank, a stop or an error: nothing of the run kept
  };
  struct Lauf {
    Ergebnis ergebnis = Ergebnis::Abgebrochen;
    long gespeichert = 0;
    long abgelehnt = 0;
    std::filesystem::path fehlerdatei;  // where rejected records were appended
    bool kanalGewaehlt = false;  // a channel fits all ordering accounts: the tabs are offered
  };
  // Runs the import of the prepared files ("&Weiter >"), with state.PruefungAn and
  // state.statisticsMode as the window's check boxes set them; ports.ui answers its
  // questions (on a worker thread: the worker's port), ports.editor a record that failed
  // its check. Progress goes once per record to ports.ui; a stop requested through it ends
  // the run at the next record without keeping anything.
  Lauf run(const importing::ImportPorts& ports);

 private:
  // False when the run ends early (unknown ordering bank, stop requested).
  bool importFile(const std::filesystem::path& file, importing::ImportRun& run, UiPort& ui, long& nummer);

  RunState& state_;
  store::Datum heute_;
  std::vector<std::filesystem::path> files_;
  Totals totals_;
};

}  // namespace fd::dtaus
