// The profile assistant's mapping step without windows: counting rules, length warnings,
// profile numbering, the writer's lines, and what the reader makes of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>

#include "Fremddatei/freeimport/AssistantSamples.h"
#include "Fremddatei/freeimport/FieldMapping.h"
#include "Fremddatei/freeimport/ProfileWriter.h"
#include "tests/freeimport/AssistantTestUi.h"

namespace fd::freeimport {
namespace {

using fd::test::readFile;
using fd::test::TempDataFolder;
using fd::test::writeFile;

using test::AssistantUi;

// Builds a separated-layout draft that skips one header line, takes its column count from the type
// list and uses a semicolon separator with a double-quote qualifier; tests change fields on the
// returned copy as they need.
MappingDraft separatedDraft(std::vector<std::string> types) {
  MappingDraft draft;
  draft.skip = 1;
  draft.columnCount = static_cast<int>(types.size());
  draft.separator = ";";
  draft.qualifier = "\"";
  draft.rowTypes = std::move(types);
  return draft;
}

// Each record kind's list begins with "nicht importieren": payment orders offer fifteen entries
// and payer accounts six, and for recipient accounts only the second entry is checked.
TEST(ProfileAssistant, TypeListsFollowTheRecordKind) {
  EXPECT_EQ(dataTypesFor(kZahlungsauftraege),
            (std::vector<std::string>{"nicht importieren", "Name", "Ort", "Konto-Nr", "BLZ", "Betrag", "Währung",
                                      "Verwendungszweck", "Termin von", "Termin bis", "Zahlweise", "Skontobetrag",
                                      "FIBU-Konto", "Kategorie", "Unterkategorie"}));
  EXPECT_EQ(dataTypesFor(kZahlungspflichtigenkonten),
            (std::vector<std::string>{"nicht importieren", "Zahlpfl-Nr", "Name", "Ort", "Konto-Nr", "BLZ"}));
  EXPECT_EQ(dataTypesFor(kEmpfaengerkonten)[1], "Empfänger-Nr");
}

// The warning is an optional text, so an empty result means the length is allowed: Name warns from
// 28 and Konto-Nr from 11, while 27 and 10 pass.
TEST(ProfileAssistant, LengthWarningsStateTheRuleAndThatDataIsCut) {
  EXPECT_EQ(lengthWarning("Name", 28).value(),
            "Name darf nicht länger als 27 Zeichen sein!\n\nDie zu importierenden Daten werden auf die entsprechende "
            "Länge gekürzt.");
  EXPECT_FALSE(lengthWarning("Name", 27));
  EXPECT_FALSE(lengthWarning("Konto-Nr", 10));
  EXPECT_TRUE(lengthWarning("Konto-Nr", 11));
  EXPECT_TRUE(lengthWarning("Verwendungszweck", 28)->starts_with("Verwenungszweck darf nicht"));
  // BLZ needs exactly eight characters, so both 7 and 9 warn and only 8 passes.
  EXPECT_TRUE(lengthWarning("BLZ", 7)->starts_with("BLZ muß 8-stellig und numerisch sein!"));
  EXPECT_TRUE(lengthWarning("BLZ", 9));
  EXPECT_FALSE(lengthWarning("BLZ", 8));
  // Betrag has no length rule, so even 200 gives no warning.
  EXPECT_FALSE(lengthWarning("Betrag", 200));
}

// The base list holds each of Name, Konto-Nr, BLZ and Betrag once; `with` appends the extras and
// returns what checkTypeCounts reports, where an empty optional means no rule is broken.
TEST(ProfileAssistant, CountingRules) {
  const std::vector<std::string> base{"Name", "Konto-Nr", "BLZ", "Betrag"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> types = base;
    types.insert(types.end(), extra.begin(), extra.end());
    return checkTypeCounts(types);
  };

  // "nicht importieren" and empty entries may repeat without limit.
  EXPECT_FALSE(with({"nicht importieren", "", "nicht importieren"}));

  // A second Name breaks its limit of one; the result carries the text, the title "Weiter..." and
  // a critical icon.
  auto twoNames = with({"Name"});
  ASSERT_TRUE(twoNames);
  EXPECT_EQ(twoNames->text,
            "Sie haben für 2 Spalten den Datentyp 'Name' gewählt!\n\nDer Datentyp 'Name' darf nur 1-mal zugewiesen "
            "werden.");
  EXPECT_EQ(twoNames->title, "Weiter...");
  EXPECT_EQ(twoNames->icon, Icon::Critical);

  // The base holds no Verwendungszweck, so these are the only ones: 14 pass and 15 break the
  // limit.
  EXPECT_FALSE(with(std::vector<std::string>(14, "Verwendungszweck")));
  auto fifteen = with(std::vector<std::string>(15, "Verwendungszweck"));
  ASSERT_TRUE(fifteen);
  EXPECT_EQ(fifteen->text,
            "Sie haben für 15 Spalten den Datentyp 'Verwendungszweck' gewählt!\n\nDer Datentyp 'Verwendungszweck' "
            "darf nur 14-mal zugewiesen werden.");

  auto twoDates = with({"Termin bis", "Termin bis"});
  ASSERT_TRUE(twoDates);
  EXPECT_TRUE(twoDates->text.starts_with("Sie haben für 2 Spalten den Datentyp 'Termin bis' gewählt!"));

  // Called without the base list, so BLZ is missing; the text names the missing type, then lists
  // Name, Konto-Nr and BLZ with their length rules, and Betrag is not among them.
  auto noBlz = checkTypeCounts({"Name", "Betrag", "Konto-Nr"});
  ASSERT_TRUE(noBlz);
  EXPECT_EQ(noBlz->text,
            "Sie haben für keine Spalte den Datentyp 'BLZ' gewählt!\n\nFür den Import sind die nachfolgenden "
            "Datentypen Pflicht.\nName (max. 27 Zeichen)\nKonto-Nr (max. 10 Zeichen, numerisch)\nBLZ (8 Zeichen, "
            "numerisch)");
  // Only Name is missing here, and it is the type the text names.
  EXPECT_TRUE(checkTypeCounts({"BLZ", "Betrag", "Konto-Nr"})->text.starts_with(
      "Sie haben für keine Spalte den Datentyp 'Name' gewählt!"));
  // too many is reported before missing
  EXPECT_TRUE(checkTypeCounts({"Ort", "Ort"})->text.starts_with("Sie haben für 2 Spalten den Datentyp 'Ort'"));
}

// An empty folder gives 1; with 1 and 3 taken the gap 2 is chosen, and once 2 is taken under an
// upper-case extension the answer moves on to 4.
TEST(ProfileAssistant, NewProfileTakesTheSmallestFreeNumber) {
  TempDataFolder folder;
  EXPECT_EQ(smallestFreeProfileNumber(folder.path()), 1);
  writeFile(folder.path() / "00000001.@fr", "a");
  writeFile(folder.path() / "00000003.@fr", "b");
  EXPECT_EQ(smallestFreeProfileNumber(folder.path()), 2);
  writeFile(folder.path() / "00000002.@FR", "c");  // names are compared without regard to case
  EXPECT_EQ(smallestFreeProfileNumber(folder.path()), 4);
  // The number is zero-padded to eight digits, followed by the lower-case extension.
  EXPECT_EQ(profileFileName(2), "00000002.@fr");
  EXPECT_EQ(profileFileName(12345678), "12345678.@fr");
}

// The grid has nine rows; "nicht importieren" at row 2 and the empty entry at row 7 write no line,
// yet the later columns keep their grid numbers, so Konto-Nr is 3 and Termin von 8.
TEST(ProfileAssistant, WritesSeparatedProfileLinesInGridOrder) {
  MappingDraft draft = separatedDraft(
      {"Name", "nicht importieren", "Konto-Nr", "BLZ", "Betrag", "Währung", "", "Termin von", "Zahlweise"});
  draft.separator = "Tabstop";
  draft.formats.betragFormat = "M.MMM,PP";
  draft.formats.dateParts = {"JJ", "", "MM", ";", "TT"};
  draft.formats.zahlweiseCodes = {"E", " M ", "2M", "V", "H", "J"};
  draft.formats.dmCode = "D";
  draft.formats.euroCode = "E";

  // Worked through the lines: the date parts "JJ", "", "MM", ";", "TT" are joined to "JJMM;TT", so
  // their ";" shows as a field break; " M " is written as "M"; and the Währung line carries the DM
  // code, the euro code and then "EUR".
  EXPECT_EQ(formatProfile(buildProfile(draft, "Lieferanten CSV", "", "")),
            "Lieferanten CSV\r\n"
            "Zahlungsaufträge;variabel;1\r\n"
            "Spalten;9\r\n"
            "Trennzeichen;Tabstop\r\n"
            "Texterkennung;\"\r\n"
            "Name;1\r\n"
            "Konto-Nr;3\r\n"
            "BLZ;4\r\n"
            "Betrag;5;M.MMM,PP\r\n"
            "Währung;6;D;E;EUR\r\n"
            "Termin von;8;JJMM;TT\r\n"
            "Zahlweise;9;E;M;2M;V;H;J\r\n");
}

// A fixed layout writes "fest" in the kind line and has no Spalten, Trennzeichen or Texterkennung
// lines; each column line holds start and length.
TEST(ProfileAssistant, WritesFixedProfileWithStartAndLength) {
  MappingDraft draft;
  draft.fixedWidth = true;
  draft.skip = 0;
  draft.rowTypes = {"Name", "Konto-Nr", "BLZ", "Skontobetrag"};
  draft.fixedColumns = {{1, 27}, {28, 10}, {38, 8}, {46, 12}};
  draft.formats.skontoFormat = "MMMMPP";

  // The fixed amount and currency given to buildProfile come last, as "Betrag gewählt" and
  // "Währung gewählt" lines.
  EXPECT_EQ(formatProfile(buildProfile(draft, "SDF", "12,50", "EUR")),
            "SDF\r\n"
            "Zahlungsaufträge;fest;0\r\n"
            "Name;1;27\r\n"
            "Konto-Nr;28;10\r\n"
            "BLZ;38;8\r\n"
            "Skontobetrag;46;12;MMMMPP\r\n"
            "Betrag gewählt;12,50\r\n"
            "Währung gewählt;EUR\r\n");
}

// A code holding ';' would add a field to its profile line and a line break in the name would add
// a line, so both throw; a semicolon in the name is accepted.
TEST(ProfileAssistant, RefusesValuesThatWouldBreakTheLineFormat) {
  MappingDraft draft = separatedDraft({"Name", "Konto-Nr", "BLZ", "Währung"});
  draft.formats.dmCode = "D;M";
  EXPECT_THROW(formatProfile(buildProfile(draft, "x", "", "")), std::invalid_argument);
  draft.formats.dmCode = "DM";
  EXPECT_NO_THROW(formatProfile(buildProfile(draft, "Name; mit Strichpunkt", "", "")));
  EXPECT_THROW(formatProfile(buildProfile(draft, "zwei\nZeilen", "", "")), std::invalid_argument);
}

// One profile file already exists, so the new one takes number 2; the same AssistantUi object
// answers both dialog roles.
TEST(ProfileAssistant, FinishingWritesAnAnsiProfileReadableByItsOwnerOnly) {
  TempDataFolder folder;
  writeFile(folder.path() / "00000001.@fr", "x");
  AssistantUi ui;
  ui.names = {"Gehälter März"};

  auto written = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), ui, ui, folder.path());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->filename(), "00000002.@fr");
  // A run that breaks no rule shows no message.
  EXPECT_TRUE(ui.shown.empty()) << ui.transcript();

  const std::string bytes = readFile(*written);
  // The bytes are Windows-1252, so "ä" is the single byte 0xE4.
  EXPECT_TRUE(bytes.starts_with("Geh\xE4lter M\xE4rz\r\nZahlungsauftr\xE4ge;variabel;1\r\n"));
  // one amount column and no currency column: every payment is in EUR
  EXPECT_TRUE(bytes.ends_with("Betrag;4;MMMM,PP\r\nW\xE4hrung gew\xE4hlt;EUR\r\n"));

  // Only the permission bits are compared: owner read and write, nothing for group or others.
  struct stat info{};
  ASSERT_EQ(::stat(written->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The temporary file written next to the profile must not remain after finishing.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "00000002.@fr.tmp"));
}

