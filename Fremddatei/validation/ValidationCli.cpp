#include "Fremddatei/validation/ValidationCli.h"

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/BankSearch.h"
#include "Fremddatei/validation/Pruefziffer.h"

namespace fd {

namespace {

using validation::BankDirectory;
using validation::BankRecord;

constexpr int kValid = 0, kInvalid = 1, kUnusable = 2;
constexpr short kNoMethod = -1;

// A method code as given on the command line: the Bundesbank's decimal codes 0 to 99.
std::optional<short> methodCode(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return static_cast<short>(std::stoi(text));
}

std::string methodText(short pz) {
  std::string t = std::to_string(pz);
  return pz >= 0 && pz < 10 ? "0" + t : t;
}

int importDirectory(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 1) throw UsageError("blz import erwartet genau eine Bankleitzahlendatei");
  auto result = validation::importBankDirectory(ctx.storeConfig(), args.positional[0], args.value("stand"));
  ctx.out << result.banks << " Bankleitzahlen, " << result.places << " Bankstellen eingelesen, Stand " << result.stand
          << ".\n";
  return 0;
}

// One account from the command line: the bank's name, the method and the verdict.
int checkOne(CliContext& ctx, const std::string& blz, const std::string& konto, const std::optional<std::string>& method) {
  short pz = 0;
  if (method) {
    auto given = methodCode(*method);
    if (!given) throw UsageError("--method erwartet eine Prüfziffermethode von 00 bis 99");
    pz = *given;
  } else {
    BankRecord bank;
    if (!BankDirectory::open(ctx.storeConfig()).BankSuchen(blz, bank)) {
      ctx.err << "Bankleitzahl " << blz << " ist nicht im Bankleitzahlenverzeichnis.\n";
      return kUnusable;
    }
    ctx.out << "Bank: " << bank.BankName << "\n";
    pz = bank.pz;
  }
  ctx.out << "Prüfziffermethode: " << methodText(pz) << "\n";
  // a method without implementation checks the input's form only
  validation::KontoCheck form = validation::checkKontoInput(konto, kNoMethod, blz);
  if (form.result != 0) {
    ctx.err << "Kontonummer " << konto << ": " << form.reason << "\n";
    return kUnusable;
  }
  validation::KontoCheck verdict = validation::checkKontoInput(konto, pz, blz);
  if (verdict.result == 0) {
    ctx.out << "Kontonummer " << konto << " ist gültig.\n";
    return kValid;
  }
  ctx.out << "Kontonummer " << konto << " ist ungültig: " << verdict.reason << "\n";
  return kInvalid;
}

// Lines "BLZ KONTO" or "BLZ KONTO METHODE" from in; one line "BLZ KONTO METHODE ERGEBNIS"
// each, ERGEBNIS being the check's value (0 = valid) or "BLZ?" for an unknown bank.
int checkMany(CliContext& ctx) {
  std::optional<BankDirectory> directory;  // read at the first line that needs it
  int status = kValid;
  std::string line;
  for (int number = 1; std::getline(ctx.in, line); ++number) {
    std::istringstream words(line);
    std::string blz, konto, method, extra;
    words >> blz >> konto >> method >> extra;
    if (blz.empty()) continue;
    std::optional<short> pz;
    if (!method.empty()) pz = methodCode(method);
    if (konto.empty() || !extra.empty() || (!method.empty() && !pz)) {
      ctx.err << "Zeile " << number << ": erwartet \"BLZ KONTO\" oder \"BLZ KONTO METHODE\" (Methode 00 bis 99)\n";
      status = kUnusable;
      continue;
    }
    if (!pz) {
      if (!directory) directory = BankDirectory::open(ctx.storeConfig());
      BankRecord bank;
      if (!directory->BankSuchen(blz, bank)) {
        ctx.out << blz << " " << konto << " ?? BLZ?\n";
        continue;
      }
      pz = bank.pz;
    }
    ctx.out << blz << " " << konto << " " << methodText(*pz) << " " << validation::PruefzifferPruefen(*pz, konto, blz)
            << "\n";
  }
  return status;
}

// What the search window's bank-code field accepts: one to eight digits.
std::string typedBankCode(const CliArgs& args, const std::string& option) {
  const std::string text = args.value(option).value_or("");
  if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError("--" + option + " erwartet eine Bankleitzahl oder ihre ersten Ziffern (höchstens 8)");
  return text;
}

// --gruppe: an institute group of the search window's list (0 to 8); without it all groups.
short instituteGroupOption(const CliArgs& args) {
  const auto text = args.value("gruppe");
  if (!text) return -1;
  for (const auto& entry : validation::kInstituteGroups)
    if (entry.group >= 0 && *text == std::to_string(entry.group)) return entry.group;
  throw UsageError("--gruppe erwartet eine Institutsgruppe von 0 bis 8 (6 steht für IG 6 + IG 9)");
}

// The bank search of f_blz: either by bank code (--von, --bis) or by city and institute
// group (--ort, --gruppe), never both; the rows in the window's first order (by city).
int searchBanks(CliContext& ctx, const CliArgs& args) {
  if (!args.positional.empty()) throw UsageError("blz suchen erwartet keine weiteren Wörter");
  const bool byCode = args.has("von") || args.has("bis");
  const bool byCity = args.has("ort") || args.has("gruppe");
  if (byCode == byCity)
    throw UsageError("blz suchen erwartet entweder --von BLZ [--bis BLZ] oder --ort TEXT [--gruppe IG]");
  if (byCity && !args.has("ort")) throw UsageError("--gruppe gilt nur mit --ort");

  auto db = store::Database::open(ctx.storeConfig(), "BLZPro.mdb");
  validation::BankSearch search(*db);
  if (byCode) {
    const std::string from = typedBankCode(args, "von");
    search.byBankCodeRange(from, args.has("bis") ? typedBankCode(args, "bis") : from);
  } else {
    search.byCityAndGroup(*args.value("ort"), instituteGroupOption(args));
  }
  if (search.rows().empty()) {
    ctx.err << "Keine Bank gefunden.\n";
    return 1;
  }
  for (const validation::BankRow& row : search.rows())
    ctx.out << std::setw(8) << std::setfill('0') << row.BLZ << "\t" << row.stadt << "\t" << row.Bank << "\n";
  return 0;
}

}  // namespace

