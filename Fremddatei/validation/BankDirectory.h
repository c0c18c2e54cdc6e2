#pragma once
// The bank lookup on the bank directory (table "Bankleitzahlen" of BLZPro.mdb).
//
// An import looks up the bank of every record it reads, so the directory is read into
// memory once when the run starts and every lookup after that is a hash lookup. The
// answers are those of "select * from Bankleitzahlen where BLZ = <code>": the first row
// with that code, Null columns read as empty texts.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "Fremddatei/store/Database.h"
#include "Fremddatei/validation/BankRecord.h"

namespace fd::validation {

class BankDirectory {
 public:
  // Reads every bank of "Bankleitzahlen" from the open directory database.
  explicit BankDirectory(store::Database& blzPro);
  // Opens BLZPro.mdb in the data folder and reads it.
  static BankDirectory open(const store::StoreConfig& config);

  // The bank lookup: when the code is in the directory, copies its bank into current and
  // returns true; otherwise returns false and leaves current as it was.
  bool BankSuchen(std::int32_t BLZ, BankRecord& current) const;
  // The same for a bank code as typed or read from a file: a text that is not a bank
  // code number (empty, other characters than digits, too long) is never found.
  bool BankSuchen(std::string_view BLZ, BankRecord& current) const;

  // The bank of a code as typed, without copying it (bulk checks); nullptr when unknown.
  const BankRecord* find(std::string_view BLZ) const;

  std::size_t size() const { return banks_.size(); }

 private:
  BankDirectory() = default;
  void readIbanRules(store::Database& blzPro);
  std::unordered_map<std::int32_t, BankRecord> banks_;
};

// A bank code text read as a number: digits only (blanks around it are ignored), at most
// nine digits so that it fits the directory's long column. nullopt for anything else.
std::optional<std::int32_t> bankCodeNumber(std::string_view text);

}  // namespace fd::validation
