/*
 * Reads the Bundesbank's fixed-width bank-code file, checks it record by record and rewrites the
 * bank directory from it. readBankFile splits the bytes into lines, and parseRecord cuts each line
 * into fields by column. readBankFile also demands exactly one record with Merkmal 1 per bank
 * code. importBankDirectory then settles the edition and hands the records to writeDirectory
 * inside one transaction. writeDirectory saves the host's own columns of the existing banks,
 * empties the tables and inserts the new rows. Any failure rolls back, and every record is parsed
 * and checked before the database is opened at all.
 */
#include "Fremddatei/validation/BankDirectoryImport.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "Fremddatei/store/Encoding.h"

namespace fd::validation {

namespace {

constexpr std::size_t kRecordLength = 168;
// Files since 2013 append the bank's IBAN rule (rule number and version, six digits).
constexpr std::size_t kRecordLengthWithIbanRule = 174;

// One record of the Bundesbank file, as far as the directory keeps it (texts in UTF-8).
struct BankFileRecord {
  int line = 0;
  std::int32_t BLZ = 0;
  bool bankItself = false;  // "Merkmal" 1
  std::string PLZ;
  std::string Ort;
  std::string Kurzbezeichnung;
  std::string pz;  // the method code as the file has it ("06", "A2")
  std::string ibanRegel = "000000";  // a file without the field knows the standard rule only
};

// Strips blanks only, not tabs: "  Berlin " gives "Berlin", and an all-blank field gives an empty
// text.
std::string trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Field at 1-based column `from`, `length` characters, as the Bundesbank documents it.
std::string_view field(std::string_view record, std::size_t from, std::size_t length) {
  // Has no bounds check of its own; parseRecord checks the record length first, so every field it
  // asks for lies inside the record (the last ends at column 174).
  return record.substr(from - 1, length);
}

[[noreturn]] void malformed(const std::filesystem::path& file, int line, const std::string& what) {
  throw BankFileError("Bankleitzahlendatei " + file.string() + ", Zeile " + std::to_string(line) + ": " + what);
}

// Cuts the fields from the raw bytes: BLZ in columns 1-8, Merkmal in column 9 (record[8]), PLZ
// 68-72, Ort 73-107, short name 108-134, method 151-152 and IBAN rule 169-174. Texts are trimmed
// before fromAnsi converts them.
BankFileRecord parseRecord(const std::filesystem::path& file, int line, std::string_view record) {
  if (record.size() != kRecordLength && record.size() != kRecordLengthWithIbanRule)
    malformed(file, line,
              "Satzlänge " + std::to_string(record.size()) + " statt " + std::to_string(kRecordLength) + " oder " +
                  std::to_string(kRecordLengthWithIbanRule) + " Zeichen");
  BankFileRecord r;
  r.line = line;
  std::string_view blz = field(record, 1, 8);
  if (!allDigits(blz)) malformed(file, line, "Bankleitzahl \"" + fromAnsi(std::string(blz)) + "\" ist nicht 8-stellig numerisch");
  // Eight digits at most make 99999999, which fits std::int32_t, so stol cannot fail here.
  r.BLZ = static_cast<std::int32_t>(std::stol(std::string(blz)));
  char merkmal = record[8];
  if (merkmal != '1' && merkmal != '2')
    malformed(file, line, "Merkmal \"" + fromAnsi(std::string(1, record[8])) + "\" ist weder 1 noch 2");
  r.bankItself = merkmal == '1';
  r.PLZ = trimmed(field(record, 68, 5));
  r.Ort = fromAnsi(trimmed(field(record, 73, 35)));
  r.Kurzbezeichnung = fromAnsi(trimmed(field(record, 108, 27)));
  // Tested after trimming, so a field of blanks alone counts as missing.
  if (r.Ort.empty()) malformed(file, line, "Ort fehlt");
  if (r.Kurzbezeichnung.empty()) malformed(file, line, "Kurzbezeichnung fehlt");
  std::string_view method = field(record, 151, 2);
  r.pz = fromAnsi(trimmed(method));
  if (record.size() == kRecordLengthWithIbanRule) {
    std::string_view rule = field(record, 169, 6);
    if (!allDigits(rule)) malformed(file, line, "IBAN-Regel \"" + fromAnsi(std::string(rule)) + "\" ist nicht 6-stellig numerisch");
    r.ibanRegel = std::string(rule);
  }
  return r;
}

// Reading in binary keeps the bytes as they are, so both LF and CRLF endings are handled below.
// Skipped blank lines still count, so the line named in an error is the line an editor shows.
std::vector<BankFileRecord> readBankFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BankFileError("Bankleitzahlendatei " + file.string() + " kann nicht gelesen werden");
  std::string bytes(std::istreambuf_iterator<char>(in), {});

  std::vector<BankFileRecord> records;
  std::map<std::int32_t, int> bankLine;  // code → line of its "Merkmal 1" record
  std::map<std::int32_t, int> firstPlaceLine;
  int line = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view text(bytes.data() + pos, end - pos);
    // With no final newline, end equals size and pos goes one past it, which ends the loop.
    pos = end + 1;
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || text == "\x1a") continue;  // blank lines and a DOS end-of-file mark
    BankFileRecord r = parseRecord(file, line, text);
    if (r.bankItself) {
      // A second Merkmal-1 record for the same code is refused, and the error names both lines.
      auto [it, added] = bankLine.try_emplace(r.BLZ, line);
      if (!added)
        malformed(file, line, "Bankleitzahl " + std::to_string(r.BLZ) + " hat schon in Zeile " +
                                  std::to_string(it->second) + " einen Satz mit Merkmal 1");
    }
    // Remembers the first line of each code, so that a code without a Merkmal-1 record is reported
    // at its first record. This is checked only after the whole file, because the bank's own
    // record may follow its places.
    firstPlaceLine.try_emplace(r.BLZ, line);
    records.push_back(std::move(r));
  }
  for (const auto& [blz, first] : firstPlaceLine)
    if (!bankLine.count(blz))
      malformed(file, first, "Bankleitzahl " + std::to_string(blz) + " hat keinen Satz mit Merkmal 1");
  // Reached by a file of blank lines or end-of-file marks only.
  if (records.empty()) throw BankFileError("Bankleitzahlendatei " + file.string() + " enthält keine Sätze");
  return records;
}

