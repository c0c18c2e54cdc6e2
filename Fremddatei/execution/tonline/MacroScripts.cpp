/*
 * Builds the decoder's scripts as lines and writes them as files. mainScript connects, writes
 * ONLINE.TMP, calls the job scripts "1.tmp" … "<n>.tmp" and writes "ENDE" to ende.tmp, the marker
 * watchDecoder waits for. jobScripts builds one job: navigation to the bank's page, log-in, TAN
 * and data. Each data line goes into a block script of its own, which the job script calls in
 * turn. Answer texts are appended to ch<zaehler>.tmp and cht<zaehler>.tmp, and the bank group
 * string chooses the dialogue variant. writeScript joins the lines with CR LF into a fresh
 * owner-only file.
 */
#include "Fremddatei/execution/tonline/MacroScripts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "Fremddatei/execution/tonline/ZkaJobFile.h"

namespace fd::execution::tonline {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string send(const std::string& keys) { return "send " + quoted(keys); }

// The Württemberg group is matched by substring, while every other group in this file is matched
// by exact equality.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Before reading a page: press "19" when the page asks for it. In page-code mode the
// helper script decides by the page code; otherwise "19" goes once the cursor stands in the
// last row, and the script waits for the page until it does.
void appendSendCheck(ScriptLines& s, bool pageCodeMode, const char* helper) {
  // In page-code mode the helper script makes the whole decision.
  if (pageCodeMode) {
    s.push_back("call " + quoted(helper));
    return;
  }
  // When the cursor is not yet in row 24, the script jumps back to "marke", which each caller
  // pushes just before this check, so the script loops until the page is complete.
  s.insert(s.end(),
           {"get senden19 = \"1\",\"24\",\"8\",\"24\"", "getcurpos X, Y", "ifnot Y == \"24\" goto marke", send("19")});
}

}  // namespace

std::string literalKeys(std::string_view text) {
  std::string keys;
  for (char c : text) {
    // For example, a"b\c becomes a b\\c.
    if (c == '\\')
      keys += "\\\\";
    else
      keys += c == '"' ? ' ' : c;
  }
  return keys;
}

ScriptLines sendHelperScript(bool pageCodeMode, bool withWait) {
  ScriptLines s;
  if (pageCodeMode) {
    s.push_back("getsh Code");
    // Only these page codes lead to "19". Every other code jumps to marke and sends nothing.
    for (const char* code : {"SH047", "1B074", "1B075", "SH304", "SH305", "SH044"})
      s.push_back(std::string("if Code == \"") + code + "\" goto marke19");
    s.insert(s.end(), {"goto marke", "marke19:", send("19")});
  } else {
    s.insert(s.end(),
             {"get senden19 = \"1\",\"24\",\"8\",\"24\"", "ifnot senden19 == \"Absenden\" goto marke", send("19")});
  }
  // The wait follows only the send of "19". The skip path jumps past it to "marke:".
  if (withWait) s.push_back("waitdct");
  s.insert(s.end(), {"marke:", "end"});
  return s;
}

ScriptLines mainScript(int jobCount, bool disconnect) {
  // An existing connection skips the dial-up. A failed dial-up jumps to Fehler.
  ScriptLines s = {"StartConnect:",
                   "# Sind wir T-Online?",
                   "getstate StatusBeiStart",
                   "if StatusBeiStart == \"CONNECTED\" goto IsOnline",
                   send("\\*0\\#"),
                   "waitdct",
                   "# Anwahl ok?",
                   "getstate Status",
                   "if Status == \"DISCONNECTED\" goto Fehler",
                   "IsOnline:",
                   "getversion Version",
                   "write Version to \"ONLINE.TMP\""};
  // Job scripts are numbered from 1, so the files must be written under the same names. A jobCount
  // of 0 calls none.
  for (int n = 1; n <= jobCount; ++n) s.push_back("call " + quoted(std::to_string(n) + ".tmp"));
  s.push_back(send("\\c\\*0\\#"));
  s.push_back(send("\\c\\99"));
  if (disconnect) s.push_back("disconnect");
  // Both the normal end and Fehler write "ENDE" to ende.tmp, so a failed dial-up also ends the
  // wait as EndSignalled.
  s.insert(s.end(), {"write \"ENDE\" to \"ende.tmp\"", "end", "Fehler:", "write \"ENDE\" to \"ende.tmp\"", "end"});
  return s;
}

