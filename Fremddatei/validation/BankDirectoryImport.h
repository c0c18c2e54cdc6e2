#pragma once
// Loading the Bundesbank's bank-code file into the bank directory (BLZPro.mdb).
//
// The file is the Bundesbank's fixed-width "Bankleitzahlendatei": one record of 168
// characters per line (174 in files since 2013, which add the bank's IBAN rule) (ISO-8859-1 / Windows-1252), one record per bank code and place;
// the record with "Merkmal" 1 describes the bank itself, those with 2 its further places.
// The directory is replaced as a whole in one transaction: a file with a malformed record
// is refused (the error names the line) and the directory stays as it was.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "Fremddatei/store/Database.h"

namespace fd::validation {

class BankFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BankDirectoryImportResult {
  int banks = 0;      // rows of "Bankleitzahlen": one per bank code
  int places = 0;     // rows of "banken": one per bank and place
  std::string stand;  // the edition written to "Erstellt"
};

// Replaces "Bankleitzahlen", "banken" and "Erstellt" of BLZPro.mdb in the data folder with
// the contents of file.
// - "Bankleitzahlen": BLZ, BankName (the short name), pz (the check-digit method as the
//   file has it: the column keeps "06" as the number 6 and a lettered code such as "A2" as
//   its text). gruppe and the gateway columns of a bank that was
//   already in the directory are kept; the Bundesbank file does not carry them.
// - "banken": BLZ, IG (the fourth digit of the code), stadt, Bank, PLZ; one row per bank
//   code and city.
// - "IbanRegeln": BLZ, Regel (six digits; "000000", the standard rule, for files without
//   the field).
// - "Erstellt": stand when given, else the date in the file name ("blz_20200420.txt",
//   "blz_2020_04_20.txt"), else the file's modification date, as "dd.mm.yyyy".
// Throws BankFileError for an unreadable or malformed file, naming file and line.
BankDirectoryImportResult importBankDirectory(const store::StoreConfig& config, const std::filesystem::path& file,
                                              const std::optional<std::string>& stand = std::nullopt);

}  // namespace fd::validation
