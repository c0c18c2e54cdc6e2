// fremddatei-cli: the module's operations for batch use and scripting.
#include <filesystem>
#include <iostream>
#include <vector>

#include "Fremddatei/app/Cli.h"
#include "Fremddatei/app/RegKeys.h"
#include "Fremddatei/dtaus/DtausCli.h"
#include "Fremddatei/dtaus/ZahlungenCli.h"
#include "Fremddatei/execution/ExecuteCli.h"
#include "Fremddatei/execution/hbci/HbciChannel.h"
#include "Fremddatei/execution/hbci/KontaktCli.h"
#include "Fremddatei/execution/mschluesseln.h"
#include "Fremddatei/freeimport/FreeImportCli.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/utilities/UtilitiesCli.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/ValidationCli.h"

namespace {

// The bank-code file of Debian's package libktoblzcheck1v5.
const std::filesystem::path kBundesbankFile = "/usr/share/ktoblzcheck/blz_20200420.txt";

// A demo installation needs a bank directory; one that holds banks already is kept.
void loadDemoBankDirectory(fd::CliContext& ctx) {
  const fd::store::StoreConfig config = ctx.storeConfig();
  {
    auto db = fd::store::Database::open(config, "BLZPro.mdb");
    if (db->openRecordset("select count(*) as Anzahl from Bankleitzahlen")["Anzahl"].integer() != 0) return;
  }
  if (!std::filesystem::exists(kBundesbankFile)) {
    ctx.err << "Bankleitzahlendatei " << kBundesbankFile.string()
            << " fehlt (Paket libktoblzcheck1v5); das Bankleitzahlenverzeichnis bleibt leer.\n";
    return;
  }
  auto result = fd::validation::importBankDirectory(config, kBundesbankFile);
  ctx.out << "Angelegt: Bankleitzahlenverzeichnis mit " << result.banks << " Bankleitzahlen, Stand " << result.stand
          << "\n";
}

// The transfer channels built into this program.
fd::execution::ChannelRegistry makeChannels() {
  fd::execution::ChannelRegistry channels;
  channels.add(fd::Channel::HBCI, [] {
    fd::hbci::HbciSettings settings;
    settings.cardReaderClass2 = fd::ChipCardClass2Selected();
    return fd::hbci::makeHbciChannel(settings);
  });
  return channels;
}

}  // namespace

int main(int argc, char** argv) {
  fd::DemoSetup demo;
  demo.complete = loadDemoBankDirectory;
  // the host keeps its TAN lists scrambled; the demo lists are kept the same way
  demo.options.storedTan = [](const std::string& tan) {
    return fd::execution::storedTan(tan, fd::execution::Scrambling::fromProfile());
  };
  std::vector<fd::CliCommand> commands = fd::appCommands(demo);
  for (auto& c : fd::validationCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::dtausCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::zahlungenCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::freeimportCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::utilitiesCommands()) commands.push_back(std::move(c));
  static const fd::execution::ChannelRegistry channels = makeChannels();
  for (auto& c : fd::executionCommands(channels)) commands.push_back(std::move(c));
  for (auto& c : fd::hbci::kontaktCommands()) commands.push_back(std::move(c));
  std::vector<std::string> words(argv + 1, argv + argc);
  return fd::runCli(commands, words, std::cout, std::cerr, std::cin);
}