TEST(ProfileAssistant, NothingIsWrittenWhenNameOrAmountIsMissingOrARuleIsBroken) {
  TempDataFolder folder;
  // Counts the profile files in the folder by their extension, to show that none of the three
  // refused runs wrote one.
  auto profiles = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      n += entry.path().extension() == ".@fr";
    return n;
  };

  AssistantUi ui;
  // A name of only spaces counts as no name and the run stops.
  ui.names = {"   "};
  EXPECT_FALSE(finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), ui, ui, folder.path()));

  ui.names = {"Doppelt"};
  EXPECT_FALSE(finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Name"}), ui, ui, folder.path()));
  // Messages pile up in ui.shown across runs; the blank name showed none, so the only one is the
  // count message for the duplicate Name.
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown[0].text.starts_with("Sie haben für 2 Spalten den Datentyp 'Name' gewählt!"));

  ui.names = {"Ohne Betrag"};
  ui.amounts = {""};  // the amount dialog is cancelled
  // Without a Betrag column a fixed amount is asked for, and cancelling that dialog ends the run.
  EXPECT_FALSE(finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ"}), ui, ui, folder.path()));
  EXPECT_EQ(profiles(), 0);
}

// The draft without a Währung column asks for the currency and writes "Währung gewählt;EUR" after
// the fixed amount.
TEST(ProfileAssistant, FixedAmountAsksForTheCurrencyOnlyWithoutCurrencyColumn) {
  TempDataFolder folder;
  AssistantUi ui;
  ui.names = {"Fest 1", "Fest 2"};
  ui.amounts = {"100,00", "7,5"};

  auto first = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ"}), ui, ui, folder.path());
  ASSERT_TRUE(first);
  EXPECT_TRUE(readFile(*first).ends_with("BLZ;3\r\nBetrag gew\xE4hlt;100,00\r\nW\xE4hrung gew\xE4hlt;EUR\r\n"));

  // With a Währung column the currency is not asked; with the codes separatedDraft leaves unset,
  // its line carries DM and EURO, and no "Währung gewählt" line is written.
  auto second = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Währung"}), ui, ui, folder.path());
  ASSERT_TRUE(second);
  EXPECT_TRUE(readFile(*second).ends_with("W\xE4hrung;4;DM;EURO;EUR\r\nBetrag gew\xE4hlt;7,5\r\n"));
  // currencyAsked records one entry per run, in order.
  EXPECT_EQ(ui.currencyAsked, (std::vector<bool>{true, false}));
}

