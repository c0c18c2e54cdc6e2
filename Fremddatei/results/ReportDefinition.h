#pragma once
// A report definition file ("Protokoll.rpt", "AusZahlungen.rpt", …) of the data folder:
// a short header of "Key: value" lines, then the line "Vorlage:" and the page template, an
// HTML text with Mustache tags ({{Tabelle.Feld}}, {{#Zeilen}}…{{/Zeilen}}). Lines starting
// with "#" in the header are comments. The keys:
//
//   Titel: Ausgeführte Zahlungen           the report's title ({{Bericht.Titel}})
//   Seite: A4 hoch                         paper A4 or A5, "hoch" (portrait) or "quer"
//   Tabelle: Zahlungen                     the main table: Zahlungen or Senden
//   Felder: Zahlungen.ZahlungNr, …         every field the template shows
//   Summe: Zahlungen.Zahlbetrag je Zahlungen.Waehrung   totals of an amount per group
//   Zeilen je Seite: 40                    rows per page (0: the rows flow over the pages)
//
// The template is filled once per page with the data described in ReportEngine.h.
// Anything the reader cannot use is a ReportError naming the file and the line.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fd::results {

class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldRef {
  std::string table, column;  // spelt as the store spells them
  std::string qualified() const { return table + "." + column; }
};

struct ReportDefinition {
  std::filesystem::path file;
  std::string title;
  std::string paper = "A4";
  bool landscape = false;
  std::string mainTable;
  std::vector<FieldRef> fields;
  bool hasTotal = false;
  FieldRef totalField, totalGroup;
  int rowsPerPage = 0;
  std::string pageTemplate;
  int templateFirstLine = 0;  // line number of the template's first line in the file
};

// Reads and checks a definition file: header keys, fields against the tables the main
// table can reach, the template's tags and sections.
ReportDefinition readReportDefinition(const std::filesystem::path& file);
// The same for a text (file names the file in the messages).
ReportDefinition parseReportDefinition(const std::string& text, const std::filesystem::path& file);

// "Tabelle.Feld" of a field the main table can reach; ReportError (with where) otherwise.
FieldRef resolveField(const std::string& mainTable, const std::string& qualified, const std::string& where);

}  // namespace fd::results