std::vector<CliCommand> validationCommands() {
  return {
      {"blz import",
       "blz import DATEI [--data ORDNER] [--stand TEXT]   Bankleitzahlendatei der Bundesbank als Verzeichnis einlesen",
       {},
       {"stand"},
       importDirectory},
      {"blz suchen",
       "blz suchen [--data ORDNER] (--von BLZ [--bis BLZ] | --ort TEXT [--gruppe IG])   Banken nach Bankleitzahl "
       "oder nach Ort und Institutsgruppe suchen (je Zeile BLZ, Ort, Bank)",
       {},
       {"von", "bis", "ort", "gruppe"},
       searchBanks},
      {"konto",
       "konto [BLZ KONTO] [--method NN] [--data ORDNER]   Kontonummer prüfen (ohne BLZ/KONTO: Zeilen "
       "\"BLZ KONTO [METHODE]\" von der Standardeingabe)",
       {},
       {"method"},
       [](CliContext& ctx, const CliArgs& args) {
         if (args.positional.empty()) {
           if (args.has("method")) throw UsageError("--method gilt nur mit BLZ und KONTO");
         } else if (args.positional.size() != 2) {
           throw UsageError("konto erwartet BLZ und KONTO");
         }
         // Without a bank directory no verdict can be given; status 1 would call the account invalid.
         try {
           return args.positional.empty() ? checkMany(ctx)
                                          : checkOne(ctx, args.positional[0], args.positional[1], args.value("method"));
         } catch (const store::StoreError& e) {
           ctx.err << "Fehler: " << e.what() << "\n";
           return kUnusable;
         }
       }},
  };
}

}  // namespace fd