// A fixed amount the importers would refuse is asked again, with the reason; the profile
// written holds the amount that can be imported.
TEST(ProfileAssistant, AFixedAmountNoPaymentCanCarryIsAskedAgain) {
  TempDataFolder folder;
  AssistantUi ui;
  ui.names = {"Fest"};
  // The answers are given in turn: "," is not a German-style number, 1000000000,00 is above the
  // largest amount, and 999999999,99 is accepted.
  ui.amounts = {",", "1000000000,00", "999999999,99"};
  auto file = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ"}), ui, ui, folder.path());
  ASSERT_TRUE(file);
  EXPECT_TRUE(readFile(*file).ends_with("Betrag gew\xE4hlt;999999999,99\r\nW\xE4hrung gew\xE4hlt;EUR\r\n"));
  // One message was shown for each refused answer, and none for the accepted one.
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, "Der Betrag \",\" ist keine Zahl in deutscher Schreibweise.");
  EXPECT_NE(ui.shown[1].text.find("größer als 999.999.999,99"), std::string::npos) << ui.shown[1].text;
  EXPECT_EQ(readProfile(*file).betragGewaehlt, "999999999,99");
}

TEST(ProfileAssistant, FinishingAgainReplacesTheProfileOfThisRun) {
  TempDataFolder folder;
  AssistantUi ui;
  ui.names = {"Erst", "Dann"};
  auto first = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), ui, ui, folder.path());
  ASSERT_TRUE(first);
  // Passing the first run's path as the last argument rewrites that file under the same number
  // instead of taking a new one, so number 2 is still free afterwards.
  auto again = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), ui, ui, folder.path(), *first);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(readFile(*first).starts_with("Dann\r\n"));
  EXPECT_EQ(smallestFreeProfileNumber(folder.path()), 2);
}


