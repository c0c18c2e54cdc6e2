/*
 * Implements the two contact subcommands of the command line: each handler checks its words and
 * options, turns them into a NewContact or a listing call, and writes to the context's output
 * streams. Option mistakes raise UsageError, while refusals from the contact store become a
 * message on the error stream and exit status 1.
 */
#include "Fremddatei/execution/hbci/KontaktCli.h"

#include <ostream>

#include "Fremddatei/execution/hbci/Kontakte.h"

namespace fd::hbci {

namespace {

// Returns the option's value; a missing option and one given as empty text both raise UsageError
// naming the option.
std::string required(const CliArgs& args, const std::string& name) {
  auto v = args.value(name);
  if (!v || v->empty()) throw UsageError("kontakt anlegen: --" + name + " fehlt");
  return *v;
}

// Accepts the text only when std::stol consumes all of it, so "12x" and an overflowing value (its
// out_of_range is caught) both end in UsageError naming what was expected.
long number(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    long n = std::stol(text, &used);
    if (used == text.size()) return n;
  } catch (const std::exception&) {
  }
  throw UsageError(what + " '" + text + "' ist keine Zahl");
}

int add(CliContext& ctx, const CliArgs& args) {
  // "--konto 1 2 3" and "--konto 1 --konto 2" both bind several accounts.
  if (!args.positional.empty() && !args.has("konto")) throw UsageError("kontakt anlegen erwartet nur Optionen");
  NewContact c;
  c.name = required(args, "name");
  c.url = required(args, "url");
  c.blz = required(args, "blz");
  c.benutzer = required(args, "benutzer");
  c.kunde = args.value("kunde").value_or("");
  if (auto v = args.value("version")) c.version = static_cast<int>(number(*v, "HBCI-Version"));
  if (auto v = args.value("ca")) c.caFile = *v;
  if (auto v = args.value("medium")) c.speichermedium = *v;
  // Accounts come from every --konto value and then from any positional word, in that order;
  // addContact checks that each one exists.
  for (const auto& k : args.values("konto")) c.konten.push_back(number(k, "Auftraggeberkonto"));
  for (const auto& k : args.positional) c.konten.push_back(number(k, "Auftraggeberkonto"));
  // A refused contact is reported rather than thrown: the command returns 1 and prints nothing on
  // the output stream.
  try {
    addContact(ctx.storeConfig(), c);
  } catch (const ContactRefused& e) {
    ctx.err << e.what() << "\n";
    return 1;
  }
  ctx.out << "HBCI-Kontakt \"" << c.name << "\" angelegt für " << c.konten.size()
          << (c.konten.size() == 1 ? " Auftraggeberkonto" : " Auftraggeberkonten") << ".\n";
  return 0;
}

int list(CliContext& ctx, const CliArgs& args) {
  if (!args.positional.empty()) throw UsageError("kontakt liste erwartet keine weiteren Wörter");
  for (const auto& c : listContacts(ctx.storeConfig()))
    ctx.out << c.name << "\tKonto " << c.kontoNr << "\tBLZ " << c.blz << "\tBenutzer " << c.benutzer << "\tKunde "
            << c.kunde << "\tHBCI " << c.version << "\t" << c.speichermedium << "\t"
            << (c.url.empty() ? "(keine Serveradresse)" : c.url)
            << (c.caFile.empty() ? "" : "\tCA " + c.caFile) << "\n";
  return 0;
}

}  // namespace

std::vector<CliCommand> kontaktCommands() {
  return {
      {"kontakt anlegen",
       "kontakt anlegen --name NAME --url URL --blz BLZ --benutzer ID [--kunde ID] [--version 220|300] [--ca DATEI] "
       "--konto AUF_NR...   einen HBCI-Kontakt für Auftraggeberkonten anlegen (die PIN wird bei jeder Ausführung "
       "erfragt)",
       {},
       {"name", "url", "blz", "benutzer", "kunde", "version", "ca", "medium", "konto"},
       add},
      {"kontakt liste", "kontakt liste   die HBCI-Kontakte mit Serveradresse (ohne PIN)", {}, {}, list},
  };
}

}  // namespace fd::hbci
