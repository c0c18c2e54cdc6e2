/*
 * Implements the two fremddatei-cli utility commands and returns their table. "profil loeschen"
 * looks up the send format's shown name, deletes the file through deleteSendFormat, and reports a
 * refusal as exit code 1. "optionen" checks every given option first, then either prints all
 * stored settings or writes only the named ones. Settings go to three places: the channel
 * preference store, the settings record file in settingsFolder, and profile strings.
 */
#include "Fremddatei/utilities/UtilitiesCli.h"

#include <ostream>

#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "Fremddatei/session/SendFormats.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/utilities/SendFormatDeletion.h"
#include "Fremddatei/store/Pruefzifferregeln.h"

namespace fd {

namespace {

// Exit codes: 0 when done, 1 when deleteSendFormat refuses the name.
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
  // The name is read before deleting, because the file is no longer listed afterwards. Names that
  // are not profile file names skip the folder scan and are left for deleteSendFormat to refuse.
  const std::string name = isProfileFileName(fileName) ? sendFormatName(folder, fileName) : std::string();
  // Only DeletionRefused is caught; a filesystem_error from the removal propagates to the caller.
  try {
    utilities::deleteSendFormat(folder, fileName);
  } catch (const utilities::DeletionRefused& e) {
    ctx.err << e.what() << "\n";
    return kRefused;
  }
  ctx.out << "Sendeformat " << (name.empty() ? "" : "\"" + name + "\" ") << "(" << fileName << ") gelöscht.\n";
  return kOk;
}

// The record's room for a path (fields 7 and 8), in bytes of the ANSI code page.
constexpr std::size_t kRecordPathLength = 256;

std::string recordPath(const std::string& option, const std::string& value) {
  // The limit is measured after conversion to the ANSI code page, so it counts bytes in that
  // encoding, not characters of value.
  if (toAnsi(value).size() > kRecordPathLength)
    throw UsageError("--" + option + ": der Pfad ist länger als " + std::to_string(kRecordPathLength) + " Zeichen");
  return value;
}

long timeLimitOption(const std::string& value) {
  long seconds = 0;
  try {
    std::size_t used = 0;
    // used must cover the whole text, so "30s" is rejected. A non-number or an overflow throws and
    // is mapped to 0, which the range check then refuses.
    seconds = std::stol(value, &used);
    if (used != value.size()) seconds = 0;
  } catch (const std::exception&) {
    seconds = 0;
  }
  if (seconds < 1 || seconds > 86400)
    throw UsageError("--decoder-zeitlimit erwartet eine Zahl von Sekunden zwischen 1 und 86400");
  return seconds;
}

long storedTimeLimit() {
  try {
    // Unlike the option parser, trailing text after the number is ignored here. A stored 0, a
    // negative value or an unreadable value falls back to the default limit.
    const long seconds = std::stol(getProfileString(kProfileSection, kDecoderTimeLimitKey, "0"));
    return seconds > 0 ? seconds : kDefaultDecoderTimeLimitSeconds;
  } catch (const std::exception&) {
    return kDefaultDecoderTimeLimitSeconds;
  }
}

std::string shownPath(const std::string& path) { return path.empty() ? "(nicht eingerichtet)" : path; }

// Shows the settings, or sets those the options name (each confirmed with "(gespeichert)").
int options(CliContext& ctx, const CliArgs& args) {
  if (!args.positional.empty()) throw UsageError("optionen erwartet keine weiteren Wörter");
  const std::filesystem::path folder = settingsFolder();
  const std::filesystem::path file = folder / kSettingsFileName;
  const auto kanal = args.value("kanal");
  const auto decoder = args.value("decoder");
  const auto makros = args.value("makros");
  const auto zeitlimit = args.value("decoder-zeitlimit");
  const auto regeln = args.value("regeln");
  // all options are checked before anything is kept
  const std::optional<Channel> preference = kanal ? std::optional(channelPreferenceOption(*kanal)) : std::nullopt;
  const std::string program = decoder ? recordPath("decoder", *decoder) : std::string();
  const std::string macroFolder = makros ? recordPath("makros", *makros) : std::string();
  const long seconds = zeitlimit ? timeLimitOption(*zeitlimit) : 0;
  const auto rules = regeln ? parsePruefzifferregeln(*regeln) : std::nullopt;
  // parsePruefzifferregeln gives nullopt for text it does not know, and that is turned into a
  // usage error here.
  if (regeln && !rules) throw UsageError("--regeln erwartet 2002 oder aktuell");

  if (!kanal && !decoder && !makros && !zeitlimit && !regeln) {
    // asking creates no record
    SettingsRecord record;
    std::error_code ec;
    // The settings file is only read when it exists; otherwise the defaults of an empty
    // SettingsRecord are shown.
    if (std::filesystem::exists(file, ec)) record = loadSettings(file);
    // Without a stored key, the check-digit rules read as 2002.
    ctx.out << "Bevorzugtes Übertragungsverfahren: " << storedText(storedChannelPreference(folder)) << "\n"
            << "T-Online-Decoder: " << shownPath(record.decoderProgram) << "\n"
            << "Makro-Ordner des Decoders: " << shownPath(record.decoderMacroFolder) << "\n"
            << "Zeitlimit des Decoders: " << storedTimeLimit() << " Sekunden\n"
            << "Prüfzifferregeln: "
            << displayName(pruefzifferregelnFromSetting(
                   getProfileString(kProfileSection, kPruefzifferregelnKey, "2002")))
            << "\n";
    return kOk;
  }
  if (preference) {
    storeChannelPreference(folder, *preference);
    ctx.out << "Bevorzugtes Übertragungsverfahren: " << storedText(*preference) << " (gespeichert).\n";
  }
  if (decoder || makros) {
    // Load, change, save: the fields not named keep their stored values.
    SettingsRecord record = loadSettings(file);
    if (decoder) record.decoderProgram = program;
    if (makros) record.decoderMacroFolder = macroFolder;
    saveSettings(file, record);
    if (decoder) ctx.out << "T-Online-Decoder: " << shownPath(program) << " (gespeichert).\n";
    if (makros) ctx.out << "Makro-Ordner des Decoders: " << shownPath(macroFolder) << " (gespeichert).\n";
  }
  if (zeitlimit) {
    // seconds was already checked to lie in 1..86400 above.
    writeProfileString(kProfileSection, kDecoderTimeLimitKey, std::to_string(seconds));
    ctx.out << "Zeitlimit des Decoders: " << seconds << " Sekunden (gespeichert).\n";
  }
  if (rules) {
    writeProfileString(kProfileSection, kPruefzifferregelnKey, settingText(*rules));
    ctx.out << "Prüfzifferregeln: " << displayName(*rules) << " (gespeichert).\n";
  }
  return kOk;
}

}  // namespace

std::vector<CliCommand> utilitiesCommands() {
  // The last list of each entry names the options the command accepts; they match the args.value
  // keys its handler reads.
  return {
      {"profil loeschen",
       "profil loeschen [--data ORDNER] DATEINAME   ein Sendeformat (Importprofil *.@fr des Datenordners) löschen",
       {},
       {},
       deleteProfile},
      {"optionen",
       "optionen [--kanal H|T] [--decoder PROGRAMM] [--makros ORDNER] [--decoder-zeitlimit SEKUNDEN] [--regeln "
       "2002|aktuell]   das bevorzugte Übertragungsverfahren (HBCI oder T-Online), den T-Online-Decoder und die "
       "Prüfzifferregeln zeigen oder setzen",
       {},
       {"kanal", "decoder", "makros", "decoder-zeitlimit", "regeln"},
       options},
  };
}

}  // namespace fd