// What the importers see of a written profile must be what the assistant meant.
void expectSameMeaning(const Profile& written, const Profile& read) {
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.kind, written.kind);
  EXPECT_EQ(read.layout, written.layout);
  EXPECT_EQ(read.skip, written.skip);
  EXPECT_EQ(read.spalten, written.spalten);
  EXPECT_EQ(read.trennzeichen, written.trennzeichen);
  EXPECT_EQ(read.texterkennung, written.texterkennung);
  EXPECT_EQ(read.betragGewaehlt, written.betragGewaehlt);
  EXPECT_EQ(read.waehrungGewaehlt, written.waehrungGewaehlt);
  // The reader must see a fixed amount exactly when the written profile holds one.
  EXPECT_EQ(read.usesFixedAmount(), written.betragGewaehlt.has_value());
  // Sizes are asserted first so the loop never indexes past the shorter list.
  ASSERT_EQ(read.columns.size(), written.columns.size());
  for (std::size_t i = 0; i < read.columns.size(); ++i) {
    SCOPED_TRACE(written.columns[i].type);
    EXPECT_EQ(read.columns[i].type, written.columns[i].type);
    EXPECT_EQ(read.columns[i].position, written.columns[i].position);
    EXPECT_EQ(read.columns[i].length, written.columns[i].length);
    EXPECT_EQ(read.columns[i].extras, written.columns[i].extras);
  }
  // Even a profile with a fixed amount in place of the Betrag column must read back with no
  // mandatory entry missing.
  EXPECT_TRUE(missingMandatoryEntries(read).empty());
}

