// fremddatei-cli: the module's operations for batch use and scripting.
#include <filesystem>
#include <iostream>
#include <vector>

#include "Fremddatei/session/Cli.h"
#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "Fremddatei/session/RegKeys.h"
#include "Fremddatei/dtaus/DtausCli.h"
#include "Fremddatei/dtaus/ZahlungenCli.h"
#include "Fremddatei/execution/ExecuteCli.h"
#include "Fremddatei/execution/hbci/HbciChannel.h"
#include "Fremddatei/execution/hbci/KontaktCli.h"
#include "Fremddatei/execution/mschluesseln.h"
#include "Fremddatei/execution/tonline/TOnlineChannel.h"
#include "Fremddatei/freeimport/FreeImportCli.h"
#include "Fremddatei/results/ResultsCli.h"
#ifdef FD_WITH_RENDER
#include "Fremddatei/results/ui/render/DruckenCli.h"
#endif
#include "Fremddatei/store/Database.h"
#include "Fremddatei/utilities/UtilitiesCli.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/ValidationCli.h"

namespace {

// The bank-code file of Debian's package libktoblzcheck1v5.
const std::filesystem::path kBundesbankFile = "/usr/share/ktoblzcheck/blz_20200420.txt";

// A demo installation needs a bank directory; one that holds banks already is kept.
void loadDemoBankDirectory(fd::CliContext& ctx) {
  // Read once and used both for the count query and for the import.
  const fd::store::StoreConfig config = ctx.storeConfig();
  {
    // The braces end db before importBankDirectory works on the same database.
    auto db = fd::store::Database::open(config, "BLZPro.mdb");
    // A non-zero count means the directory is filled already and is left as it is.
    if (db->openRecordset("select count(*) as Anzahl from Bankleitzahlen")["Anzahl"].integer() != 0) return;
  }
  // A missing file only produces a warning; init still reports success.
  if (!std::filesystem::exists(kBundesbankFile)) {
    ctx.err << "Bankleitzahlendatei " << kBundesbankFile.string()
            << " fehlt (Paket libktoblzcheck1v5); das Bankleitzahlenverzeichnis bleibt leer.\n";
    return;
  }
  auto result = fd::validation::importBankDirectory(config, kBundesbankFile);
  ctx.out << "Angelegt: Bankleitzahlenverzeichnis mit " << result.banks << " Bankleitzahlen, Stand " << result.stand
          << "\n";
}

// The demo's T-Online decoder is the decoder simulator next to this program, playing a bank
// that accepts; its macro folder lies in the data folder. A decoder already set up is kept.
void configureDemoDecoder(fd::CliContext& ctx) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Looks for the simulator and its screen model in the directory of the running executable.
  const fs::path programs = fs::read_symlink("/proc/self/exe", ec).parent_path();
  const fs::path simulator = programs / "fremddatei-decoder-sim";
  const fs::path model = programs / "decoder-screens" / "bank-nimmt-an.json";
  const fs::path settingsFile = fd::settingsFolder() / fd::kSettingsFileName;
  fd::SettingsRecord record = fd::loadSettings(settingsFile);
  // Checked first, so an existing decoder setting is kept and no files are touched.
  if (!record.decoderProgram.empty()) return;
  // The error_code overloads do not throw; a check that fails counts as a missing file.
  if (!fs::exists(simulator, ec) || !fs::exists(model, ec)) {
    ctx.err << "Der Decoder-Simulator fehlt neben " << programs.string() << "; kein T-Online-Decoder eingerichtet.\n";
    return;
  }
  const fs::path macros = ctx.dataFolder() / "T-Online-Makros";
  fs::create_directories(macros);
  // skip_existing keeps a macro file that is already in the folder.
  fs::copy_file(model, macros / "decoder-sim.json", fs::copy_options::skip_existing);
  record.decoderProgram = simulator.string();
  // The macro folder is stored with a trailing '/'.
  record.decoderMacroFolder = macros.string() + "/";
  fd::saveSettings(settingsFile, record);
  ctx.out << "Angelegt: T-Online-Decoder (Simulator) " << simulator.string() << " mit dem Makro-Ordner "
          << record.decoderMacroFolder << "\n";
}

// The transfer channels built into this program.
fd::execution::ChannelRegistry makeChannels() {
  fd::execution::ChannelRegistry channels;
  // Each channel is built by a factory, and its settings are read only when the factory runs.
  channels.add(fd::Channel::HBCI, [] {
    fd::hbci::HbciSettings settings;
    settings.cardReaderClass2 = fd::ChipCardClass2Selected();
    return fd::hbci::makeHbciChannel(settings);
  });
  channels.add(fd::Channel::TOnline, [] {
    // current() is read when the channel is built, so settings saved by init in the same data are
    // seen. The preparation gets the function itself rather than its result.
    return fd::execution::tonline::makeTOnlineChannel(fd::execution::tonline::TOnlineSettings::current());
  });
  channels.tonline = fd::execution::tonline::makeTOnlinePreparation(&fd::execution::tonline::TOnlineSettings::current);
  return channels;
}

}  // namespace

int main(int argc, char** argv) {
  fd::DemoSetup demo;
  demo.complete = [](fd::CliContext& ctx) {
    loadDemoBankDirectory(ctx);
    configureDemoDecoder(ctx);
  };
  // the host keeps its TAN lists scrambled; the demo lists are kept the same way
  demo.options.storedTan = [](const std::string& tan) {
    // Each demo TAN passes through storedTan with the profile's scrambling before it is stored.
    return fd::execution::storedTan(tan, fd::execution::Scrambling::fromProfile());
  };
  demo.prepareFolder = fd::writeMissingReportDefinitions;
  // init comes first. List order is the order shown in help and decides ties between equally long
  // command names.
  std::vector<fd::CliCommand> commands = fd::appCommands(demo);
  for (auto& c : fd::validationCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::dtausCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::zahlungenCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::freeimportCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::utilitiesCommands()) commands.push_back(std::move(c));
  // Static, so the registry lives until the program exits, outlasting every command built from it.
  static const fd::execution::ChannelRegistry channels = makeChannels();
  for (auto& c : fd::executionCommands(channels)) commands.push_back(std::move(c));
  for (auto& c : fd::hbci::kontaktCommands()) commands.push_back(std::move(c));
  for (auto& c : fd::resultsCommands()) commands.push_back(std::move(c));
#ifdef FD_WITH_RENDER
  for (auto& c : fd::printCommands()) commands.push_back(std::move(c));
#endif
  // argv[0], the program name, is skipped.
  std::vector<std::string> words(argv + 1, argv + argc);
  // runCli's result becomes the exit status: 2 for usage errors, 1 for other failures, otherwise
  // the command's own code.
  return fd::runCli(commands, words, std::cout, std::cerr, std::cin);
}
