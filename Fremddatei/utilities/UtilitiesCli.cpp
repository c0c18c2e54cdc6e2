#include "Fremddatei/utilities/UtilitiesCli.h"

#include <ostream>

#include "Fremddatei/app/Paths.h"
#include "Fremddatei/app/SendFormats.h"
#include "Fremddatei/app/Session.h"
#include "Fremddatei/utilities/SendFormatDeletion.h"

namespace fd {

namespace {

constexpr int kOk = 0, kRefused = 1;

// The name the send-format lists show for a profile file (empty for an empty file).
std::string sendFormatName(const std::filesystem::path& dataFolder, const std::string& fileName) {
  for (const SendFormat& format : listSendFormats(dataFolder))
    if (format.fileName == fileName) return format.name;
  return {};
}

int deleteProfile(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 1)
    throw UsageError("profil loeschen erwartet genau einen Dateinamen eines Sendeformats (z. B. 00000003.@fr)");
  const std::string& fileName = args.positional[0];
  const std::filesystem::path folder = ctx.dataFolder();
  const std::string name = isProfileFileName(fileName) ? sendFormatName(folder, fileName) : std::string();
  try {
    utilities::deleteSendFormat(folder, fileName);
  } catch (const utilities::DeletionRefused& e) {
    ctx.err << e.what() << "\n";
    return kRefused;
  }
  ctx.out << "Sendeformat " << (name.empty() ? "" : "\"" + name + "\" ") << "(" << fileName << ") gelöscht.\n";
  return kOk;
}

int options(CliContext& ctx, const CliArgs& args) {
  if (!args.positional.empty()) throw UsageError("optionen erwartet keine weiteren Wörter");
  const std::filesystem::path folder = settingsFolder();
  if (const auto kanal = args.value("kanal")) {
    const char preference = channelPreferenceOption(*kanal);
    storeChannelPreference(folder, preference);
    ctx.out << "Bevorzugtes Übertragungsverfahren: " << channelName(preference) << " (gespeichert).\n";
    return kOk;
  }
  ctx.out << "Bevorzugtes Übertragungsverfahren: " << channelName(storedChannelPreference(folder)) << "\n";
  return kOk;
}

}  // namespace

std::vector<CliCommand> utilitiesCommands() {
  return {
      {"profil loeschen",
       "profil loeschen [--data ORDNER] DATEINAME   ein Sendeformat (Importprofil *.@fr des Datenordners) löschen",
       {},
       {},
       deleteProfile},
      {"optionen",
       "optionen [--kanal H|T]   das bevorzugte Übertragungsverfahren (HBCI oder T-Online) zeigen oder setzen",
       {},
       {"kanal"},
       options},
  };
}

}  // namespace fd