// Sixteen rows covering every payment-order type, with Verwendungszweck twice (within its limit of
// 14) and a closing "nicht importieren"; the column count follows from the size.
const std::vector<std::string> kEveryType{"Name",         "Ort",        "Konto-Nr",   "BLZ",       "Betrag",
                                          "Währung",      "Verwendungszweck", "Termin von", "Termin bis",
                                          "Zahlweise",    "Skontobetrag", "FIBU-Konto", "Kategorie",
                                          "Unterkategorie", "Verwendungszweck", "nicht importieren"};

TEST(ProfileAssistant, SeparatedProfileReadsBackWithTheSameMeaning) {
  TempDataFolder folder;
  struct Layout {
    std::string separator, qualifier;
    std::array<std::string, 5> date;
    std::string betrag, skonto;
  };
  // The three layouts vary the separator (the word "Tabstop" and the multi-byte "§" included), the
  // qualifier ("(kein)" among them), the date parts and both amount formats.
  for (const Layout& layout : {Layout{";", "\"", {"TT", ";", "MM", ";", "JJJJ"}, "MMMM,PP", "M.MMM,PP"},
                               Layout{"Tabstop", "(kein)", {"JJ", "", "MM", " ", "TT"}, "MMMMPP", "MMMM.PP"},
                               Layout{"§", "'", {"MM", "/", "TT", "-", "JJ"}, "M,MMM.PP", "MMMMPP"}}) {
    SCOPED_TRACE(layout.separator);
    MappingDraft draft = separatedDraft(kEveryType);
    draft.skip = 3;
    draft.separator = layout.separator;
    draft.qualifier = layout.qualifier;
    draft.formats.dateParts = layout.date;
    draft.formats.betragFormat = layout.betrag;
    draft.formats.skontoFormat = layout.skonto;
    draft.formats.zahlweiseCodes = {"E", "M", "2M", "V", "H", "J"};
    draft.formats.dmCode = "DM";
    draft.formats.euroCode = "€";
    // The name holds umlauts and a semicolon; each round overwrites the same file before reading
    // it back.
    const Profile written = buildProfile(draft, "Umlaute äöü;ß", "", "");
    writeProfile(folder.path() / "00000001.@fr", written);
    expectSameMeaning(written, readProfile(folder.path() / "00000001.@fr"));
  }
}

