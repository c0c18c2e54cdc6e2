/*
 * Validates a new HBCI contact and writes it as one Kontakt row per ordering account, then flags
 * those accounts in the Auftraggeber table; listing reads the rows back ordered by contact name
 * and account. Every check, including the lookup of each account, runs before the first write. The
 * rows are inserted in one transaction, so a refusal or a failed insert leaves Kontakt unchanged.
 */
#include "Fremddatei/execution/hbci/Kontakte.h"

#include <algorithm>

namespace fd::hbci {

namespace {

bool digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void check(const NewContact& c) {
  if (c.name.empty()) throw ContactRefused("Der Kontakt braucht einen Namen (--name).");
  if (c.url.rfind("https://", 0) != 0 || c.url.size() <= 8)
    throw ContactRefused("Die Serveradresse muss mit https:// beginnen: " + c.url);
  if (c.blz.size() != 8 || !digits(c.blz)) throw ContactRefused("Die Bankleitzahl muss aus acht Ziffern bestehen: " + c.blz);
  if (c.benutzer.empty()) throw ContactRefused("Die Benutzerkennung fehlt (--benutzer).");
  if (c.version != 220 && c.version != 300 && c.version != 210)
    throw ContactRefused("HBCI-Version " + std::to_string(c.version) + " wird nicht unterstützt (220 oder 300).");
  if (!c.caFile.empty() && !std::filesystem::is_regular_file(c.caFile))
    throw ContactRefused("Die CA-Datei " + c.caFile.string() + " ist nicht lesbar.");
  if (c.konten.empty()) throw ContactRefused("Mindestens ein Auftraggeberkonto (--konto AUF_NR) ist nötig.");
}

}  // namespace

void addContact(const store::StoreConfig& config, const NewContact& c) {
  check(c);
  auto stamm = store::Database::open(config, "StammPro.mdb");
  auto kontakte = store::Database::open(config, "orvantis Pro.mdb");
  // A contact name may occur only once; its rows are recognised by the HBCIKontakt column.
  if (!kontakte->openRecordset("select * from Kontakt where HBCIKontakt = ?", {c.name}).eof())
    throw ContactRefused("Einen HBCI-Kontakt '" + c.name + "' gibt es schon.");
  struct Account {
    long aufNr;
    std::string kontoNr, blz, nameEins, nameZwei;
  };
  std::vector<Account> accounts;
  for (long aufNr : c.konten) {
    auto rs = stamm->openRecordset("select * from Auftraggeber where Auf_Nr = ?", {aufNr});
    if (rs.eof()) throw ContactRefused("Ein Auftraggeberkonto Nr. " + std::to_string(aufNr) + " gibt es nicht.");
    accounts.push_back({aufNr, rs["KontoNr"].text(), rs["BLZ"].text(), rs["NameEins"].text(), rs["NameZwei"].text()});
    // Every account must sit at the contact's bank code, e.g. a contact for 10020030 refuses an
    // account whose BLZ is 10020040.
    if (accounts.back().blz != c.blz)
      throw ContactRefused("Das Auftraggeberkonto Nr. " + std::to_string(aufNr) + " liegt bei BLZ " + accounts.back().blz +
                           ", nicht bei " + c.blz + ".");
  }
  // Stored as an absolute path so that a later run from another working directory finds the same
  // CA file.
  std::string caFile = c.caFile.empty() ? std::string() : std::filesystem::absolute(c.caFile).string();
  kontakte->beginTransaction();
  try {
    // One row per account: KontoNum and BLZNum hold numeric copies made with std::stod, so a
    // non-numeric stored KontoNr throws and rolls back. KundenID falls back to the user id and
    // Passphrase stays empty.
    for (const auto& a : accounts)
      kontakte->execute(
          "insert into Kontakt (HBCIKontakt, NameEins, NameZwei, KontoNr, KontoNum, BLZ, BLZNum, Laenderkennzeichen, "
          "Benutzerkennung, KundenID, Passphrase, Speichermedium, HBCIVersion, URL, CADatei) "
          "values (?, ?, ?, ?, ?, ?, ?, '280', ?, ?, '', ?, ?, ?, ?)",
          {c.name, a.nameEins, a.nameZwei, a.kontoNr, std::stod(a.kontoNr), a.blz, std::stod(a.blz), c.benutzer,
           c.kunde.empty() ? c.benutzer : c.kunde, c.speichermedium, c.version, c.url, caFile});
    kontakte->commit();
  } catch (...) {
    kontakte->rollback();
    throw;
  }
  // Runs only after the commit and outside the transaction, one update per account.
  for (const auto& a : accounts) stamm->execute("update Auftraggeber set HBCI = true where Auf_Nr = ?", {a.aufNr});
}

std::vector<ContactRow> listContacts(const store::StoreConfig& config) {
  auto db = store::Database::open(config, "orvantis Pro.mdb");
  std::vector<ContactRow> out;
  for (auto rs = db->openRecordset("select * from Kontakt order by HBCIKontakt, KontoNr"); !rs.eof(); rs.moveNext())
    out.push_back({rs["HBCIKontakt"].text(), rs["URL"].text(), rs["BLZ"].text(), rs["Benutzerkennung"].text(),
                   rs["KundenID"].text(), rs["Speichermedium"].text(), rs["CADatei"].text(), rs["KontoNr"].text(),
                   static_cast<int>(rs["HBCIVersion"].integer())});
  return out;
}

}  // namespace fd::hbci
