/*
 * Reads a report definition. Header lines are parsed into a ReportDefinition until "Vorlage:", and
 * everything after that line becomes the page template. The listed fields and the total are then
 * resolved against the main table's catalogue. Next, the template's tags are checked for known
 * names and proper nesting before the Mustache library parses it as well. Every problem is thrown
 * as a ReportError whose text names the file and line through Where.
 */
#include "Fremddatei/results/ReportDefinition.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <kainjow/mustache.hpp>
#include <sstream>

#include "Fremddatei/results/ReportCatalogue.h"

namespace fd::results {

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  const auto e = s.find_last_not_of(" \t\r");
  // b is npos only for an all-blank text; otherwise e also exists and e ≥ b.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> items;
  std::stringstream ss(s);
  std::string item;
  // Items are trimmed and empty ones dropped, so "A.x, ,B.y," gives two items.
  while (std::getline(ss, item, ','))
    if (!trim(item).empty()) items.push_back(trim(item));
  return items;
}

// "Fehler in der Berichtsdefinition "F", Zeile N: message"
class Where {
 public:
  explicit Where(std::filesystem::path file) : file_(std::move(file)) {}
  // Also used as the where prefix handed to resolveField, so field errors name the same file and
  // line.
  std::string at(int line) const {
    return "Berichtsdefinition \"" + file_.string() + "\", Zeile " + std::to_string(line);
  }
  [[noreturn]] void fail(int line, const std::string& message) const { throw ReportError(at(line) + ": " + message); }

 private:
  std::filesystem::path file_;
};

// Compares names exactly, as the catalogue spells them (resolveField returns that spelling); a
// name not in the catalogue counts as Main.
Link linkOf(const std::string& mainTable, const std::string& table) {
  for (const auto& t : catalogueFor(mainTable))
    if (t.name == table) return t.link;
  return Link::Main;
}

// The template's tags in order, with their line numbers.
struct Tag {
  char sigil;  // 0 for a plain value, else one of # ^ / ! & > = {
  std::string name;
  int line;
};

std::vector<Tag> scanTags(const std::string& text, int firstLine, const Where& where) {
  std::vector<Tag> tags;
  int line = firstLine;
  std::size_t counted = 0;
  // Each search starts after the previous tag's closing braces; a tag opened by "{{{" must close
  // with "}}}".
  for (std::size_t open = text.find("{{"); open != std::string::npos; open = text.find("{{", open)) {
    // Counts only the newlines between the previous tag's opening and this one, so line grows step
    // by step without recounting from the start.
    line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                        text.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
    counted = open;
    const bool triple = text.compare(open, 3, "{{{") == 0;
    const std::size_t close = text.find(triple ? "}}}" : "}}", open);
    if (close == std::string::npos) where.fail(line, "Platzhalter ohne schließendes \"}}\"");
    std::string inner = trim(text.substr(open + (triple ? 3 : 2), close - open - (triple ? 3 : 2)));
    char sigil = triple ? '{' : 0;
    // The inner text is trimmed first, so "{{ #Zeilen }}" and "{{# Zeilen}}" both give sigil '#'
    // and name "Zeilen"; triple tags never take a sigil.
    if (!triple && !inner.empty() && std::string("#^/!&>=").find(inner[0]) != std::string::npos) {
      sigil = inner[0];
      inner = trim(inner.substr(1));
    }
    tags.push_back({sigil, inner, line});
    open = close + (triple ? 3 : 2);
  }
  return tags;
}

