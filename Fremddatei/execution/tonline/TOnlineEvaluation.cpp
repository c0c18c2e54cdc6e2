/*
 * Turns what the decoder's scripts wrote into outcomes for each job. For each TOL row, read in
 * Zaehler order like the script side, it reads the marker file "ch<Zaehler>.tmp" and the protocol
 * "cht<Zaehler>.tmp", writes the row's columns back and appends the protocol as a message to the
 * job. Once all rows of a job are done, the used TANs are deleted from the account's list, the job
 * result is reported and, if any file went out, the payments in that file's currency are marked.
 * readMarkerFlags, tolOutcome and protocolText work only on their inputs.
 */
#include "Fremddatei/execution/tonline/TOnlineEvaluation.h"

#include <fstream>
#include <sstream>

#include "Fremddatei/execution/tonline/DecoderProcess.h"
#include "Fremddatei/store/Encoding.h"

namespace fd::execution::tonline {

namespace {

constexpr std::size_t kProtocolWidth = 40;

// The views point into bytes and are valid only while it is. CR LF counts as one break: "a\r\nb"
// gives "a" and "b", "a\n\nb" keeps an empty middle line, and a final break adds no empty line.
std::vector<std::string_view> lines(std::string_view bytes) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    out.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) out.push_back(bytes.substr(start));
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A missing file reads as "", which gives no flags and an empty protocol.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One TOL row of a job: its counter, TAN and what the evaluation decided.
struct JobFile {
  long zaehler = 0;
  std::string tan;  // plain
  std::string waehrung;
  TolOutcome outcome;
};

std::string statusLine(const SendJob& job, const store::Recordset& tol) {
  // An unknown currency code is formatted as EUR, while the line still shows the stored code text.
  const Currency currency = currencyFromCode(tol["Waehrung"].text()).value_or(Currency::EUR);
  return job.label() + " " + formatGerman(fromStored(tol["SummeBetrag"].number(), currency)) + " " +
         tol["Waehrung"].text() + "; Anzahl Zahlungen " + std::to_string(tol["Anzahl"].integer());
}

// Deletes the used TAN from the account's list. The list keeps its TANs scrambled, so the
// rows are compared by their plain value.
void deleteUsedTan(const store::StoreConfig& config, long aufNr, const std::string& tan, const Scrambling& scrambling) {
  // Nothing happens for an empty TAN, an account without a row, or an account without a list name.
  if (tan.empty()) return;
  auto stamm = store::Database::open(config, "StammPro.mdb");
  auto account = stamm->openRecordset("select TANListe from Auftraggeber where Auf_Nr = ?", {aufNr});
  if (account.eof() || account["TANListe"].text().empty()) return;
  const std::string liste = account["TANListe"].text();
  auto tans = stamm->openRecordset("select Tan from TANs where ListenName = ?", {liste});
  for (; !tans.eof(); tans.moveNext()) {
    const std::string stored = tans["Tan"].text();
    // The loop stops at the first match; the delete removes every row of the list with that stored
    // value. A TAN that is not in the list changes nothing.
    if (plainTan(stored, scrambling) != tan) continue;
    stamm->execute("delete from TANs where ListenName = ? and Tan = ?", {liste, stored});
    return;
  }
}

// Ja when every file went out, Teilweise when some did, Nein when none did. An empty list would
// give Ja, but evaluateRun never passes one.
JobResult jobResult(const std::vector<JobFile>& files) {
  bool any = false, all = true;
  for (const JobFile& f : files) {
    any = any || f.outcome.ausgefuehrt;
    all = all && f.outcome.ausgefuehrt;
  }
  if (all) return JobResult::Ja;
  return any ? JobResult::Teilweise : JobResult::Nein;
}

}  // namespace

MarkerFlags readMarkerFlags(std::string_view bytes) {
  MarkerFlags flags;
  for (std::string_view line : lines(bytes)) {
    const std::string up = upper(line);
    // "TAN GEBRAUCHT" and "ZAHLUNGEN WEG" must match in case; "ENDOK" and "END" are found in the
    // upper-cased line. A line with "ENDOK" also contains "END", so testing ENDOK first means
    // "endok" sets only endConfirmed. Each line sets one flag at most: "TAN GEBRAUCHT ENDOK" sets
    // only tanUsed.
    if (line.find("TAN GEBRAUCHT") != std::string_view::npos) {
      flags.tanUsed = true;
      flags.statusLines.push_back("TAN verbraucht");
    } else if (line.find("ZAHLUNGEN WEG") != std::string_view::npos) {
      flags.paymentsSent = true;
      flags.statusLines.push_back("Zahlungen gesendet");
    } else if (up.find("ENDOK") != std::string::npos) {
      flags.endConfirmed = true;
      flags.statusLines.push_back("ENDOK erhalten");
    } else if (up.find("END") != std::string::npos) {
      flags.endSeen = true;
    }
  }
  return flags;
}

