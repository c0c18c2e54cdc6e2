/*
 * Builds DTAUS bytes for the tests and seeds the test databases. block places texts into a
 * 128-byte blank block at 1-based positions, and aSatz, cSatz and eSatz fill the A, C and E
 * records with it. logicalFile joins an A record, one C record per Posten and an E record whose
 * count and sums it adds up from the same Posten. The database helpers add banks to BLZPro.mdb,
 * pick account numbers whose check digit passes or fails method 00, and set up ordering accounts
 * in StammPro.mdb.
 */
#include "tests/dtaus/DtausFixtures.h"

#include <algorithm>

#include "Fremddatei/validation/Pruefziffer.h"

namespace fd::test {

// The value's digits must fit in width; for example, num(5, 4) gives "0005".
std::string num(unsigned long long value, int width) {
  std::string digits = std::to_string(value);
  return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

// Each text must end by position 128, or the block grows past 128 bytes. Later fields overwrite
// earlier ones where they overlap.
std::string block(const std::vector<std::pair<int, std::string>>& fields) {
  std::string b(128, ' ');
  for (const auto& [pos, text] : fields) b.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return b;
}

// resize pads with blanks or cuts to 27, so a part is always 29 characters: 2 of type and 27 of
// text.
std::string ext(const std::string& type, const std::string& text) {
  std::string t = text;
  t.resize(27, ' ');
  return type + t;
}

std::string aSatz(const std::string& blz, const std::string& konto, const std::string& name, bool euro) {
  return block({{1, "0128A"}, {6, "GK"}, {8, blz}, {16, "00000000"}, {24, name}, {51, "011226"},
                {61, num(std::stoull(konto), 10)}, {71, "0000011226"}, {128, euro ? "1" : " "}});
}

// The first block's length field is 187 + 29 per extension part, for example 216 for one part. The
// second block holds up to two parts, at positions 60 and 89.
std::string cSatz(const Posten& p) {
  const int n = static_cast<int>(p.ext.size());
  std::string b1 = block({{1, num(static_cast<unsigned long long>(187 + 29 * n), 4)}, {5, "C"}, {6, "10020030"},
                          {14, p.blz}, {22, num(std::stoull(p.konto), 10)}, {32, std::string(13, '0')},
                          {45, p.key.substr(0, 5)}, {51, num(p.dem, 11)}, {62, "10020030"}, {70, num(1234567, 10)},
                          {80, num(p.eur, 11)}, {94, p.name}});
  std::vector<std::pair<int, std::string>> f2{{1, "FIRMA AUFTRAGGEBER"}, {28, p.vwz1}, {55, p.eur ? "1" : " "},
                                              {58, num(static_cast<unsigned long long>(n), 2)}};
  if (n >= 1) f2.push_back({60, p.ext[0]});
  if (n >= 2) f2.push_back({89, p.ext[1]});
  std::string record = b1 + block(f2);
  // The remaining parts follow four per 128-byte block, at positions 1, 30, 59 and 88. For
  // example, 15 parts fill 2 + 4 = 6 blocks, or 768 bytes.
  for (int first = 2; first < n; first += 4) {
    std::vector<std::pair<int, std::string>> f;
    for (int k = 0; k < 4 && first + k < n; ++k) f.push_back({1 + 29 * k, p.ext[static_cast<std::size_t>(first + k)]});
    record += block(f);
  }
  return record;
}

std::string eSatz(unsigned long long count, unsigned long long dem, unsigned long long kontoSum,
                  unsigned long long blzSum, unsigned long long eur) {
  // Position 65 is byte 64 of the block, where the tests overwrite the 13-digit EUR sum.
  return block({{1, "0128E"}, {11, num(count, 7)}, {18, num(dem, 13)}, {31, num(kontoSum, 17)},
                {48, num(blzSum, 17)}, {65, num(eur, 13)}});
}

std::string logicalFile(const std::vector<Posten>& posten, bool euroMark, const std::string& agBlz,
                        const std::string& agKonto, const std::string& agName) {
  // Position 6 of the A record (offset 5) may be replaced below. Keys compare as strings, so
  // "05000" counts as a debit and "51000" does not; an empty list stays GK.
  std::string file = aSatz(agBlz, agKonto, agName, euroMark);
  // a file of direct debits says so in its A record
  if (!posten.empty() && std::all_of(posten.begin(), posten.end(), [](const Posten& p) { return p.key < "50"; }))
    file.replace(5, 2, "LK");
  // The E record's sums include the account numbers and bank codes read as numbers, for example
  // 532013000 and 37040044 for one default Posten.
  unsigned long long dem = 0, eur = 0, konto = 0, blz = 0;
  for (const Posten& p : posten) {
    file += cSatz(p);
    dem += p.dem;
    eur += p.eur;
    konto += std::stoull(p.konto);
    blz += std::stoull(p.blz);
  }
  return file + eSatz(posten.size(), dem, konto, blz, eur);
}

void addBank(const TempDataFolder& data, long blz, const std::string& name, int pz) {
  auto db = data.open("BLZPro.mdb");
  auto table = db->openTable("Bankleitzahlen");
  table.addNew();
  table.set("BLZ", blz);
  table.set("BankName", name);
  table.set("pz", pz);
  table.update();
}

void addBanks(const TempDataFolder& data) {
  addBank(data, 37040044, "COMMERZBANK KOELN", 0);
  addBank(data, 10020030, "BERLINER BANK", 0);
  addBank(data, 60020030, "BW BANK STUTTGART", 0);
}

namespace {
// Tries the last digits 0 to 9 in order and returns the first account whose method-00 check at
// 37040044 matches the wish. A result of 0 counts as passed.
std::string konto00(bool valid) {
  for (char last = '0'; last <= '9'; ++last) {
    std::string konto = std::string("532013") + last;
    bool ok = validation::PruefzifferPruefen(0, konto, "37040044") == 0;
    if (ok == valid) return konto;
  }
  return {};
}
}  // namespace

std::string validKonto00() { return konto00(true); }
std::string invalidKonto00() { return konto00(false); }

// Sets the account and bank both as text and as number, matching logicalFile's default A record.
// Auf_Nr is read after update.
long addHbciOrderingAccount(const TempDataFolder& data, const std::string& bezeichnung) {
  auto stamm = data.open("StammPro.mdb");
  auto konto = stamm->openTable("Auftraggeber");
  konto.addNew();
  konto.set("KontoNr", "1234567");
  konto.set("KontoNum", 1234567.0);
  konto.set("BLZ", "10020030");
  konto.set("BLZNum", 10020030.0);
  konto.set("Bezeichnung", bezeichnung);
  konto.set("HBCI", true);
  konto.update();
  return static_cast<long>(konto["Auf_Nr"].integer());
}

void enableHbciForAll(const TempDataFolder& data) {
  data.open("StammPro.mdb")->execute("update Auftraggeber set HBCI = true");
}

}  // namespace fd::test
