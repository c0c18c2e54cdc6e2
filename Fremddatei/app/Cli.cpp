/*
 * Turns command-line words into one chosen command plus its options, runs it, and maps failures to
 * exit codes. runCli picks the command whose space-separated name matches the longest run of
 * leading words. It hands the remaining words to parseCliArgs with that command's flag list,
 * builds a CliContext from the streams and any --data value, and calls the command's run function.
 * A UsageError exits 2 with the command's usage line, and any other std::exception exits 1.
 * CliArgs keeps options in the order given, so a repeated option can be read as its last value or
 * as all of its values.
 */
#include "Fremddatei/app/Cli.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "Fremddatei/app/Paths.h"
#include "Fremddatei/app/Session.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Schema.h"

namespace fd {

bool CliArgs::has(const std::string& name) const {
  // True if the option occurs at least once, whether it is a flag or has a value.
  return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

std::optional<std::string> CliArgs::value(const std::string& name) const {
  // Searching from the back makes the last occurrence win: "--data a --data b" gives "b".
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

std::vector<std::string> CliArgs::values(const std::string& name) const {
  std::vector<std::string> v;
  // Keeps command-line order and includes the empty strings that flags carry.
  for (const auto& o : options)
    if (o.first == name) v.push_back(o.second);
  return v;
}

CliArgs parseCliArgs(const std::vector<std::string>& words, const std::vector<std::string>& flags) {
  CliArgs args;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Needs more than two characters, so a bare "--" and single-dash words such as "-h" stay
    // positional.
    if (w.size() > 2 && w.rfind("--", 0) == 0) {
      std::string name = w.substr(2);
      // Splits at the first '=': "--x=a=b" gives name "x" and value "a=b". "--demo=" gives an
      // empty value even when demo is a flag.
      if (auto eq = name.find('='); eq != std::string::npos) {
        args.options.emplace_back(name.substr(0, eq), name.substr(eq + 1));
      } else if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
        // A flag carries an empty value; has() is the way to test for it.
        args.options.emplace_back(name, "");
      } else {
        // A valued option takes the next word whatever it is, even one starting with "--". If no
        // word follows, that is a usage error.
        if (i + 1 >= words.size()) throw UsageError("Option --" + name + " braucht einen Wert");
        args.options.emplace_back(name, words[++i]);
      }
    } else {
      args.positional.push_back(w);
    }
  }
  return args;
}

std::filesystem::path CliContext::dataFolder() const { return fd::dataFolder(dataOption); }

store::StoreConfig CliContext::storeConfig() const {
  store::StoreConfig config{dataFolder()};
  config.password = databasePassword();
  return config;
}

// Never reads input: the text goes to the error stream, an Ok-only box answers Ok and any other
// box gets its default answer, so a batch run never waits.
Answer CliUi::ask(const MessageBox& box) {
  err_ << box.text << "\n";
  switch (box.buttons) {
    case Buttons::Ok: return Answer::Ok;
    default: return box.defaultAnswer;
  }
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form of std::equal returns false when the lengths differ, so "HB" does not
  // match "HBCI".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast to unsigned char keeps bytes above 127 (UTF-8 text) out of the range where toupper
    // has undefined behaviour.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

char channelPreferenceOption(const std::string& value) {
  // Accepts the letter or the full name in any case: "hbci" gives 'H' and "t-online" gives 'T'.
  if (sameIgnoringCase(value, "H") || sameIgnoringCase(value, "HBCI")) return 'H';
  if (sameIgnoringCase(value, "T") || sameIgnoringCase(value, "T-Online")) return 'T';
  throw UsageError("--kanal erwartet H (HBCI) oder T (T-Online)");
}

// Any preference other than 'T' is named HBCI.
const char* channelName(char preference) { return preference == 'T' ? "T-Online" : "HBCI"; }

namespace {

void printHelp(const std::vector<CliCommand>& commands, std::ostream& os) {
  os << "fremddatei-cli: Zahlungsaufträge aus Fremddateien prüfen, einlesen und ausgeben\n\n"
        "Aufruf: fremddatei-cli BEFEHL [--data ORDNER] ...\n\n";
  for (const auto& c : commands) os << "  " << c.usage << "\n";
  os << "\nDer Datenordner ist --data, sonst $FREMDDATEI_DATA, sonst ~/.local/share/orvantis pro/Fremddatei.\n";
}

}  // namespace

int runCli(const std::vector<CliCommand>& commands, const std::vector<std::string>& words, std::ostream& out,
           std::ostream& err, std::istream& in) {
  // With no words, help goes to the error stream and the exit code is 2. An explicit help request
  // prints to out and exits 0.
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    printHelp(commands, words.empty() ? err : out);
    return words.empty() ? 2 : 0;
  }
  // the longest command name that matches the leading words
  const CliCommand* chosen = nullptr;
  std::size_t used = 0;
  // With names "a" and "a b" and words "a b c", both match; "a b" wins because 2 > 1, and "c" is
  // left over. On equal length the earlier command stays chosen, since the test is strict.
  for (const auto& c : commands) {
    std::istringstream ss(c.name);
    std::vector<std::string> parts{std::istream_iterator<std::string>(ss), {}};
    if (parts.size() <= words.size() && std::equal(parts.begin(), parts.end(), words.begin()) && parts.size() > used) {
      chosen = &c;
      used = parts.size();
    }
  }
  if (!chosen) {
    err << "Unbekannter Befehl \"" << words[0] << "\".\n\n";
    printHelp(commands, err);
    return 2;
  }
  try {
    // Drops the words consumed by the command name before options are parsed.
    std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(used), words.end());
    CliArgs args = parseCliArgs(rest, chosen->flags);
    CliContext ctx{out, err, in, std::nullopt};
    // Only "data" is read here; every other option is left to the command.
    if (auto d = args.value("data")) ctx.dataOption = std::filesystem::path(*d);
    return chosen->run(ctx, args);
  } catch (const UsageError& e) {
    err << e.what() << "\nAufruf: " << chosen->usage << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "Fehler: " << e.what() << "\n";
    return 1;
  }
}

std::vector<CliCommand> appCommands(const DemoSetup& demo) {
  return {
      {"init",
       "init [--data ORDNER] [--demo]   Datenordner mit allen Datenbanken anlegen (--demo: mit Beispieldaten; "
       "Vorhandenes bleibt erhalten)",
       {"demo"},
       [demo](CliContext& ctx, const CliArgs& args) {
         // init accepts options only.
         if (!args.positional.empty()) throw UsageError("init erwartet keine weiteren Wörter");
         auto folder = ctx.dataFolder();
         store::createSchema(folder);
         if (args.has("demo")) {
           // Reports each line that createDemoData returns.
           for (const auto& line : createDemoData(ctx.storeConfig(), demo.options)) ctx.out << "Angelegt: " << line << "\n";
           // complete is optional and runs only with --demo, after the demo data exists.
           if (demo.complete) demo.complete(ctx);
         }
         ctx.out << "Datenordner " << folder.string() << " ist bereit.\n";
         return 0;
       }},
  };
}

}  // namespace fd