namespace {

ScriptLines blockScript(const JobScriptInput& in, const std::string& line) {
  const std::string ch = "cht" + std::to_string(in.zaehler) + ".tmp";
  // For this group the two header reads swap rows: Z1 comes from row 2 and start from row 3, where
  // the other groups use row 3 and row 2.
  const bool wuertt = contains(in.gruppe, "WÜRTT. SPARKASSEN");
  ScriptLines s = {"marke:", "waitdct"};
  appendSendCheck(s, in.pageCodeMode, "A_19.tmp");
  s.insert(s.end(),
           {"markex:",
            std::string("get Z1 = \"1\",\"") + (wuertt ? "2" : "3") + "\",\"39\",\"" + (wuertt ? "2" : "3") + "\"",
            "delblanks Z1",
            std::string("get start = \"1\",\"") + (wuertt ? "3" : "2") + "\",\"5\",\"" + (wuertt ? "3" : "2") + "\"",
            "strcat start, Z1", "if start == \"DATEN\" goto Sende", "if start == \"END \" goto loop_ende", "goto marke",
            "Sende:", "get Prot = \"1\",\"2\",\"40\",\"22\"", "append Prot to " + quoted(ch), send("01"),
            send(literalKeys(line))});
  // Only a line shorter than kBtxLineLength gets the extra "\." send.
  if (line.size() < kBtxLineLength) s.push_back(send("\\."));
  // RETVAL is 0 after a sent line and 1 when the end page was found. The job script tests CALLVAL
  // for "1" to leave its block loop.
  s.insert(s.end(), {"set RETVAL = \"0\"", "end", "loop_ende:", "set RETVAL = \"1\"", "end"});
  return s;
}

}  // namespace