// Checks that every tag names something the report provides where it stands: row fields
// inside {{#Zeilen}}, list fields inside their list's section, totals inside {{#Summen}}.
void checkTemplate(const ReportDefinition& def, const Where& where) {
  const std::vector<std::string> reportValues = {"Bericht.Titel", "Bericht.Datum", "Bericht.Uhrzeit",
                                                 "Bericht.Anzahl", "Bericht.Schluss"};
  const std::vector<std::string> totalValues = {"Summe.Gruppe", "Summe.Anzahl", "Summe.Betrag"};
  // A stack of open section names; inside() searches the whole stack, so a field is allowed at any
  // depth below its section.
  std::vector<std::string> open;  // the sections we are in
  auto inside = [&open](const std::string& section) {
    return std::find(open.begin(), open.end(), section) != open.end();
  };
  for (const Tag& tag : scanTags(def.pageTemplate, def.templateFirstLine, where)) {
    // Comment tags are not checked at all.
    if (tag.sigil == '!') continue;
    if (tag.sigil == '>' || tag.sigil == '=')
      where.fail(tag.line, "Teilvorlagen und Begrenzerwechsel ({{" + std::string(1, tag.sigil) + "…}}) gibt es nicht");
    if (tag.sigil == '/') {
      // A closing tag must match the innermost open section:
      // "{{#Zeilen}}{{#Meldungen}}{{/Zeilen}}" fails, naming Meldungen as open.
      if (open.empty() || open.back() != tag.name)
        where.fail(tag.line, "{{/" + tag.name + "}} schließt keinen offenen Abschnitt" +
                                 (open.empty() ? std::string() : " (offen ist {{#" + open.back() + "}})"));
      open.pop_back();
      continue;
    }
    const std::string& name = tag.name;
    bool known = false;
    if (name == "Zeilen" || name == "Kopf" || name == "Summen") {
      // These three names are sections only; a plain {{Zeilen}} stays unknown and fails below.
      known = tag.sigil == '#' || tag.sigil == '^';
      // Summen can only be used when the header has "Summe:", because only then does the engine
      // fill totals.
      if (known && name == "Summen" && !def.hasTotal) where.fail(tag.line, "{{#Summen}} ohne \"Summe:\" im Kopf");
    } else if (std::find(reportValues.begin(), reportValues.end(), name) != reportValues.end()) {
      known = true;
    } else if (std::find(totalValues.begin(), totalValues.end(), name) != totalValues.end()) {
      // The Summe values need Summen somewhere on the open-section stack.
      if (!inside("Summen")) where.fail(tag.line, "{{" + name + "}} steht nur innerhalb von {{#Summen}}");
      known = true;
    } else if (name == ".") {
      known = true;
    } else {
      // A field tag must equal qualified() exactly, so the template has to use the store's
      // spelling even though Felder accepts any case.
      for (const FieldRef& f : def.fields) {
        const Link link = linkOf(def.mainTable, f.table);
        if (tag.sigil == '#' || tag.sigil == '^') {
          // The name of a Many table opens its list; lists exist per row, hence only inside
          // Zeilen.
          if (link == Link::Many && name == f.table) {
            if (!inside("Zeilen")) where.fail(tag.line, "die Liste {{#" + name + "}} steht nur innerhalb von {{#Zeilen}}");
            known = true;
            break;
          }
        }
        if (name != f.qualified()) continue;
        if (link == Link::Many && !inside(f.table))
          where.fail(tag.line, "{{" + name + "}} steht nur innerhalb von {{#" + f.table + "}}");
        // Fields of the rows need a row around them: one of Zeilen, or Kopf, which holds the first
        // row.
        if ((link == Link::Main || link == Link::One) && !inside("Zeilen") && !inside("Kopf"))
          where.fail(tag.line, "{{" + name + "}} steht nur innerhalb von {{#Zeilen}} oder {{#Kopf}}");
        known = true;
        break;
      }
    }
    if (!known)
      where.fail(tag.line, "unbekanntes Feld {{" + name + "}} (Felder der Vorlage müssen unter \"Felder:\" stehen)");
    // Every known tag written with # or ^ opens a section, including the report values and fields
    // used as conditions.
    if (tag.sigil == '#' || tag.sigil == '^') open.push_back(name);
  }
  // Only the innermost unclosed section is named, and the line given is the template's first line.
  if (!open.empty()) where.fail(def.templateFirstLine, "der Abschnitt {{#" + open.back() + "}} wird nicht geschlossen");

  // the template engine's own reading, in case it sees more than the checks above
  kainjow::mustache::mustache parsed(def.pageTemplate);
  // Whatever the library rejects is reported with its own message.
  if (!parsed.is_valid()) where.fail(def.templateFirstLine, parsed.error_message());
}

}  // namespace

FieldRef resolveField(const std::string& mainTable, const std::string& qualified, const std::string& where) {
  // Splits at the first dot, so "A.B.C" means table "A" and column "B.C".
  const auto dot = qualified.find('.');
  if (dot == std::string::npos) throw ReportError(where + ": \"" + qualified + "\" ist kein Feld der Form Tabelle.Feld");
  const std::string table = qualified.substr(0, dot), column = qualified.substr(dot + 1);
  for (const auto& t : catalogueFor(mainTable)) {
    // The table is matched ignoring case; the result carries the catalogue's table spelling and
    // the store's column spelling.
    if (lower(t.name) != lower(table)) continue;
    if (auto canonical = canonicalColumn(t.name, column)) return {t.name, *canonical};
    // A reachable table that lacks the column fails at once; later catalogue entries are not
    // tried.
    throw ReportError(where + ": unbekanntes Feld \"" + qualified + "\" (die Tabelle " + t.name + " hat kein Feld " +
                      column + ")");
  }
  throw ReportError(where + ": unbekanntes Feld \"" + qualified + "\" (ein Bericht über " + mainTable +
                    " liest keine Tabelle " + table + ")");
}

