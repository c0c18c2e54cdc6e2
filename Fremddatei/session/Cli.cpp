/*
 * The command line is parsed and dispatched here. runCli picks the command whose name words form
 * the longest prefix of the arguments, then parses the remaining words against that command's
 * flags and options, with --data always allowed. It fills a CliContext, runs the command and maps
 * exceptions to exit statuses: 2 for usage errors, 1 for other failures. The file also provides
 * the CliArgs lookups, the screenless CliUi answers, the --kanal parser and the init command.
 */
#include "Fremddatei/session/Cli.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Schema.h"
#include "Fremddatei/store/TextOps.h"

namespace fd {

bool CliArgs::has(const std::string& name) const {
  return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

// The last occurrence wins, so "--job 3 --job 5" gives "5".
std::optional<std::string> CliArgs::value(const std::string& name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

// Every occurrence is returned, in command-line order.
std::vector<std::string> CliArgs::values(const std::string& name) const {
  std::vector<std::string> v;
  for (const auto& o : options)
    if (o.first == name) v.push_back(o.second);
  return v;
}

namespace {

// The option every command takes: the data folder.
constexpr const char* kDataOption = "data";

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// "--a, --b VALUE" for the message that refuses an unknown option.
std::string validOptions(const std::vector<std::string>& flags, const std::vector<std::string>& options) {
  // --data is listed first because every command accepts it.
  std::vector<std::string> all{std::string("--") + kDataOption + " WERT"};
  for (const auto& f : flags) all.push_back("--" + f);
  for (const auto& o : options) all.push_back("--" + o + " WERT");
  std::string text;
  for (const auto& a : all) text += (text.empty() ? "" : ", ") + a;
  return text;
}

}  // namespace

CliArgs parseCliArgs(const std::vector<std::string>& words, const std::vector<std::string>& flags,
                     const std::vector<std::string>& options) {
  CliArgs args;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // A lone "-", any word without a leading dash, and every word after "--" is positional.
    if (optionsEnded || w == "-" || !w.starts_with("-")) {
      args.positional.push_back(w);
      continue;
    }
    if (w == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name" or "--name=value"; a word with a single dash is no option of this program
    const bool longForm = w.starts_with("--");
    const std::size_t eq = w.find('=');
    // The long form's name is the text between "--" and "=", so "--data=/x" gives "data"; a
    // single-dash word keeps its full text and is then refused below.
    const std::string name = longForm ? w.substr(2, eq == std::string::npos ? std::string::npos : eq - 2) : w;
    const bool isFlag = longForm && contains(flags, name);
    const bool takesValue = longForm && (name == kDataOption || contains(options, name));
    if (!isFlag && !takesValue)
      throw UsageError("Unbekannte Option " + w.substr(0, eq) + ". Gültige Optionen: " + validOptions(flags, options) +
                       " (Dateinamen, die mit - beginnen, nach --).");
    if (isFlag) {
      // A flag given with "=" is refused rather than having its value dropped.
      if (eq != std::string::npos) throw UsageError("Die Option --" + name + " hat keinen Wert.");
      args.options.emplace_back(name, "");
    } else if (eq != std::string::npos) {
      args.options.emplace_back(name, w.substr(eq + 1));
    } else {
      if (i + 1 >= words.size()) throw UsageError("Option --" + name + " braucht einen Wert");
      // The next word is taken as the value even when it begins with a dash.
      args.options.emplace_back(name, words[++i]);
    }
  }
  return args;
}

std::filesystem::path CliContext::dataFolder() const { return fd::dataFolder(dataOption); }

store::StoreConfig CliContext::storeConfig() const {
  store::StoreConfig config{dataFolder()};
  // The password is the database password of the settings.
  config.password = databasePassword();
  return config;
}

Answer CliUi::ask(const MessageBox& box) {
  err_ << box.text << "\n";
  switch (box.buttons) {
    // Only an Ok-only box answers Ok; every other box takes its default answer.
    case Buttons::Ok: return Answer::Ok;
    default: return box.defaultAnswer;
  }
}

Channel channelPreferenceOption(const std::string& value) {
  // the channel's name or its first letter
  for (Channel channel : {Channel::HBCI, Channel::TOnline}) {
    const std::string_view text = storedText(channel);
    // The full stored name or its first letter matches, ignoring case.
    if (store::sameIgnoringCase(value, text) || store::sameIgnoringCase(value, text.substr(0, 1))) return channel;
  }
  throw UsageError("--kanal erwartet H (HBCI) oder T (T-Online)");
}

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
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    // With no words at all, the help goes to the error stream with status 2; an explicit help
    // request goes to the output stream with status 0.
    printHelp(commands, words.empty() ? err : out);
    return words.empty() ? 2 : 0;
  }
  // the longest command name that matches the leading words
  const CliCommand* chosen = nullptr;
  std::size_t used = 0;
  for (const auto& c : commands) {
    std::istringstream ss(c.name);
    std::vector<std::string> parts{std::istream_iterator<std::string>(ss), {}};
    // Command names are split on whitespace; given "import" and "import dta", the words "import
    // dta x" choose "import dta" with used = 2.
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
    std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(used), words.end());
    CliArgs args = parseCliArgs(rest, chosen->flags, chosen->options);
    CliContext ctx{out, err, in, std::nullopt};
    // --data is put on the context before the command runs, because storeConfig() and dataFolder()
    // read it.
    if (auto d = args.value("data")) ctx.dataOption = std::filesystem::path(*d);
    return chosen->run(ctx, args);
  } catch (const UsageError& e) {
    // A usage error is followed by the chosen command's usage line.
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
       {},
       [demo](CliContext& ctx, const CliArgs& args) {
         // init takes no positional words.
         if (!args.positional.empty()) throw UsageError("init erwartet keine weiteren Wörter");
         auto folder = ctx.dataFolder();
         // The schema is created and prepareFolder runs on every init; demo rows are added only
         // with --demo, and complete runs only after them.
         store::createSchema(folder);
         if (demo.prepareFolder) demo.prepareFolder(ctx);
         if (args.has("demo")) {
           for (const auto& line : createDemoData(ctx.storeConfig(), demo.options)) ctx.out << "Angelegt: " << line << "\n";
           if (demo.complete) demo.complete(ctx);
         }
         ctx.out << "Datenordner " << folder.string() << " ist bereit.\n";
         return 0;
       }},
  };
}

}  // namespace fd