// The user types the name freely; one that starts like a keyed line must stay a name.
TEST(ProfileAssistant, NameThatLooksLikeAnEntryStaysTheName) {
  TempDataFolder folder;
  // Each name begins the way a keyed profile line does, with a known key and a semicolon.
  for (const std::string name : {"Name; Vorname; Konto", "Verwendungszweck;2", "Betrag gewählt;5", "Spalten;1",
                                 "Trennzeichen;,"}) {
    SCOPED_TRACE(name);
    const Profile written = buildProfile(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), name, "", "");
    writeProfile(folder.path() / "00000001.@fr", written);
    expectSameMeaning(written, readProfile(folder.path() / "00000001.@fr"));
  }
}

TEST(ProfileAssistant, FixedProfileWithFixedAmountReadsBackWithTheSameMeaning) {
  TempDataFolder folder;
  MappingDraft draft;
  draft.fixedWidth = true;
  draft.skip = 0;
  draft.rowTypes = kEveryType;
  // Index 4 is Betrag and index 5 is Währung in kEveryType, so this draft needs both a fixed
  // amount and a currency.
  draft.rowTypes[4] = "nicht importieren";  // no amount column: a fixed amount instead
  draft.rowTypes[5] = "";                   // and no currency column
  // Each row gets a ten-character column: starts 1, 11, 21, up to 151 for the sixteenth row.
  for (int i = 0; i < static_cast<int>(draft.rowTypes.size()); ++i) draft.fixedColumns.push_back({1 + 10 * i, 10});
  draft.formats.zahlweiseCodes = {"0", "1", "2", "3", "6", "12"};

  AssistantUi ui;
  ui.names = {"MS-Excel CSV fest"};
  ui.amounts = {"1.234,50"};
  ui.currency = "EUR";
  auto file = finishMapping(draft, ui, ui, folder.path());
  ASSERT_TRUE(file) << ui.transcript();
  const Profile read = readProfile(*file);
  // The expected profile is rebuilt from the same draft with the answers the dialogs gave, so a
  // difference shows what the written file changed.
  expectSameMeaning(buildProfile(draft, "MS-Excel CSV fest", "1.234,50", "EUR"), read);
  EXPECT_TRUE(read.isFixedWidth());
  EXPECT_FALSE(read.column("Betrag"));
  // Both Verwendungszweck rows become purpose columns.
  EXPECT_EQ(read.purposeColumns().size(), 2u);
}