// ENDOK wins over the other flags. Sent payments count only without a plain END: "ZAHLUNGEN WEG"
// together with an "END" line gives not executed. In the last case the TAN flag is kept as read,
// so a used TAN is still deleted.
TolOutcome tolOutcome(const MarkerFlags& flags) {
  TolOutcome o;
  o.tanGebraucht = flags.tanUsed;
  if (flags.endConfirmed) {
    o.ausgefuehrt = true;
    o.tanGebraucht = true;
    o.infoAus = "Zahlungen wurden übertragen.";
  } else if (flags.paymentsSent && !flags.endSeen) {
    o.ausgefuehrt = true;
    o.tanGebraucht = true;
    o.infoAus =
        "Zahlungen übertragen! Jedoch konnte die Antwort des RZ nicht ausgewertet werden. "
        "Überprüfen Sie Ihren Kontoauszug!";
  } else {
    o.infoAus = "Zahlungen wurden nicht ausgeführt! Überprüfen Sie Ihren Kontoauszug!";
  }
  return o;
}

std::string protocolText(std::string_view protocolBytes, const MarkerFlags& flags, std::string_view tan) {
  std::vector<std::string> out;
  // A protocol with content but without ENDOK gets no heading.
  if (flags.endConfirmed)
    out.emplace_back("Übertragene Zahlungen");
  else if (protocolBytes.empty())
    out.emplace_back("Nicht übertragene Zahlungen");
  for (std::string_view line : lines(protocolBytes))
    if (!blank(line)) out.push_back(fromAnsi(line.substr(0, kProtocolWidth)));
  if (flags.tanUsed || flags.endConfirmed) out.push_back("TAN: " + std::string(tan));
  std::string text;
  // Lines are joined by CR LF with no break after the last line.
  for (const std::string& line : out) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

void evaluateRun(const RunContext& context, const std::vector<SendJob>& jobs, const std::filesystem::path& macroFolder,
                 ExecutionPort& port, ResultSink& sink, const Scrambling& scrambling) {
  port.status("Auswertung...");
  auto senden = store::Database::open(context.store, "SendenPro.mdb");
  for (const SendJob& job : jobs) {
    std::vector<JobFile> files;
    // Same query and order as the script side, so each row's Zaehler names its answer files.
    auto tol = senden->openRecordset("select * from TOL where lfdNr = ? order by Zaehler", {job.lfdNr});
    for (; !tol.eof(); tol.moveNext()) {
      port.status(statusLine(job, tol));
      JobFile f;
      f.zaehler = static_cast<long>(tol["Zaehler"].integer());
      f.tan = plainTan(tol["TAN"].text(), scrambling);
      f.waehrung = tol["Waehrung"].text();
      const std::string z = std::to_string(f.zaehler);
      const MarkerFlags flags = readMarkerFlags(readAll(fileAnyCase(macroFolder, "ch" + z + ".tmp")));
      for (const std::string& line : flags.statusLines) port.status(line);
      f.outcome = tolOutcome(flags);
      senden->execute(
          "update TOL set TANgebraucht = ?, ausgefuehrt1 = ?, InfoAus1 = ? where lfdNr = ? and Zaehler = ?",
          {f.outcome.tanGebraucht, f.outcome.ausgefuehrt ? "Ja" : "Nein", f.outcome.infoAus, job.lfdNr, f.zaehler});
      sink.appendMessage(job, protocolText(readAll(fileAnyCase(macroFolder, "cht" + z + ".tmp")), flags, f.tan));
      files.push_back(std::move(f));
    }
    if (files.empty()) continue;  // no job file was prepared: the job stays as the driver left it

    for (const JobFile& f : files)
      if (f.outcome.tanGebraucht) deleteUsedTan(context.store, job.aufNr, f.tan, scrambling);

    const JobResult result = jobResult(files);
    sink.jobFinished(
        job, result,
        result == JobResult::Teilweise ? "Zahlungen wurden nur teilweise übertragen." : files.front().outcome.infoAus);

    // The payments of the job, marked once when any of its files went out.
    for (const JobFile& f : files) {
      // The first executed file chooses the currency, and the break marks the payments only once,
      // even if several files went out. Progress counts 1 to n over the payments of that currency.
      if (!f.outcome.ausgefuehrt) continue;
      const Currency currency = currencyFromCode(f.waehrung).value_or(Currency::EUR);
      std::vector<JobPayment> payments = loadJobPayments(context.store, job);
      std::erase_if(payments, [&](const JobPayment& p) { return p.betrag.currency != currency; });
      int done = 0;
      for (const JobPayment& p : payments) {
        port.progress(++done, static_cast<int>(payments.size()));
        sink.paymentExecuted(job, p.zahlungNr, {"Zahlung übertragen; TAN:" + f.tan, f.tan});
      }
      break;
    }
  }
}

}  // namespace fd::execution::tonline
