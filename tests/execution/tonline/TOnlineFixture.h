#pragma once
// A T-Online installation for end-to-end tests: an ordering account of the bank group
// "SPARKASSEN" with its stored PIN and a TAN list, the group's dialogue, and decoder
// programs that run the decoder simulator on one of its screen models.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Fremddatei/execution/tonline/TOnlineChannel.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::execution::tonline::test {

namespace fs = std::filesystem;

inline const std::vector<std::string> kTans = {"310001", "310002", "310003", "310004", "310005", "310006"};

class TOnlineFixture : public execution::test::ExecutionFixture {
 public:
  TOnlineFixture() {
    macroFolder = folder.path() / "Makros";
    fs::create_directories(macroFolder);
    aufNr = account("Sparkasse", "1000028", "10050000", {}, "SPARKASSEN", "TAN-Liste 1");
    auto stamm = folder.open("StammPro.mdb");
    stamm->execute("update Auftraggeber set gateway = '20000', PIN1 = ? where Auf_Nr = ?",
                   {storedPin("12345", scrambling), aufNr});
    int zaehler = 0;
    for (const std::string& tan : kTans)
      stamm->execute(
          "insert into TANs (ListenName, Tan, Zaehler, aktiv, markiert) values ('TAN-Liste 1', ?, ?, true, 0)",
          {storedTan(tan, scrambling), ++zaehler});
    folder.open("DialogePro.mdb")
        ->execute(
            "insert into gruppe (Gruppe, \"Ausführung\", Anzahl_VWZ, \"Anzahl_datensätze\", Ueberweisungen, ENDOK) "
            "values ('SPARKASSEN', 'ZKA', 2, 6, '&KNR_MV&#&PIN1&', '2')");
  }

  // A decoder program that plays the named screen model: the simulator behind a small
  // script, started by the channel exactly as any decoder.
  std::string decoder(const std::string& model, int pageDelayMs = 0) {
    std::ifstream in(fs::path(FD_SCREENS_DIR) / model);
    nlohmann::json json = nlohmann::json::parse(in);
    json["pageDelayMs"] = pageDelayMs;
    const fs::path modelFile = folder.path() / ("model-" + model);
    std::ofstream(modelFile) << json.dump();
    const fs::path program = folder.path() / "decoder.sh";
    std::ofstream(program) << "#!/bin/sh\nexec '" FD_DECODER_SIM "' --screens '" << modelFile.string() << "' \"$@\"\n";
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
  }

  TOnlineSettings settings(const std::string& program, std::chrono::seconds timeLimit = std::chrono::seconds(60),
                           bool pageCodeMode = false) const {
    TOnlineSettings s;
    s.pageCodeMode = pageCodeMode;
    s.decoderProgram = program;
    s.decoderMacroFolder = macroFolder.string() + "\\";
    s.timeLimit = timeLimit;
    s.scrambling = scrambling;
    return s;
  }

  // The channel and its preparation with these settings, as the programs wire them.
  static void wire(ChannelRegistry& registry, const TOnlineSettings& s) {
    registry.add(Channel::TOnline, [s] { return makeTOnlineChannel(s); });
    registry.tonline = makeTOnlinePreparation(s);
  }

  // The request of "Ausführen" over every pending payment.
  DriverRequest tonlineRequest(const TOnlineSettings& s) {
    DriverRequest r = request(Channel::TOnline, markAll(Channel::TOnline));
    r.settings.decoderProgram = s.decoderProgram;
    r.settings.decoderMacroFolder = s.decoderMacroFolder;
    return r;
  }

  struct Job {
    std::string ausgefuehrt, infoAus, meldung;
  };
  Job job(const std::string& auftragZa) {
    auto senden = folder.open("SendenPro.mdb");
    auto rs = senden->openRecordset("select * from Senden where AuftragZa = ?", {auftragZa});
    Job j{rs["ausgefuehrt"].text(), rs["InfoAus"].text(), ""};
    auto m = senden->openRecordset("select Info from Meldungen where lfdNr = ?", {rs["lfdNr"]});
    if (!m.eof()) j.meldung = m["Info"].text();
    return j;
  }
  std::vector<std::string> remainingTans() {
    std::vector<std::string> tans;
    auto rs = folder.open("StammPro.mdb")->openRecordset("select Tan from TANs order by Zaehler");
    for (; !rs.eof(); rs.moveNext()) tans.push_back(plainTan(rs["Tan"].text(), scrambling));
    return tans;
  }
  std::string grund(long nr) {
    return folder.open("BestandPro.mdb")
        ->openRecordset("select Grund from Zahlungen where ZahlungNr = ?", {nr})["Grund"]
        .text();
  }
  std::vector<fs::path> scriptsLeft() const {
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(macroFolder))
      if (e.path().extension() == ".tmp" || e.path().extension() == ".ans") left.push_back(e.path());
    return left;
  }

  Scrambling scrambling{};
  fs::path macroFolder;
  long aufNr = 0;
};

}  // namespace fd::execution::tonline::test
