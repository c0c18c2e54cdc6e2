#include "Fremddatei/validation/ValidationCli.h"

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/BankSearch.h"
#include "Fremddatei/validation/Iban.h"
#include "Fremddatei/validation/Pruefziffer.h"

namespace fd {

namespace {

using validation::BankDirectory;
using validation::BankRecord;
using validation::MethodCode;

// Exit statuses of the account and IBAN checks: 3 says that the account was not checked
// because its bank's method has no implementation in the rule set.
constexpr int kValid = 0, kInvalid = 1, kUnusable = 2, kUnchecked = 3;
// A code no rule set implements: checkKontoInput then looks at the input's form only.
constexpr MethodCode kFormOnly(-1);

// --regeln, else the setting of the options window.
Pruefzifferregeln regelnOption(const CliArgs& args) {
  const auto text = args.value("regeln");
  if (!text) return pruefzifferregelnFromSetting(
      getProfileString(kProfileSection, kPruefzifferregelnKey, "2002"));
  const auto regeln = parsePruefzifferregeln(*text);
  if (!regeln) throw UsageError("--regeln erwartet 2002 oder aktuell");
  return *regeln;
}

int importDirectory(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 1) throw UsageError("blz import erwartet genau eine Bankleitzahlendatei");
  auto result = validation::importBankDirectory(ctx.storeConfig(), args.positional[0], args.value("stand"));
  ctx.out << result.banks << " Bankleitzahlen, " << result.places << " Bankstellen eingelesen, Stand " << result.stand
          << ".\n";
  return 0;
}

// The verdict on an account in words and as exit status.
int tellVerdict(CliContext& ctx, const std::string& konto, const validation::KontoCheck& verdict) {
  if (!verdict.geprueft) {
    ctx.out << "Kontonummer " << konto << " wurde nicht geprüft: " << verdict.reason << "\n";
    return kUnchecked;
  }
  if (verdict.result == 0) {
    ctx.out << "Kontonummer " << konto << " ist gültig.\n";
    return kValid;
  }
  ctx.out << "Kontonummer " << konto << " ist ungültig: " << verdict.reason << "\n";
  return kInvalid;
}

// One account from the command line: the bank's name, the method and the verdict.
int checkOne(CliContext& ctx, const std::string& blz, const std::string& konto, const CliArgs& args) {
  const Pruefzifferregeln regeln = regelnOption(args);
  MethodCode pz;
  if (const auto method = args.value("method")) {
    const auto given = MethodCode::parse(*method);
    if (!given || given->tableIndex() < 0)
      throw UsageError("--method erwartet eine Prüfziffermethode von 00 bis 99 oder A0 bis E9");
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
  ctx.out << "Prüfziffermethode: " << pz.text() << " (Prüfzifferregeln " << displayName(regeln) << ")\n";
  // the input's form first, whether or not the method would look at it
  validation::KontoCheck form = validation::checkKontoInput(konto, kFormOnly, blz);
  if (form.result != 0) {
    ctx.err << "Kontonummer " << konto << ": " << form.reason << "\n";
    return kUnusable;
  }
  return tellVerdict(ctx, konto, validation::checkKontoInput(konto, pz, blz, regeln));
}

// The words of one input line (blanks and tabs separate them).
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

// Calls lineHandler for every line of in, read in large blocks (a million lines must not
// cost a million reads).
template <class Handler>
void forEachLine(std::istream& in, Handler lineHandler) {
  std::string pending;
  std::vector<char> block(1 << 16);
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    pending.append(block.data(), static_cast<std::size_t>(in.gcount()));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view line(pending.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lineHandler(line);
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) lineHandler(pending);
}

// Lines "BLZ KONTO" or "BLZ KONTO METHODE" from in; exactly one line out for each, in order:
// "BLZ KONTO METHODE ERGEBNIS", ERGEBNIS being the engine's value (0 = valid), followed by
// "ungeprüft" when the method has no implementation in the rule set; "BLZ KONTO ?? BLZ?" for
// an unknown bank; "BLZ KONTO METHODE ?" for a line that cannot be read, the reason going to
// the error stream. Output is collected and written in large blocks.
int checkMany(CliContext& ctx, const CliArgs& args) {
  const Pruefzifferregeln regeln = regelnOption(args);
  std::optional<BankDirectory> directory;  // read at the first line that needs it
  int status = kValid;
  std::string out;
  const auto flush = [&] {
    ctx.out.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  int number = 0;
  forEachLine(ctx.in, [&](std::string_view line) {
    ++number;
    const std::vector<std::string_view> words = wordsOf(line);
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string_view("-"); };
    std::optional<MethodCode> pz;
    if (words.size() >= 3) pz = MethodCode::parse(words[2]);
    if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !pz)) {
      ctx.err << "Zeile " << number << ": erwartet \"BLZ KONTO\" oder \"BLZ KONTO METHODE\"\n";
      (((out += word(0)) += ' ') += word(1)) += ' ';
      (out += word(2)) += " ?\n";
      status = kUnusable;
      return;
    }
    (((out += words[0]) += ' ') += words[1]) += ' ';
    if (!pz) {
      if (!directory) directory = BankDirectory::open(ctx.storeConfig());
      const BankRecord* bank = directory->find(words[0]);
      if (!bank) {
        out += "?? BLZ?\n";
        return;
      }
      pz = bank->pz;
    }
    (out += pz->text()) += ' ';
    out += std::to_string(validation::PruefzifferPruefen(*pz, words[1], words[0], regeln));
    out += validation::istUmgesetzt(*pz, regeln) ? "\n" : " ungeprüft\n";
    if (out.size() >= (1 << 16)) flush();
  });
  flush();
  return status;
}