ReportDefinition parseReportDefinition(const std::string& text, const std::filesystem::path& file) {
  const Where where(file);
  ReportDefinition def;
  def.file = file;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  int fieldsLine = 0, totalLine = 0;
  std::string fieldsText, totalText;
  // Set only by a Felder line, so Felder is the only value that indented lines can continue.
  std::string* continued = nullptr;  // a value that indented lines continue
  bool templateFound = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = trim(raw);
    // Blank and comment lines are skipped before the continuation test, so they do not end a
    // continued Felder value; raw is non-empty past this point.
    if (line.empty() || line[0] == '#') continue;
    // An indented line after any key other than Felder is parsed as a key line of its own.
    if ((raw[0] == ' ' || raw[0] == '\t') && continued) {
      *continued += " " + line;
      continue;
    }
    continued = nullptr;
    const auto colon = line.find(':');
    if (colon == std::string::npos) where.fail(lineNo, "erwartet \"Schlüssel: Wert\" oder \"Vorlage:\"");
    const std::string key = lower(trim(line.substr(0, colon)));
    const std::string value = trim(line.substr(colon + 1));
    if (key == "vorlage") {
      templateFound = true;
      def.templateFirstLine = lineNo + 1;
      std::ostringstream rest;
      // Copies the rest of the stream verbatim, so template lines starting with '#' or blanks are
      // kept; the header loop ends here.
      rest << in.rdbuf();
      def.pageTemplate = value.empty() ? rest.str() : value + "\n" + rest.str();
      break;
    }
    if (key == "titel") {
      def.title = value;
    } else if (key == "seite") {
      std::istringstream words(lower(value));
      std::string paper, orientation;
      words >> paper >> orientation;
      // lower() lets "a4 QUER" pass; the eof test rejects a third word such as "A4 hoch extra".
      if ((paper != "a4" && paper != "a5") || (orientation != "hoch" && orientation != "quer") || !words.eof())
        where.fail(lineNo, "Seite erwartet \"A4 hoch\", \"A4 quer\", \"A5 hoch\" oder \"A5 quer\"");
      def.paper = paper == "a4" ? "A4" : "A5";
      def.landscape = orientation == "quer";
    } else if (key == "tabelle") {
      if (catalogueFor(value).empty()) where.fail(lineNo, "Tabelle erwartet Zahlungen oder Senden, nicht \"" + value + "\"");
      // Stores the catalogue spelling, so "senden" becomes "Senden".
      def.mainTable = catalogueFor(value).front().name;
    } else if (key == "felder") {
      fieldsText = value;
      fieldsLine = lineNo;
      continued = &fieldsText;
    } else if (key == "summe") {
      totalText = value;
      totalLine = lineNo;
    } else if (key == "zeilen je seite") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // *end must be the terminator, so "40 Zeilen" or "4x" is rejected; allowed are 0 to 10000.
      if (value.empty() || *end != '\0' || n < 0 || n > 10000) where.fail(lineNo, "Zeilen je Seite erwartet eine Zahl von 0 bis 10000");
      def.rowsPerPage = static_cast<int>(n);
    } else {
      where.fail(lineNo, "unbekannter Schlüssel \"" + trim(line.substr(0, colon)) + "\"");
    }
  }
  if (!templateFound) where.fail(lineNo, "die Zeile \"Vorlage:\" mit der Seitenvorlage fehlt");
  // Tabelle may stand anywhere in the header; this check and the field resolution below wait until
  // the whole header is read, so Felder may come before Tabelle.
  if (def.mainTable.empty()) where.fail(def.templateFirstLine - 1, "der Kopf nennt keine Tabelle (\"Tabelle: Zahlungen\")");

  for (const std::string& name : splitList(fieldsText)) def.fields.push_back(resolveField(def.mainTable, name, where.at(fieldsLine)));
  if (!totalText.empty()) {
    // lower() keeps the length, so the offset found in the lowercase copy splits the original
    // text; " JE " works too.
    const auto je = lower(totalText).find(" je ");
    if (je == std::string::npos) where.fail(totalLine, "Summe erwartet \"Tabelle.Betragsfeld je Tabelle.Feld\"");
    def.totalField = resolveField(def.mainTable, trim(totalText.substr(0, je)), where.at(totalLine));
    def.totalGroup = resolveField(def.mainTable, trim(totalText.substr(je + 4)), where.at(totalLine));
    // Total and group must be fields of the rows, in the main table or a One table, since the
    // engine sums over rows.
    for (const FieldRef* f : {&def.totalField, &def.totalGroup})
      if (linkOf(def.mainTable, f->table) == Link::Many || linkOf(def.mainTable, f->table) == Link::Global)
        where.fail(totalLine, f->qualified() + " ist kein Feld der Berichtszeilen");
    // Only money fields qualify: Zahlbetrag or a double column whose name contains "Betrag".
    if (fieldType(def.totalField.table, def.totalField.column) != "money")
      where.fail(totalLine, def.totalField.qualified() + " ist kein Betrag");
    def.hasTotal = true;
  }
  checkTemplate(def, where);
  return def;
}

ReportDefinition readReportDefinition(const std::filesystem::path& file) {
  // Binary mode keeps CR LF as read; trim strips the CR from header lines.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A file that is missing gets the hint to create it; any other open failure is reported as
    // unreadable.
    if (!std::filesystem::exists(file))
      throw ReportError("Die Berichtsdefinition \"" + file.string() +
                        "\" fehlt. \"fremddatei-cli init\" legt die fehlenden Berichtsdefinitionen an.");
    throw ReportError("Die Berichtsdefinition \"" + file.string() + "\" kann nicht gelesen werden.");
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseReportDefinition(text.str(), file);
}

}  // namespace fd::results
