/*
 * Holds the text of the four default report definitions as raw string constants and writes them
 * into a data folder. The protocol is a fixed header with its own page. The three payment reports
 * are assembled by paymentDefinition from one shared field list, head and totals around their own
 * body, and differ only in title, paper and rows per page. Every page template is wrapped in the
 * same HTML style, and every written file starts with the format note.
 */
#include "Fremddatei/results/DefaultReports.h"

#include <fstream>

namespace fd::results {

namespace {

// What every definition file says about its own format, for the person who edits it.
const char* const kFormatNote = R"(# Berichtsdefinition von "Fremddatei senden".
# Kopf: Zeilen "Schlüssel: Wert" (Titel, Seite, Tabelle, Felder, Summe, Zeilen je Seite),
# danach die Zeile "Vorlage:" und die Seitenvorlage: HTML mit Platzhaltern {{Tabelle.Feld}}.
# Jedes Feld, das die Vorlage zeigt, muss unter "Felder:" stehen. Abschnitte:
# {{#Zeilen}}…{{/Zeilen}} die Zeilen der Seite, {{#Kopf}}…{{/Kopf}} die erste Zeile auf jeder
# Seite, {{#Summen}}…{{/Summen}} die Summen je Gruppe ({{Summe.Gruppe}}, {{Summe.Anzahl}},
# {{Summe.Betrag}}), {{#Bericht.Schluss}}…{{/Bericht.Schluss}} nur auf der letzten Seite.
# Außerdem: {{Bericht.Titel}}, {{Bericht.Datum}}, {{Bericht.Uhrzeit}}, {{Bericht.Anzahl}}.
# Die Seitenzahl druckt das Programm unten auf jede Seite.
)";

// Shared by all four templates through page(); a class such as betrag or text used in a body must
// be defined here.
const char* const kStyle = R"(<style>
body { font-family: 'DejaVu Sans'; font-size: 9pt; }
h1 { font-size: 14pt; margin-bottom: 2pt; }
.kopf { color: #444444; margin-bottom: 8pt; }
th { background-color: #e0e0e0; text-align: left; font-weight: bold; }
.betrag { text-align: right; }
.text { white-space: pre-wrap; }
</style>
)";

// Zeilen je Seite 1 puts each send job on its own page; the header ends with "Vorlage:" so the
// page template follows it directly.
const char* const kProtokoll = R"(Titel: Übertragungsprotokoll
Seite: A4 hoch
Tabelle: Senden
Felder: Senden.lfdNr, Auftraggeber.Bezeichnung, Senden.NameEins, Senden.KontoNr, Senden.BLZ, Senden.Bank,
        Senden.Ausfuehrung, Senden.AusfuehrungAm, Senden.AusfuehrungAmUhrzeit, Senden.AuftragZa,
        Senden.Waehrung, Senden.Betrag, Senden.Einzel, Senden.Sammel, Senden.ausgefuehrt, Senden.InfoAus,
        Meldungen.Info, HIKIM.HIKIMBetreff, HIKIM.HIKIM,
        TOL.Zaehler, TOL.Anzahl, TOL.Waehrung, TOL.SummeBetrag, TOL.ausgefuehrt1, TOL.InfoAus1
Zeilen je Seite: 1
Vorlage:
)";

// The {{^…}} sections, in the Mustache manner, stand for the case without rows: no messages, no
// institute messages or no send job chosen; {{#TOL}} repeats its block for each transfer.
const char* const kProtokollBody = R"({{#Zeilen}}
<h1>{{Bericht.Titel}}</h1>
<p class="kopf">Fremddatei senden – gedruckt am {{Bericht.Datum}} um {{Bericht.Uhrzeit}} Uhr</p>
<table cellspacing="0" cellpadding="3" width="100%">
<tr><td width="30%">Auftraggeber</td><td><b>{{Auftraggeber.Bezeichnung}}</b></td></tr>
<tr><td>Kontoinhaber</td><td>{{Senden.NameEins}}</td></tr>
<tr><td>Konto-Nr. / BLZ</td><td>{{Senden.KontoNr}} / {{Senden.BLZ}}</td></tr>
<tr><td>Bank</td><td>{{Senden.Bank}}</td></tr>
<tr><td>Übertragungsart</td><td>{{Senden.Ausfuehrung}}</td></tr>
<tr><td>Ausgeführt am</td><td>{{Senden.AusfuehrungAm}} um {{Senden.AusfuehrungAmUhrzeit}} Uhr</td></tr>
<tr><td>Zahlungsart</td><td>{{Senden.AuftragZa}}</td></tr>
<tr><td>Einzelaufträge / Sammelaufträge</td><td>{{Senden.Einzel}} / {{Senden.Sammel}}</td></tr>
<tr><td>Betrag</td><td>{{Senden.Betrag}} {{Senden.Waehrung}}</td></tr>
<tr><td>Übertragen</td><td><b>{{Senden.ausgefuehrt}}</b></td></tr>
<tr><td>Info</td><td class="text">{{Senden.InfoAus}}</td></tr>
</table>
<h2>Aktuelle Meldungen</h2>
{{#Meldungen}}<p class="text">{{Meldungen.Info}}</p>{{/Meldungen}}
{{^Meldungen}}<p>keine</p>{{/Meldungen}}
<h2>Institutsmeldungen</h2>
{{^HIKIM}}<p>keine</p>{{/HIKIM}}
{{#HIKIM}}<p><b>{{HIKIM.HIKIMBetreff}}</b></p><p class="text">{{HIKIM.HIKIM}}</p>{{/HIKIM}}
{{#TOL}}
<h2>T-Online-Übertragung {{TOL.Zaehler}}</h2>
<p>{{TOL.Anzahl}} Zahlungen, Summe {{TOL.SummeBetrag}} {{TOL.Waehrung}}: {{TOL.ausgefuehrt1}}</p>
<p class="text">{{TOL.InfoAus1}}</p>
{{/TOL}}
{{/Zeilen}}
{{^Zeilen}}<h1>{{Bericht.Titel}}</h1><p>Kein Sendeauftrag ausgewählt.</p>{{/Zeilen}}
)";

// The three payment formats share their head and their totals.
const char* const kPaymentHead = R"(<h1>{{Za.Bereich}}</h1>
<p class="kopf">{{#Kopf}}Auftraggeber: <b>{{Auftraggeber.Bezeichnung}}</b>, Konto-Nr. {{Auftraggeber.KontoNr}},
BLZ {{Auftraggeber.BLZ}}, {{Auftraggeber.Bank}} – ausgeführt am {{Zahlungen.AusDatum}} um {{Zahlungen.freiT1}} Uhr
über {{Zahlungen.Ausfuehrung}}<br/>{{/Kopf}}Währung {{Za.Waehrung}} – gedruckt am {{Bericht.Datum}} um {{Bericht.Uhrzeit}} Uhr
{{#Za.Bearbeiter}} von {{Za.User}}{{/Za.Bearbeiter}}</p>
)";

// Wrapped in Bericht.Schluss so the per-currency sums and the note for an empty report appear only
// once, on the last page.
const char* const kPaymentTotals = R"({{#Bericht.Schluss}}
<h2>Summen</h2>
<table cellspacing="0" cellpadding="3">
<tr><th>Währung</th><th class="betrag">Anzahl</th><th class="betrag">Summe</th></tr>
{{#Summen}}<tr><td>{{Summe.Gruppe}}</td><td class="betrag">{{Summe.Anzahl}}</td><td class="betrag"><b>{{Summe.Betrag}}</b></td></tr>{{/Summen}}
</table>
{{^Zeilen}}<p>Keine ausgeführten Zahlungen.</p>{{/Zeilen}}
{{/Bericht.Schluss}}
)";

// One field list serves the head, the totals and all three bodies, so a placeholder added to any
// of them must be added here too. The Summe line sums Zahlbetrag per currency, which gives the
// groups that the totals table lists.
const char* const kPaymentFields =
    "Felder: Za.Bereich, Za.Waehrung, Za.Bearbeiter, Za.User, Auftraggeber.Bezeichnung, Auftraggeber.KontoNr,\n"
    "        Auftraggeber.BLZ, Auftraggeber.Bank, Zahlungen.AusDatum, Zahlungen.freiT1, Zahlungen.Ausfuehrung,\n"
    "        Zahlungen.ZahlungNr, Zahlungen.Zahlbetrag, Zahlungen.Waehrung, Zahlungen.Textschluessel,\n"
    "        Zahlungen.VWZ1, Zahlungen.Verwendungszweck, Zahlungen.AusfuehrungAls, Zahlungen.Grund,\n"
    "        Zahlungen.TerminVon, EmpfZahlpfl.Nr, EmpfZahlpfl.E_NameEins, EmpfZahlpfl.E_Ort,\n"
    "        EmpfZahlpfl.E_KontoNr, EmpfZahlpfl.E_BLZ, EmpfZahlpfl.E_Bank\n"
    "Summe: Zahlungen.Zahlbetrag je Zahlungen.Waehrung\n";

// A page template: the shared style, then the body.
std::string page(const std::string& body) { return "<html><head>" + std::string(kStyle) + "</head><body>\n" + body + "</body></html>\n"; }

// Builds the header line by line, then the page. For example, the short form yields "Titel:
// Ausgeführte Zahlungen (Kurzform)", "Seite: A4 hoch", "Tabelle: Zahlungen", the field and Summe
// lines, "Zeilen je Seite: 55" and "Vorlage:", followed by head, table and totals inside the
// styled page.
std::string paymentDefinition(const std::string& title, const std::string& paper, int rowsPerPage,
                              const std::string& body) {
  return "Titel: " + title + "\nSeite: " + paper + "\nTabelle: Zahlungen\n" + kPaymentFields +
         "Zeilen je Seite: " + std::to_string(rowsPerPage) + "\nVorlage:\n" + page(kPaymentHead + body + kPaymentTotals);
}

// Six cells a row: a full run's list must render quickly, and every table cell costs.
const char* const kListe = R"(<table cellspacing="0" cellpadding="1" width="100%">
<tr><th>Nr.</th><th>Name, Ort</th><th>BLZ / Konto-Nr.</th><th>Verwendungszweck</th><th>Textschl.</th><th class="betrag">Betrag</th></tr>
{{#Zeilen}}<tr><td>{{Zahlungen.ZahlungNr}}</td><td>{{EmpfZahlpfl.E_NameEins}}, {{EmpfZahlpfl.E_Ort}}</td><td>{{EmpfZahlpfl.E_BLZ}} / {{EmpfZahlpfl.E_KontoNr}}</td><td>{{Zahlungen.VWZ1}}</td><td>{{Zahlungen.Textschluessel}}</td><td align="right">{{Zahlungen.Zahlbetrag}} {{Zahlungen.Waehrung}}</td></tr>
{{/Zeilen}}</table>
)";

// Four cells per row, at 55 rows on a portrait page.
const char* const kKurz = R"(<table cellspacing="0" cellpadding="2" width="100%">
<tr><th>Name</th><th>BLZ</th><th>Konto-Nr.</th><th class="betrag">Betrag</th></tr>
{{#Zeilen}}<tr><td>{{EmpfZahlpfl.E_NameEins}}</td><td>{{EmpfZahlpfl.E_BLZ}}</td><td>{{EmpfZahlpfl.E_KontoNr}}</td><td align="right">{{Zahlungen.Zahlbetrag}} {{Zahlungen.Waehrung}}</td></tr>
{{/Zeilen}}</table>
)";

// One payment per section; with one row per page, each payment fills its own page with the head
// above it.
const char* const kEinzel = R"({{#Zeilen}}
<h2>Zahlung Nr. {{Zahlungen.ZahlungNr}}</h2>
<table cellspacing="0" cellpadding="3" width="100%">
<tr><td width="30%">Empfänger / Zahlungspflichtiger</td><td><b>{{EmpfZahlpfl.E_NameEins}}</b></td></tr>
<tr><td>Ort</td><td>{{EmpfZahlpfl.E_Ort}}</td></tr>
<tr><td>Nummer</td><td>{{EmpfZahlpfl.Nr}}</td></tr>
<tr><td>Konto-Nr. / BLZ</td><td>{{EmpfZahlpfl.E_KontoNr}} / {{EmpfZahlpfl.E_BLZ}}</td></tr>
<tr><td>Bank</td><td>{{EmpfZahlpfl.E_Bank}}</td></tr>
<tr><td>Betrag</td><td><b>{{Zahlungen.Zahlbetrag}} {{Zahlungen.Waehrung}}</b></td></tr>
<tr><td>Ausführung als</td><td>{{Zahlungen.AusfuehrungAls}} (Textschlüssel {{Zahlungen.Textschluessel}})</td></tr>
<tr><td>Fälligkeit</td><td>{{Zahlungen.TerminVon}}</td></tr>
<tr><td>Verwendungszweck</td><td class="text">{{Zahlungen.Verwendungszweck}}</td></tr>
<tr><td>Ergebnis</td><td>{{Zahlungen.Grund}}</td></tr>
</table>
{{/Zeilen}}
)";

}  // namespace

// Rows per page are 28 for the landscape list, 55 for the short form and 1 for single payments;
// the protocol's header text carries its own.
std::vector<DefaultReport> defaultReports() {
  return {
      {"Protokoll.rpt", std::string(kProtokoll) + page(kProtokollBody)},
      {"AusZahlungen.rpt", paymentDefinition("Ausgeführte Zahlungen (Liste)", "A4 quer", 28, kListe)},
      {"ZahlungKurz.rpt", paymentDefinition("Ausgeführte Zahlungen (Kurzform)", "A4 hoch", 55, kKurz)},
      {"AusZahlungEinzel.rpt", paymentDefinition("Ausgeführte Zahlungen (Einzelzahlungen)", "A4 hoch", 1, kEinzel)},
  };
}

std::vector<std::string> writeDefaultReports(const std::filesystem::path& dataFolder) {
  std::vector<std::string> written;
  for (const DefaultReport& report : defaultReports()) {
    const std::filesystem::path file = dataFolder / report.fileName;
    // Checked per file, so a folder missing only some definitions gets just those.
    if (std::filesystem::exists(file)) continue;  // a definition the user edited stays as it is
    // Binary mode writes the newlines of the constants without translation.
    std::ofstream out(file, std::ios::binary);
    out << kFormatNote << report.text;
    // A failure throws after earlier files were already written; those files stay and appear in no
    // returned list.
    if (!out) throw std::runtime_error("Die Berichtsdefinition \"" + file.string() + "\" kann nicht geschrieben werden.");
    written.push_back(report.fileName);
  }
  return written;
}

}  // namespace fd::results