// The German IBAN of an account, where the bank forms its IBANs by the standard rule.
int computeIban(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw UsageError("iban erwartet BLZ und KONTO");
  const std::string& blz = args.positional[0];
  const std::string& konto = args.positional[1];
  validation::KontoCheck form = validation::checkKontoInput(konto, kFormOnly, blz);
  if (form.result != 0) {
    ctx.err << "Kontonummer " << konto << ": " << form.reason << "\n";
    return kUnusable;
  }
  BankRecord bank;
  if (!BankDirectory::open(ctx.storeConfig()).BankSuchen(blz, bank)) {
    ctx.err << "Bankleitzahl " << blz << " ist nicht im Bankleitzahlenverzeichnis.\n";
    return kUnusable;
  }
  if (bank.ibanRegel != validation::kIbanStandardRegel) {
    ctx.err << "Die Bank " << bank.BankName << " bildet ihre IBAN nach einer eigenen Regel (IBAN-Regel "
            << bank.ibanRegel << "), die hier nicht umgesetzt ist; die IBAN wird nicht berechnet.\n";
    return kUnchecked;
  }
  const auto iban = validation::deutscheIban(blz, std::string(store::Trimmed(konto)));
  ctx.out << *iban << "\n";
  return kValid;
}

// Any IBAN: its form and check digits; for a German one also bank code and account.
int checkIban(CliContext& ctx, const CliArgs& args) {
  if (args.positional.empty()) throw UsageError("iban pruefen erwartet eine IBAN");
  std::string text;
  for (const std::string& word : args.positional) text += word;  // "DE89 3704 ..." unquoted
  const validation::IbanForm form = validation::pruefeIbanForm(text);
  if (!form.gueltig) {
    ctx.out << "IBAN " << text << " ist ungültig: " << form.grund << "\n";
    return kInvalid;
  }
  ctx.out << "IBAN: " << validation::ibanPapierform(form.iban) << "\n";
  if (form.iban.compare(0, 2, "DE") != 0) {
    ctx.out << "Die IBAN ist gültig (Prüfziffern und Länge); Bank und Konto eines anderen Landes werden nicht "
               "geprüft.\n";
    return kValid;
  }
  const validation::DeutschesKonto konto = validation::deutschesKonto(form.iban);
  BankRecord bank;
  if (!BankDirectory::open(ctx.storeConfig()).BankSuchen(konto.blz, bank)) {
    ctx.out << "IBAN " << form.iban << " ist ungültig: Bankleitzahl " << konto.blz
            << " ist nicht im Bankleitzahlenverzeichnis.\n";
    return kInvalid;
  }
  const Pruefzifferregeln regeln = regelnOption(args);
  ctx.out << "Bank: " << bank.BankName << "\nBankleitzahl: " << konto.blz << ", Kontonummer: " << konto.konto
          << ", Prüfziffermethode: " << bank.pz.text() << " (Prüfzifferregeln " << displayName(regeln)
          << ")\n";
  return tellVerdict(ctx, konto.konto, validation::checkKontoInput(konto.konto, bank.pz, konto.blz, regeln));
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

// Without a bank directory no verdict can be given; status 1 would call the account invalid.
template <class Check>
int withDirectory(CliContext& ctx, Check check) {
  try {
    return check();
  } catch (const store::StoreError& e) {
    ctx.err << "Fehler: " << e.what() << "\n";
    return kUnusable;
  }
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
       "konto [BLZ KONTO] [--method NN] [--regeln 2002|aktuell] [--data ORDNER]   Kontonummer prüfen (Status 0 "
       "gültig, 1 ungültig, 2 nicht prüfbar, 3 ungeprüft; ohne BLZ/KONTO: Zeilen \"BLZ KONTO [METHODE]\" von der "
       "Standardeingabe)",
       {},
       {"method", "regeln"},
       [](CliContext& ctx, const CliArgs& args) {
         if (args.positional.empty()) {
           if (args.has("method")) throw UsageError("--method gilt nur mit BLZ und KONTO");
         } else if (args.positional.size() != 2) {
           throw UsageError("konto erwartet BLZ und KONTO");
         }
         return withDirectory(ctx, [&] {
           return args.positional.empty() ? checkMany(ctx, args)
                                          : checkOne(ctx, args.positional[0], args.positional[1], args);
         });
       }},
      {"iban",
       "iban BLZ KONTO [--data ORDNER]   die deutsche IBAN eines Kontos berechnen (Banken mit der Standard-IBAN-Regel)",
       {},
       {},
       [](CliContext& ctx, const CliArgs& args) { return withDirectory(ctx, [&] { return computeIban(ctx, args); }); }},
      {"iban pruefen",
       "iban pruefen IBAN [--regeln 2002|aktuell] [--data ORDNER]   eine IBAN prüfen (Länge, Prüfziffern; deutsche "
       "IBAN auch Bankleitzahl und Kontonummer)",
       {},
       {"regeln"},
       [](CliContext& ctx, const CliArgs& args) { return withDirectory(ctx, [&] { return checkIban(ctx, args); }); }},
  };
}

}  // namespace fd