JobScripts jobScripts(const JobScriptInput& in, int firstBlock) {
  // The counter keeps the answer files of the jobs in one run apart.
  const std::string z = std::to_string(in.zaehler);
  const std::string ch = quoted("ch" + z + ".tmp"), cht = quoted("cht" + z + ".tmp");
  // This line is written to ch<z>.tmp right after the TAN is typed.
  const std::string tanUsed = "append \"TAN GEBRAUCHT " + z + "\\r\\n\" to " + ch;
  const bool dtausBank = in.gruppe == "HYPOVEREINSBANK" || in.gruppe == "VEREINWEST";
  const bool dresdner = in.gruppe == "DRESDNER BANK";
  JobScripts out;
  ScriptLines& s = out.jobScript;

  // Navigation to the bank's page; a page the network does not know ends the job here.
  if (!in.bereich.empty() && in.bereich != "0" && in.bereich != in.previousBereich)
    s.insert(s.end(), {send("\\c\\*7" + in.bereich + "\\#"), "waitdct", send("19"), "waitdct", send("\\#"), "waitdct"});
  // When row 24 reads "Seite nicht vorhanden", the job returns to page 0 and ends. Otherwise it
  // continues at m1.
  s.insert(s.end(), {send("\\c\\*" + in.gateway + "\\#"), "waitdct", "call \"A_19.tmp\"",
                     "get seite = \"1\",\"24\",\"21\",\"24\"", "ifnot seite == \"Seite nicht vorhanden\" goto m1",
                     send("\\c\\*0\\#"), "waitdct", "end", "m1:", "call \"A_19.tmp\""});

  // Log-in.
  for (const std::string& part : in.loginParts) s.insert(s.end(), {send(part), "waitdct"});
  // For this group the log-in must end with whatdct giving "2". Otherwise the script jumps to the
  // Fehler_extern label at the end of the script.
  if (contains(in.gruppe, "WÜRTT. SPARKASSEN"))
    s.insert(s.end(), {"whatdct x", "ifnot x == \"2\" goto Fehler_extern", "call \"A_19.tmp\""});
  // Three groups must show "start" or "START" in columns 1–5 of a fixed row, for example row 10
  // for MAINZER VOLKSBANK. Otherwise the job returns to page 0 and ends.
  int startRow = 0;
  if (in.gruppe == "MAINZER VOLKSBANK") startRow = 10;
  if (in.gruppe == "NORISBANK") startRow = 2;
  if (in.gruppe == "ALLBANK HANNOVER") startRow = 4;
  if (startRow > 0) {
    const std::string r = std::to_string(startRow);
    s.insert(s.end(), {"get start = \"1\",\"" + r + "\",\"5\",\"" + r + "\"", "if start == \"start\" goto extern",
                       "if start == \"START\" goto extern", send("\\c\\*0\\#"), "waitdct", "end", "extern:"});
  }

  // This path uses no block scripts, so firstBlock is not used. ENDOK is recorded only when row 23
  // consists of 40 blanks.
  if (dresdner) {
    // This bank takes the data before the TAN and confirms on the last row.
    for (const std::string& line : in.dataLines) s.insert(s.end(), {send(literalKeys(line)), "waitdct"});
    s.insert(s.end(), {"get Prot = \"1\",\"5\",\"40\",\"15\"", "append Prot to " + cht, send(literalKeys(in.tan)),
                       "call \"A_19.tmp\"", tanUsed, "get Prot = \"1\",\"23\",\"40\",\"23\"", "append Prot to " + cht,
                       "ifnot Prot == \"" + std::string(40, ' ') + "\" goto DB_Ende", "append \"ENDOK\\r\\n\" to " + ch,
                       "DB_Ende:", send("\\c\\*0\\#"), "waitdct", "end", "Fehler_extern:"});
    return out;
  }

  s.insert(s.end(), {send(literalKeys(in.tan)), tanUsed});
  // For example, firstBlock 4 with three data lines gives _4.tmp, _5.tmp and _6.tmp, and
  // blockScripts[0] belongs to _4.tmp. The caller must pass the next free number.
  int block = firstBlock;
  for (const std::string& line : in.dataLines) {
    s.push_back("call " + quoted("_" + std::to_string(block) + ".tmp"));
    s.push_back("if CALLVAL == \"1\" goto loop_ende");
    out.blockScripts.push_back(blockScript(in, line));
    ++block;
  }

  // For these groups the success test is the thank-you text in row 19, read after the last block.
  if (dtausBank) {
    s.insert(s.end(), {"loop_ende:", "get Prot = \"1\",\"19\",\"40\",\"19\"",
                       "ifnot Prot == \"    . Vielen Dank, wir haben Ihren       \" goto DB_Ende",
                       "append \"ENDOK\\r\\n\" to " + ch, "DB_Ende:", "get Prot = \"6\",\"7\",\"40\",\"21\"",
                       "append Prot to " + cht, send("\\c\\*0\\#"), "waitdct", "end", "Fehler_extern:"});
    return out;
  }

  // All remaining groups wait for the final page, send "19" when it is asked for, log "ZAHLUNGEN
  // WEG", and copy row endokRow to ch<z>.tmp.
  s.insert(s.end(), {"marke:", "waitdct"});
  appendSendCheck(s, in.pageCodeMode, "A_19ohne.tmp");
  s.insert(s.end(), {"append \"ZAHLUNGEN WEG " + z + "\\r\\n\" to " + ch, "get start = \"1\",\"2\",\"5\",\"2\"",
                     "if start == \"ENDOK\" goto loop_ende", "if start == \"END \" goto loop_ende",
                     "loop_ende:", "get ENDOK = \"1\",\"" + in.endokRow + "\",\"40\",\"" + in.endokRow + "\"",
                     "append ENDOK to " + ch, "get Prot = \"1\",\"2\",\"40\",\"22\"", "append Prot to " + cht,
                     "Fehler_extern:"});
  return out;
}

// The old file is removed first, and O_EXCL with O_NOFOLLOW then refuses anything placed at the
// name in between instead of following it. Mode 0600 keeps the file to its owner.
void writeScript(const std::filesystem::path& file, const ScriptLines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  ::unlink(file.c_str());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("Das Makro " + file.string() + " kann nicht angelegt werden: " + std::strerror(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // An interrupted write is repeated. A write of 0 counts as a failure so that the loop cannot
    // spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("Das Makro " + file.string() + " kann nicht geschrieben werden.");
    }
    written += static_cast<std::size_t>(n);
  }
  // The buffer is overwritten because the lines can carry the PIN and the TAN.
  std::fill(bytes.begin(), bytes.end(), '\0');
  if (::close(fd) != 0) throw std::runtime_error("Das Makro " + file.string() + " kann nicht geschrieben werden.");
}

}  // namespace fd::execution::tonline
