// Reports on paper: "fremddatei-cli drucken" writes PDF files whose text pdftotext reads
// back; init lays the report definitions into a new data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "tests/results/ResultsFixture.h"

namespace fd::test {
namespace {

namespace fs = std::filesystem;

// Result of one command run. The status stays -1 when the pipe cannot be opened or the process did
// not end normally, so any test that asserts status 0 fails in both cases.
struct Output {
  int status = -1;
  std::string text;
};

// Runs a shell command line; stdout and stderr together.
Output run(const std::string& command) {
  Output out;
  // The appended "2>&1" sends stderr into the same pipe, so the CLI's error messages land in text,
  // where the broken-definition test looks for them and failing assertions print them.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.text.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code; WEXITSTATUS takes the code out, e.g. 1 for an
  // unknown job and 2 for bad arguments in ProtocolOfOneOrAllJobs.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Single quotes make the shell take the path as one word even when it contains spaces.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class RenderTest : public ResultsFixture {
 protected:
  // Every call gets the fixture's temporary data folder appended after the caller's own arguments.
  Output cli(const std::string& args) { return run(std::string(FD_CLI) + " " + args + " --data " + quoted(data.path())); }
  // The PDF's text, pages separated by form feeds; the font's ligatures read as their letters.
  std::string pdfText(const fs::path& pdf) {
    // "-layout" keeps the report's columns side by side, and "-" writes the text to stdout, where
    // run collects it.
    std::string text = run("pdftotext -layout " + quoted(pdf) + " -").text;
    // Each ligature key is three bytes long, which is why replace takes exactly 3; the next search
    // starts at the inserted letters, and those letters can never match a key.
    for (const auto& [ligature, letters] : {std::pair{"\xEF\xAC\x81", "fi"}, std::pair{"\xEF\xAC\x82", "fl"}})
      for (auto at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at)) text.replace(at, 3, letters);
    return text;
  }
  // Lies inside the temporary folder, so it goes away with it; the broken-definition test checks
  // that it is never created.
  fs::path pdf = data.path() / "ausgabe.pdf";
};

// Counts occurrences that may overlap, because each search restarts one byte after the last hit:
// count("aaa", "aa") gives 2.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(RenderTest, PaymentListShowsExactlyTheExecutedPaymentsSortedAsChosenWithTotals) {
  addStandardRun();
  const Output out = cli("drucken zahlungen --sort 1 --pdf " + quoted(pdf));
  ASSERT_EQ(out.status, 0) << out.text;
  // The whole stdout must be this one summary line: two reports, four payments, two pages.
  EXPECT_EQ(out.text, "2 Berichte mit 4 Zahlungen auf 2 Seiten in " + pdf.string() + "\n");
  const std::string text = pdfText(pdf);
  for (const char* shown : {"Zeta Logistik", "Anna Amsel", "Mia Moos", "100,00", "1.250,50", "195,58", "75,25",
                            "Rechnung 17", "Alpha Handel", "ausgeführte Zahlungen", "Seite 1"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // None of these texts from the standard run may appear on the list of executed payments.
  for (const char* hidden : {"999,99", "offen", "frueher", "10,00", "500,00", "Beta Bau"})
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
  // sorted by name within the transfer job: Anna, Mia, Zeta
  EXPECT_LT(text.find("Anna Amsel"), text.find("Mia Moos"));
  EXPECT_LT(text.find("Mia Moos"), text.find("Zeta Logistik"));
  // totals per currency
  EXPECT_NE(text.find("1.350,50"), std::string::npos);
  // One "Summen" block is expected per report, and the summary line above announced two reports.
  EXPECT_EQ(count(text, "Summen"), 2u);
}

TEST_F(RenderTest, FormatsAndDescendingOrder) {
  addStandardRun();
  ASSERT_EQ(cli("drucken zahlungen --format 2 --sort 5 --absteigend --pdf " + quoted(pdf)).status, 0);
  std::string text = pdfText(pdf);
  EXPECT_EQ(count(text, "\f"), 4u) << text;  // one payment per page: 3 + 1
  // With sort entry 5 and --absteigend, these three amounts must come in exactly this order.
  EXPECT_LT(text.find("195,58"), text.find("1.250,50"));
  EXPECT_LT(text.find("1.250,50"), text.find("100,00"));
  // Format 2 prints the singular heading, directly followed by a line end.
  EXPECT_NE(text.find("ausgeführte Zahlung\n"), std::string::npos);

  ASSERT_EQ(cli("drucken zahlungen --format 1 --pdf " + quoted(pdf)).status, 0);
  text = pdfText(pdf);
  EXPECT_NE(text.find("Anna Amsel"), std::string::npos);
  EXPECT_EQ(text.find("Rechnung 17"), std::string::npos);  // the short form has no purpose lines
}

TEST_F(RenderTest, ProtocolOfOneOrAllJobs) {
  addStandardRun();
  // Asks for the debit job alone, so nothing of Beta Bau's job may appear.
  ASSERT_EQ(cli("drucken protokoll --job " + std::to_string(debitJob) + " --pdf " + quoted(pdf)).status, 0);
  std::string text = pdfText(pdf);
  for (const char* shown : {"Übertragungsprotokoll", "Alpha Handel", "Lastschrift", "Teilweise", "Zahlpfl.: Mia Moos",
                            "Konto-Nr.: 0000099999", "13.12.2026", "HBCI"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  EXPECT_EQ(text.find("Beta Bau"), std::string::npos);

  const Output all = cli("drucken protokoll --alle --pdf " + quoted(pdf));
  ASSERT_EQ(all.status, 0) << all.text;
  text = pdfText(pdf);
  // Three jobs in the standard run, so --alle prints three protocol headings.
  EXPECT_EQ(count(text, "Übertragungsprotokoll"), 3u);
  EXPECT_LT(text.find("Lastschrift"), text.find("Beta Bau"));  // list order
  EXPECT_NE(text.find("Wartungsarbeiten"), std::string::npos);
  EXPECT_NE(text.find("keine Zahlungen übertragen."), std::string::npos);

  // Exit code 1 for a job number that does not exist, 2 for usage errors: both --job and --alle,
  // an unknown report, format 3, or no --pdf.
  EXPECT_EQ(cli("drucken protokoll --job 999 --pdf " + quoted(pdf)).status, 1);
  EXPECT_EQ(cli("drucken protokoll --job 1 --alle --pdf " + quoted(pdf)).status, 2);
  EXPECT_EQ(cli("drucken quittung --pdf " + quoted(pdf)).status, 2);
  EXPECT_EQ(cli("drucken zahlungen --format 3 --pdf " + quoted(pdf)).status, 2);
  EXPECT_EQ(cli("drucken zahlungen").status, 2);
}

TEST_F(RenderTest, BrokenDefinitionIsReportedWithFileAndLineAndNoPdf) {
  addStandardRun();
  writeFile(data.path() / "Protokoll.rpt", "Titel: P\nTabelle: Senden\nFelder: Senden.Gibtsnicht\nVorlage:\n<p/>\n");
  const Output out = cli("drucken protokoll --pdf " + quoted(pdf));
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.text.find((data.path() / "Protokoll.rpt").string() + "\", Zeile 3: unbekanntes Feld \"Senden.Gibtsnicht\""),
            std::string::npos)
      << out.text;
  EXPECT_FALSE(fs::exists(pdf));
}

TEST(RenderInit, InitWritesTheReportDefinitions) {
  TempDataFolder folder;
  const Output out = run(std::string(FD_CLI) + " init --data " + quoted(folder.path()));
  ASSERT_EQ(out.status, 0) << out.text;
  for (const char* name : {"Protokoll.rpt", "AusZahlungen.rpt", "ZahlungKurz.rpt", "AusZahlungEinzel.rpt"}) {
    EXPECT_TRUE(fs::exists(folder.path() / name)) << name;
    EXPECT_NE(out.text.find(std::string("Angelegt: Berichtsdefinition ") + name), std::string::npos);
  }
  // A second init must create no report definition, so its output has no "Berichtsdefinition"
  // line.
  EXPECT_EQ(run(std::string(FD_CLI) + " init --data " + quoted(folder.path())).text.find("Berichtsdefinition"),
            std::string::npos);
}

}  // namespace
}  // namespace fd::test