std::string germanDate(int year, int month, int day) {
  char buf[16];
  // Two-digit day and month with zeros: day 5 and month 4 give "05.04." and the four-digit year.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
  return buf;
}

std::string editionOf(const std::filesystem::path& file) {
  // Eight digits starting with 19 or 20, with optional "_" or "-" between year, month and day.
  // Only the first match in the name is tried.
  static const std::regex dated(R"((19|20)(\d\d)[_-]?(\d\d)[_-]?(\d\d))");
  std::string name = file.filename().string();
  std::smatch m;
  if (std::regex_search(name, m, dated)) {
    int year = std::stoi(m[1].str() + m[2].str()), month = std::stoi(m[3].str()), day = std::stoi(m[4].str());
    // A match with an impossible month or day falls through to the modification date.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) return germanDate(year, month, day);
  }
  // Floored to whole days of the system clock, that is the UTC calendar day of the last write.
  auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file));
  std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(written)};
  return germanDate(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

// What the host keeps per bank beyond the Bundesbank's data.
struct BankExtras {
  // Held as store::Value rather than text, so the values read are written back unchanged.
  store::Value gruppe, Sende_gateway, MT940_gateway, Screen_gateway;
};

// With duplicate codes the first row wins, because try_emplace keeps the earlier entry.
std::map<std::int32_t, BankExtras> currentExtras(store::Database& db) {
  std::map<std::int32_t, BankExtras> extras;
  store::Recordset rs =
      db.openRecordset("select BLZ, gruppe, Sende_gateway, MT940_gateway, Screen_gateway from Bankleitzahlen");
  for (; !rs.eof(); rs.moveNext())
    extras.try_emplace(static_cast<std::int32_t>(rs["BLZ"].integer()),
                       BankExtras{rs["gruppe"], rs["Sende_gateway"], rs["MT940_gateway"], rs["Screen_gateway"]});
  return extras;
}

void writeDirectory(store::Database& db, const std::vector<BankFileRecord>& records, const std::string& stand,
                    BankDirectoryImportResult& result) {
  // Must be read before the deletes below, or the host's columns would be lost for every bank.
  std::map<std::int32_t, BankExtras> extras = currentExtras(db);
  db.execute("delete * from Bankleitzahlen");
  db.execute("delete * from banken");
  db.execute("delete * from Erstellt");
  // The host's own tables have no place for the IBAN rule; it gets a table of its own.
  db.execute("create table if not exists IbanRegeln (BLZ long, Regel text)");
  db.execute("delete * from IbanRegeln");

  std::set<std::pair<std::int32_t, std::string>> places;
  for (const BankFileRecord& r : records) {
    if (r.bankItself) {
      // A bank new to the directory gets default-constructed values for the host's columns.
      BankExtras kept = extras.count(r.BLZ) ? extras[r.BLZ] : BankExtras{};
      db.execute(
          "insert into Bankleitzahlen (BLZ, BankName, pz, gruppe, Sende_gateway, MT940_gateway, Screen_gateway) "
          "values (?, ?, ?, ?, ?, ?, ?)",
          {r.BLZ, r.Kurzbezeichnung, r.pz, kept.gruppe, kept.Sende_gateway, kept.MT940_gateway,
           kept.Screen_gateway});
      // Written only for Merkmal-1 records, so there is one rule per bank code.
      db.execute("insert into IbanRegeln (BLZ, Regel) values (?, ?)", {r.BLZ, r.ibanRegel});
      ++result.banks;
    }
    // One row per code and city. Further places of the same code in the same city are dropped, and
    // the first record supplies Bank and PLZ.
    if (places.emplace(r.BLZ, r.Ort).second) {
      // Code 10020000: 10020000 / 10000 = 1002, and 1002 % 10 = 2.
      int institutsgruppe = (r.BLZ / 10000) % 10;  // the fourth of the eight digits
      db.execute("insert into banken (BLZ, IG, stadt, Bank, PLZ) values (?, ?, ?, ?, ?)",
                 {r.BLZ, institutsgruppe, r.Ort, r.Kurzbezeichnung, r.PLZ});
      ++result.places;
    }
  }
  db.execute("insert into Erstellt (Erstellt) values (?)", {stand});
}

}  // namespace

BankDirectoryImportResult importBankDirectory(const store::StoreConfig& config, const std::filesystem::path& file,
                                              const std::optional<std::string>& stand) {
  // the whole file is read and checked before the directory is touched
  std::vector<BankFileRecord> records = readBankFile(file);
  BankDirectoryImportResult result;
  result.stand = stand ? *stand : editionOf(file);

  auto db = store::Database::open(config, "BLZPro.mdb");
  // The deletes and inserts are all committed together. On any exception the rollback restores the
  // old directory, and the error reaches the caller unchanged.
  db->beginTransaction();
  try {
    writeDirectory(*db, records, result.stand, result);
    db->commit();
  } catch (...) {
    db->rollback();
    throw;
  }
  return result;
}

}  // namespace fd::validation
