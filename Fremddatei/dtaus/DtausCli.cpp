/*
 * Implements the three DTAUS commands of the command line and the table that registers them. Each
 * handler checks its words and options first and throws UsageError on misuse, then returns kOk or
 * kRefused as the exit status. importDta drives DtausImport through prepare and then run while it
 * holds a lock on the data folder. showDtaus walks a file with DtausReader and prints each record,
 * and exportDta selects pending EUR payments and hands them to writeDtausLogicalFile.
 */
#include "Fremddatei/dtaus/DtausCli.h"

#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/dtaus/DtausImport.h"
#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/dtaus/DtausWriter.h"
#include "Fremddatei/dtaus/ImportCli.h"
#include "Fremddatei/store/ImportLock.h"
#include "Fremddatei/store/TextOps.h"

namespace fd {

namespace {

using namespace fd::dtaus;

// Exit codes: 0 when the command went through, 1 when a file or the run was refused.
constexpr int kOk = 0, kRefused = 1;

int importDta(CliContext& ctx, const CliArgs& args) {
  if (args.positional.empty()) throw UsageError("import dta erwartet mindestens eine DTAUS-Datei");
  const OnInvalid onInvalid = onInvalidOption(args);
  RunState state = cliRunState(ctx, args);
  CliUi ui(ctx.err);
  OnInvalidEditor editor(onInvalid);

  // One import per data folder at a time; the run itself replaces the pending payments.
  const store::ImportLock lock(state.dataFolder(), "fremddatei-cli import dta");
  std::vector<std::filesystem::path> files(args.positional.begin(), args.positional.end());
  DtausImport import(state);
  // prepare has already told ui why a file was refused, so only the exit code is left to set.
  if (!import.prepare(files, ui)) return kRefused;
  const auto& t = import.totals();
  // These totals come from the E records of all files and are printed before any payment is
  // stored.
  ctx.out << "Dateien: " << t.dateien << ", " << paymentTotals(t.zahlungen, t.DEM, t.EUR) << "\n";
  const DtausImport::Lauf lauf = import.run({ui, editor});
  // Both Abgelehnt (DEM after 2001) and Abgebrochen end with exit 1; their message has already
  // gone through ui to the error stream.
  if (lauf.ergebnis != DtausImport::Ergebnis::Importiert) return kRefused;
  printRunOutcome(ctx.out, lauf.gespeichert, lauf.abgelehnt, lauf.fehlerdatei,
                  lauf.kanalGewaehlt ? state.chosenChannel : std::nullopt);
  return kOk;
}

// A text field of the file in quotes, without its padding.
std::string shown(const std::string& fileText) {
  // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so blanks print
  // as ""; "MEIER   " prints as "MEIER".
  return "\"" + printableText(fileText.substr(0, fileText.find_last_not_of(' ') + 1)) + "\"";
}

int showDtaus(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 1) throw UsageError("dtaus show erwartet genau eine DTAUS-Datei");
  const std::filesystem::path source = args.positional[0];
  try {
    // The length and A-mark check runs first, so a file of the wrong size is refused before any
    // record is printed.
    checkDtausFile(source);
    DtausReader reader(source, source.string());
    auto& o = ctx.out;
    // Each next() both parses and checks a record; a fault throws out of the loop after the
    // records before it were already printed.
    for (auto satz = reader.next(); satz != DtausReader::Satz::Ende; satz = reader.next()) {
      if (satz == DtausReader::Satz::A) {
        const Auftraggeber& a = reader.auftraggeber();
        o << "A-Satz (Byte " << a.offset << "): " << printableText(a.Kennzeichen) << ", BLZ " << a.BLZ << ", Konto "
          << a.KontoNr << ", Auftraggeber " << shown(a.Name) << ", erstellt " << printableText(a.Datum) << ", Referenz "
          << printableText(a.Referenz)
          << ", Ausführung " << shown(a.Ausfuehrungsdatum) << ", Währung " << (a.euroKennzeichen ? "EUR" : "DEM")
          << "\n";
      } else if (satz == DtausReader::Satz::C) {
        const Zahlung& c = reader.zahlung();
        o << "  C-Satz (Byte " << c.offset << "): Textschlüssel " << c.Textschluessel << ", BLZ " << c.BLZ
          << ", Konto " << c.KontoNr << ", Name " << shown(c.Name) << ", Betrag (DEM) " << euro(c.BetragDEM)
          << ", Betrag (EUR) " << euro(c.BetragEUR) << "\n";
        o << "    Auftraggeber " << shown(c.AuftraggeberName) << ", BLZ " << printableText(c.AuftraggeberBLZ) << ", Konto "
          << printableText(c.AuftraggeberKontoNr) << ", erstbeauftragt " << printableText(c.ErstBLZ) << ", Kundennummer "
          << printableText(c.Kundennummer) << "\n";
        o << "    Verwendungszweck " << shown(c.VWZ1) << "\n";
        for (const Erweiterung& e : c.erweiterungen) o << "    Erweiterung " << printableText(e.typ) << " " << shown(e.text) << "\n";
      } else {
        // This branch is reached only after readE matched the E record's five sums against the C
        // records, which is why the line can state that the sums agree.
        const Summen& e = reader.summen();
        o << "E-Satz (Byte " << e.offset << "): " << e.anzahl << " C-Sätze, Summe (DEM) " << euro(e.DEM)
          << ", Summe (EUR) " << euro(e.EUR) << ", Summe Kontonummern " << e.KontoNr << ", Summe BLZ " << e.BLZ
          << "; Kontrollsummen stimmen.\n";
      }
    }
  } catch (const DtausFormatError& e) {
    // Both kinds of fault end with exit 1 and their message on the error stream; any other
    // exception passes to the caller.
    ctx.err << e.what() << "\n";
    return kRefused;
  } catch (const DtausFileRefused& e) {
    ctx.err << e.what() << "\n";
    return kRefused;
  }
  return kOk;
}

int exportDta(CliContext& ctx, const CliArgs& args) {
  if (!args.positional.empty()) throw UsageError("export dta erwartet keine weiteren Wörter");
  const auto account = args.value("account"), key = args.value("key"), out = args.value("out");
  if (!account || !key || !out) throw UsageError("export dta braucht --account, --key und --out");
  const long aufNr = aufNrOption(args);
  // The key must be five characters that DigitsOnly leaves unchanged, such as 51000; 5100 or 51A00
  // are refused.
  if (key->size() != 5 || store::DigitsOnly(*key) != *key) throw UsageError("--key erwartet einen Textschlüssel wie 51000");
  CliUi ui(ctx.err);
  // The account's pending EUR payments of the order kind.
  store::PaymentSelection selection;
  selection.orderKinds = {*key};
  selection.currency = Currency::EUR;
  selection.pendingOnly = true;
  // The returned sums are the ones the message below reports for the written logical file.
  const Summen s = writeDtausLogicalFile(ctx.storeConfig(), ui, aufNr, "EUR", *key, selection, *out, "");
  ctx.out << s.anzahl << " Zahlungen, Summe (EUR) " << euro(s.EUR) << ", an " << *out << " angehängt.\n";
  return kOk;
}

}  // namespace

// Each entry gives the command words, its usage line, the options it takes without a value and
// those read with a value (as the usage lines show), and its handler.
std::vector<CliCommand> dtausCommands() {
  return {
      {"import dta",
       "import dta [--data ORDNER] DATEI... [--check-digits] [--on-invalid skip|accept|stop] [--statistik]   "
       "DTAUS-Dateien als Zahlungsaufträge einlesen",
       {"check-digits", "statistik"}, {"on-invalid"}, importDta},
      {"dtaus show", "dtaus show DATEI   alle Sätze einer DTAUS-Datei zeigen, Kontrollsummen prüfen", {}, {}, showDtaus},
      {"export dta", "export dta [--data ORDNER] --account AUF_NR --key TEXTSCHLÜSSEL --out DATEI   "
                     "offene EUR-Zahlungen eines Auftraggeberkontos als DTAUS-Datei anhängen",
       {}, {"account", "key", "out"}, exportDta},
  };
}

}  // namespace fd