TEST(ProfileAssistant, SeparatorPreviewSplitsAsTheImporterDoes) {
  const std::vector<std::string> lines{"\"a\";\"b;c\"", "x;y", "ohne"};
  // The separator inside the qualified field is counted too, giving 2 for this line.
  EXPECT_EQ(countSeparators(lines[0], ";"), 2);
  const SampleTable table = splitSeparated(lines, 3, ";", "\"");
  // The preview keeps one row for every sample line, however many fields that line has.
  ASSERT_EQ(table.size(), 3u);
  // the qualifier is stripped at the ends of a piece and does not protect its separator
  EXPECT_EQ(table[0], (std::vector<std::string>{"a", "b", "c"}));
  // a line with too few separators shows the fields it has
  EXPECT_EQ(table[1], (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(table[2], (std::vector<std::string>{"ohne"}));

  // "Tabstop" stands for the tab character; the qualifier is dropped at both ends of "'Müller'"
  // and the lone leading one of "'x".
  EXPECT_EQ(splitSeparated({"'Müller'\t'x"}, 2, "Tabstop", "'")[0], (std::vector<std::string>{"Müller", "x"}));
  // "(kein)" means no qualifier, so the quotes stay in the fields.
  EXPECT_EQ(splitSeparated({"\"a\";\"b\""}, 2, ";", "(kein)")[0], (std::vector<std::string>{"\"a\"", "\"b\""}));
  // A multi-byte separator is counted once per occurrence.
  EXPECT_EQ(countSeparators("a§b§c", "§"), 2);
}

TEST(ProfileAssistant, SampleIsTheFirstLinesOfTheDataFileDecoded) {
  TempDataFolder folder;
  std::string bytes;
  // Only the first line holds a non-ASCII byte, 0xFC, to show the sample is decoded.
  for (int i = 1; i <= 30; ++i) bytes += "Zeile " + std::to_string(i) + (i == 1 ? " M\xFCller" : "") + "\r\n";
  writeFile(folder.path() / "daten.csv", bytes);
  const auto lines = readSampleLines(folder.path() / "daten.csv");
  // Of thirty lines only the first 26 are taken.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "Zeile 1 Müller");
  EXPECT_EQ(lines[25], "Zeile 26");

  // A shorter file gives all its lines, the last one counted even without a line break.
  writeFile(folder.path() / "kurz.txt", "a\nb\nc");
  EXPECT_EQ(readSampleLines(folder.path() / "kurz.txt").size(), 3u);

  // The single boundary at 5 with width 15 gives two columns; the cut counts characters, so "ü" is
  // one, trailing spaces are trimmed, and a line that ends early yields an empty second field.
  const SampleTable fixed = splitFixed({"12345Müller    ", "123"}, fixedColumns({5}, 15));
  EXPECT_EQ(fixed[0], (std::vector<std::string>{"12345", "Müller"}));
  EXPECT_EQ(fixed[1], (std::vector<std::string>{"123", ""}));
}

}  // namespace
}  // namespace fd::freeimport

namespace fd::freeimport {
namespace {

// A name another profile has is refused before the mapping is checked; the name dialog
// opens again with what was typed.
TEST(ProfileAssistant, ANameAnotherProfileHasIsRefusedAndOfferedAgain) {
  fd::test::TempDataFolder folder;
  // The existing profile is found by the name in its first line.
  fd::test::writeFile(folder.path() / "00000001.@fr", "Lieferanten\r\nZahlungsauftr\xE4ge;variabel;0\r\n");
  test::AssistantUi ui;
  // The first name matches "Lieferanten" once trimmed and compared without regard to case, so it
  // is refused and the second one is used.
  ui.names = {" lieferanten ", "Lieferanten 2"};
  auto written = finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), ui, ui, folder.path());
  ASSERT_TRUE(written);
  // offeredNames records the text the name dialog opened with each time: empty at first, then what
  // was typed before.
  EXPECT_EQ(ui.offeredNames, (std::vector<std::string>{"", " lieferanten "}));
  // The message quotes the trimmed name and the file that already holds it.
  EXPECT_EQ(ui.transcript(),
            "Ein Sendeprofil mit dem Namen \"lieferanten\" gibt es schon (00000001.@fr). Bitte wählen Sie einen "
            "anderen Namen.\n");
  EXPECT_TRUE(fd::test::readFile(*written).starts_with("Lieferanten 2\r\n"));

  // the profile being rewritten may keep its own name
  ui.names = {"Lieferanten 2"};
  // Clears the earlier message so that any new one would show here.
  ui.shown.clear();
  EXPECT_EQ(finishMapping(separatedDraft({"Name", "Konto-Nr", "BLZ", "Betrag"}), ui, ui, folder.path(), *written),
            written);
  EXPECT_TRUE(ui.shown.empty()) << ui.transcript();
}

}  // namespace
}  // namespace fd::freeimport
