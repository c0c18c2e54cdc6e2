#pragma once
// What the decoder's scripts wrote, turned into outcomes: per job file (TOL) and per job
// (Senden), the bank's screen protocol as the job's message, the used TAN removed from its
// list, and the sent payments marked. A payment counts as sent only when the job's marker
// file says so ("ZAHLUNGEN WEG" or "ENDOK"); whatever else a decoder wrote (or failed to
// write) leaves the payments pending.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/mschluesseln.h"

namespace fd::execution::tonline {

// The four flags of a job's marker file "ch<Zaehler>.tmp" and the status lines they give.
struct MarkerFlags {
  bool tanUsed = false;       // "TAN GEBRAUCHT"
  bool paymentsSent = false;  // "ZAHLUNGEN WEG"
  bool endConfirmed = false;  // "ENDOK" in any case
  bool endSeen = false;       // "END" in any case
  std::vector<std::string> statusLines;
};

// Reads the marker lines (ended by CR LF, CR or LF; the last may lack an end); for each line
// the first rule that matches applies.
MarkerFlags readMarkerFlags(std::string_view bytes);

// The outcome of one job file (TOL columns ausgefuehrt1, InfoAus1, TANgebraucht).
struct TolOutcome {
  bool ausgefuehrt = false;  // "Ja" / "Nein"
  bool tanGebraucht = false;
  std::string infoAus;
};
TolOutcome tolOutcome(const MarkerFlags& flags);

// The job's message from its screen protocol "cht<Zaehler>.tmp" (Windows-1252 bytes): the
// lines that are not blank, each cut to 40 characters, joined by CR LF; headed "Übertragene
// Zahlungen" when the end was confirmed, "Nicht übertragene Zahlungen" when the protocol is
// empty; "TAN: " and the TAN on a line of its own when it was used.
std::string protocolText(std::string_view protocolBytes, const MarkerFlags& flags, std::string_view tan);

// Evaluates every job of the run that has job files (TOL rows) and reports through the
// sink; reads the answer files in macroFolder.
void evaluateRun(const RunContext& context, const std::vector<SendJob>& jobs, const std::filesystem::path& macroFolder,
                 ExecutionPort& port, ResultSink& sink, const Scrambling& scrambling);

}  // namespace fd::execution::tonline
