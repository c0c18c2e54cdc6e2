// Report definition files: the ones a data folder gets, and the messages for those that
// cannot be used (naming the file and the line).
#include "Fremddatei/results/ReportDefinition.h"

#include <gtest/gtest.h>

#include "Fremddatei/results/DefaultReports.h"
#include "Fremddatei/results/ReportEngine.h"
#include "tests/support/TestSupport.h"

namespace fd::results {
namespace {

TEST(ReportDefinition, TheDefaultDefinitionsAreWrittenOnceAndRead) {
  test::TempDataFolder data;
  const auto written = writeDefaultReports(data.path());
  EXPECT_EQ(written, (std::vector<std::string>{"Protokoll.rpt", "AusZahlungen.rpt", "ZahlungKurz.rpt", "AusZahlungEinzel.rpt"}));
  for (const auto& name : written) {
    const ReportDefinition def = readReportDefinition(data.path() / name);
    EXPECT_FALSE(def.title.empty()) << name;
    EXPECT_EQ(def.mainTable, name == "Protokoll.rpt" ? "Senden" : "Zahlungen");
  }
  // The list report is landscape, and the one-per-page report holds one row per page.
  EXPECT_TRUE(readReportDefinition(data.path() / "AusZahlungen.rpt").landscape);
  EXPECT_EQ(readReportDefinition(data.path() / "AusZahlungEinzel.rpt").rowsPerPage, 1);

  // a definition the user changed stays
  test::writeFile(data.path() / "ZahlungKurz.rpt", "Titel: eigene\nTabelle: Zahlungen\nVorlage:\n<p>eigen</p>\n");
  // With the files present nothing is written, so a definition the user changed survives.
  EXPECT_TRUE(writeDefaultReports(data.path()).empty());
  EXPECT_EQ(readReportDefinition(data.path() / "ZahlungKurz.rpt").title, "eigene");
}

// Header keys and table and field names are matched without regard to case and kept in the store's
// spelling. A trailing comma carries Felder onto the next line, "Seite: A5 quer" gives paper A5 in
// landscape, and "Summe:" names the total field before "je".
TEST(ReportDefinition, ReadsHeaderKeysAndContinuedFieldLists) {
  const ReportDefinition def = parseReportDefinition(
      "# Kommentar\n"
      "Titel: Liste\n"
      "Seite: A5 quer\n"
      "tabelle: zahlungen\n"
      "Felder: zahlungen.betrageuro,\n"
      "        EmpfZahlpfl.E_NameEins\n"
      "Summe: Zahlungen.Zahlbetrag je Zahlungen.Waehrung\n"
      "Zeilen je Seite: 20\n"
      "Vorlage:\n"
      "{{#Zeilen}}{{Zahlungen.BetragEURO}} {{EmpfZahlpfl.E_NameEins}}{{/Zeilen}}"
      "{{#Summen}}{{Summe.Betrag}}{{/Summen}}\n",
      "Liste.rpt");
  EXPECT_EQ(def.title, "Liste");
  EXPECT_EQ(def.paper, "A5");
  EXPECT_TRUE(def.landscape);
  EXPECT_EQ(def.mainTable, "Zahlungen");
  ASSERT_EQ(def.fields.size(), 2u);
  EXPECT_EQ(def.fields[0].qualified(), "Zahlungen.BetragEURO");  // spelt as the store spells it
  EXPECT_EQ(def.totalField.qualified(), "Zahlungen.Zahlbetrag");
  EXPECT_EQ(def.rowsPerPage, 20);
  EXPECT_EQ(def.templateFirstLine, 10);
}

// Each unusable text must raise ReportError naming the quoted path and the problem. Fields must be
// known, and a Senden field is unknown in a Zahlungen report. The header needs a table and a
// "Vorlage:" line. Placeholders must be listed in Felder and stand inside their section.
TEST(ReportDefinition, UnusableDefinitionsNameFileAndLine) {
  const std::string head = "Titel: T\nTabelle: Zahlungen\nFelder: Zahlungen.ZahlungNr, Meldungen.Info\n";
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"Titel: T\nTabelle: Zahlungen\nFelder: Zahlungen.Nummer\nVorlage:\n", "Zeile 3: unbekanntes Feld \"Zahlungen.Nummer\""},
      {"Titel: T\nTabelle: Zahlungen\nFelder: Senden.lfdNr\nVorlage:\n", "Zeile 3: unbekanntes Feld \"Senden.lfdNr\""},
      {"Titel: T\nTabelle: Kunden\nVorlage:\n", "Zeile 2: Tabelle erwartet Zahlungen oder Senden"},
      {"Titel: T\nFarbe: rot\nTabelle: Zahlungen\nVorlage:\n", "Zeile 2: unbekannter Schlüssel \"Farbe\""},
      {"Titel: T\nSeite: A3 hoch\nTabelle: Zahlungen\nVorlage:\n", "Zeile 2: Seite erwartet"},
      {"Titel: T\nTabelle: Zahlungen\nZeilen je Seite: viele\nVorlage:\n", "Zeile 3: Zeilen je Seite"},
      {"Titel: T\nTabelle: Zahlungen\n", "die Zeile \"Vorlage:\""},
      {"Titel: T\nVorlage:\n<p/>\n", "nennt keine Tabelle"},
      {"Titel: T\nTabelle: Zahlungen\nSumme: Zahlungen.Waehrung je Zahlungen.Waehrung\nVorlage:\n",
       "Zeile 3: Zahlungen.Waehrung ist kein Betrag"},
      {"Titel: T\nTabelle: Zahlungen\nFelder: Zahlungen.ZahlungNr\nVorlage:\n<p>\n{{#Zeilen}}{{Zahlungen.Betrag}}{{/Zeilen}}\n",
       "Zeile 6: unbekanntes Feld {{Zahlungen.Betrag}}"},
      {"Titel: T\nTabelle: Zahlungen\nFelder: Zahlungen.ZahlungNr\nVorlage:\n{{Zahlungen.ZahlungNr}}\n",
       "Zeile 5: {{Zahlungen.ZahlungNr}} steht nur innerhalb von {{#Zeilen}}"},
      {"Titel: T\nTabelle: Zahlungen\nVorlage:\n{{#Zeilen}}\n<p>\n", "Zeile 4: der Abschnitt {{#Zeilen}} wird nicht geschlossen"},
      {"Titel: T\nTabelle: Zahlungen\nVorlage:\n\n{{#Zeilen}}{{/Summen}}\n", "Zeile 5: {{/Summen}} schließt keinen offenen Abschnitt"},
      {"Titel: T\nTabelle: Zahlungen\nVorlage:\n{{#Summen}}{{/Summen}}\n", "Zeile 4: {{#Summen}} ohne \"Summe:\""},
      {"Titel: T\nTabelle: Zahlungen\nVorlage:\n\n\n{{Zeilen\n", "Zeile 6: Platzhalter ohne schließendes"},
      {"Titel: T\nTabelle: Senden\nFelder: Meldungen.Info\nVorlage:\n{{#Zeilen}}{{Meldungen.Info}}{{/Zeilen}}\n",
       "Zeile 5: {{Meldungen.Info}} steht nur innerhalb von {{#Meldungen}}"},
  };
  for (const Case& c : cases) {
    try {
      parseReportDefinition(c.text, "/daten/Test.rpt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ReportError& e) {
      const std::string what = e.what();
      // The path appears in double quotes exactly as passed.
      EXPECT_NE(what.find("\"/daten/Test.rpt\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

// expandReport checks the run: a missing file points to "fremddatei-cli init", formula and sort
// fields must be known, sort fields are numbered from 0 and need a sign before the braced field,
// and Za fields are not row fields.
TEST(ReportDefinition, MissingFilesAndUnknownSortOrFormulaFieldsAreClearErrors) {
  test::TempDataFolder data;
  writeDefaultReports(data.path());
  auto messageOf = [&](const ReportRun& run) {
    try {
      expandReport(data.config(), run);
    } catch (const ReportError& e) {
      return std::string(e.what());
    }
    return std::string("kein Fehler");
  };
  // The run is given positionally as definition file, selection, four sort fields and text.
  EXPECT_NE(messageOf({data.path() / "Fehlt.rpt", "", {}, ""}).find("fehlt. \"fremddatei-cli init\""), std::string::npos);
  const auto list = data.path() / "AusZahlungen.rpt";
  EXPECT_NE(messageOf({list, "{Zahlungen.Gibtsnicht} = 1", {}, ""}).find("Auswahlformel: unbekanntes Feld \"Zahlungen.Gibtsnicht\""),
            std::string::npos);
  EXPECT_NE(messageOf({list, "{Zahlungen.Auf_Nr} = ", {}, ""}).find("endet zu früh"), std::string::npos);
  EXPECT_NE(messageOf({list, "", {"+ {EmpfZahlpfl.Gibtsnicht}", "", "", ""}, ""}).find("Sortierfeld 0: unbekanntes Feld"),
            std::string::npos);
  EXPECT_NE(messageOf({list, "", {"", "~ {Zahlungen.Betrag}", "", ""}, ""}).find("Sortierfeld 1: \"~ {Zahlungen.Betrag}\" hat nicht die Form"),
            std::string::npos);
  EXPECT_NE(messageOf({list, "{Za.Bereich} = 'x'", {}, ""}).find("Za.Bereich ist kein Feld der Berichtszeilen"),
            std::string::npos);
}

}  // namespace
}  // namespace fd::results
