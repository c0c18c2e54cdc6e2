#include "Fremddatei/validation/BankDirectory.h"

#include <limits>

namespace fd::validation {

namespace {

// A method code as stored: the host's number, or the two characters of a lettered code. A
// code nothing can read (Null, a number beyond 16 bits, other text) is kept as a code without
// implementation, so that the bank's accounts pass unchecked instead of being checked with a
// method the bank does not use.
MethodCode methodCode(const store::Value& pz) {
  const MethodCode unchecked(-1);
  if (pz.isNull()) return unchecked;
  if (pz.isText()) return MethodCode::parse(pz.text()).value_or(unchecked);
  std::int64_t code = pz.integer();
  if (code < std::numeric_limits<short>::min() || code > std::numeric_limits<short>::max()) return unchecked;
  return MethodCode(static_cast<int>(code));
}

BankRecord bankFromRow(const store::Recordset& row) {
  BankRecord bank;
  bank.BankName = row["BankName"].text();
  bank.pz = methodCode(row["pz"]);
  bank.gruppe = row["gruppe"].text();
  bank.Sende_gateway = row["Sende_gateway"].text();
  bank.MT940_gateway = row["MT940_gateway"].text();
  bank.Screen_gateway = row["Screen_gateway"].text();
  return bank;
}

}  // namespace

BankDirectory::BankDirectory(store::Database& blzPro) {
  // in table order, so that the first row of a code wins as it does in the query
  store::Recordset rs = blzPro.openRecordset("select * from Bankleitzahlen");
  banks_.reserve(rs.recordCount());
  for (; !rs.eof(); rs.moveNext()) {
    const store::Value& code = rs["BLZ"];
    if (code.isNull()) continue;
    std::int64_t blz = code.integer();
    if (blz < 0 || blz > std::numeric_limits<std::int32_t>::max()) continue;
    banks_.try_emplace(static_cast<std::int32_t>(blz), bankFromRow(rs));
  }
  readIbanRules(blzPro);
}

void BankDirectory::readIbanRules(store::Database& blzPro) {
  // A directory loaded before the rules were kept has no such table: its banks use the
  // standard rule.
  store::Recordset table =
      blzPro.openRecordset("select name from sqlite_master where type = 'table' and name = 'IbanRegeln'");
  if (table.eof()) return;
  for (store::Recordset rs = blzPro.openRecordset("select BLZ, Regel from IbanRegeln"); !rs.eof(); rs.moveNext()) {
    auto bank = banks_.find(static_cast<std::int32_t>(rs["BLZ"].integer()));
    if (bank != banks_.end() && !rs["Regel"].isNull()) bank->second.ibanRegel = rs["Regel"].text();
  }
}

BankDirectory BankDirectory::open(const store::StoreConfig& config) {
  auto db = store::Database::open(config, "BLZPro.mdb");
  return BankDirectory(*db);
}

bool BankDirectory::BankSuchen(std::int32_t BLZ, BankRecord& current) const {
  auto it = banks_.find(BLZ);
  if (it == banks_.end()) return false;
  current = it->second;
  return true;
}

bool BankDirectory::BankSuchen(std::string_view BLZ, BankRecord& current) const {
  const BankRecord* bank = find(BLZ);
  if (bank) current = *bank;
  return bank != nullptr;
}

const BankRecord* BankDirectory::find(std::string_view BLZ) const {
  std::optional<std::int32_t> code = bankCodeNumber(BLZ);
  if (!code) return nullptr;
  auto it = banks_.find(*code);
  return it == banks_.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> bankCodeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace fd::validation
