#include "Fremddatei/validation/ValidationCli.h"

#include <iostream>
#include <sstream>
#include <string>

#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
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

}  // namespace

std::vector<CliCommand> validationCommands() {
  return {
      {"blz import",
       "blz import DATEI [--data ORDNER] [--stand TEXT]   Bankleitzahlendatei der Bundesbank als Verzeichnis einlesen",
       {},
       importDirectory},
      {"konto",
       "konto [BLZ KONTO] [--method NN] [--data ORDNER]   Kontonummer prüfen (ohne BLZ/KONTO: Zeilen "
       "\"BLZ KONTO [METHODE]\" von der Standardeingabe)",
       {},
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
