#pragma once
// The macro scripts the T-Online decoder runs: the main script "ov7.tmp", the send helpers
// "A_19.tmp" and "A_19ohne.tmp", one script per job ("<n>.tmp") and one per data block
// ("_<k>.tmp"). Scripts are Windows-1252 bytes, one command per line, lines ended by CR LF.
//
// The job scripts carry the PIN and the TAN, which the decoder types into the bank's page;
// they exist only while the decoder runs (owner-only files, deleted after the evaluation).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fd::execution::tonline {

using ScriptLines = std::vector<std::string>;

// A text the decoder types as it stands: a backslash doubled (it would start a key such as
// "\c"), a double quote (which would end the script's text) as a blank.
std::string literalKeys(std::string_view text);

// "A_19.tmp" (withWait) and "A_19ohne.tmp": press "19" (send) when the page asks for it, by
// its page code (page-code mode) or by "Absenden" in the last row.
ScriptLines sendHelperScript(bool pageCodeMode, bool withWait);

// "ov7.tmp": connect (or stay connected), write the decoder version to "ONLINE.TMP", call
// the job scripts 1 … jobCount, go back to page 0, log off, optionally disconnect, and
// write "ENDE" to "ende.tmp".
ScriptLines mainScript(int jobCount, bool disconnect);

// What one job script needs. Texts the decoder types are Windows-1252 bytes.
struct JobScriptInput {
  long zaehler = 0;                     // TOL counter: names the answer files ch/cht<zaehler>.tmp
  std::string gruppe;                   // bank group as stored (UTF-8); decides the dialogue
  std::string bereich;                  // the account's area; "0" or empty: none
  std::string previousBereich;          // the previous job's area (jobs are sorted by area)
  std::string gateway;                  // the bank's page number
  std::vector<std::string> loginParts;  // the expanded log-in template, one send each (keys)
  std::string tan;                      // plain; typed as it stands
  std::vector<std::string> dataLines;   // the job file's lines, at most 840 characters each
  bool pageCodeMode = false;
  std::string endokRow = "3";  // row of the bank's confirmation line
};

struct JobScripts {
  ScriptLines jobScript;
  std::vector<ScriptLines> blockScripts;  // "_<firstBlock>.tmp", "_<firstBlock + 1>.tmp", …
};

// The job script and its block scripts; blocks are numbered from firstBlock so that the
// blocks of all jobs of a run have names of their own.
JobScripts jobScripts(const JobScriptInput& input, int firstBlock);

// A script file as the decoder reads it: the lines with CR LF, readable by the owner only.
void writeScript(const std::filesystem::path& file, const ScriptLines& lines);

}  // namespace fd::execution::tonline
