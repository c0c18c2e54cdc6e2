/*
 * Fills an existing data folder with sample data for trying the module: user groups and ordering
 * accounts in StammPro.mdb, HBCI contacts in the contact database, TAN lists, bank groups for the
 * dialogue in DialogePro.mdb, and an import profile with a matching CSV file. Every step opens its
 * own database from the shared StoreConfig and checks each item by its key with exists(). It
 * inserts only what is missing, so a repeated run leaves present items as they stand. Each item
 * added appends one German description line to the vector that createDemoData returns.
 */
#include "Fremddatei/session/Demo.h"

#include <fstream>

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/store/Database.h"

namespace fd {

namespace {

using store::Database;
using store::Params;
using store::Value;

// True when the query returns at least one row. Every step below uses it to find an item that is
// already present, so the key columns in each query decide what counts as a duplicate.
bool exists(Database& db, const std::string& jetSql, const Params& params) {
  return !db.openRecordset(jetSql, params).eof();
}

// The rights of one sample user group, in the column order of BenGruppe. "Kasse" differs from
// "Buchhaltung" only in lacking the right to create profiles.
struct Group {
  const char* name;
  bool allgPrivateVerwalten, ausFremd, ausFremdProfileErstellen;
};

void addGroups(const store::StoreConfig& config, std::vector<std::string>& added) {
  const Group groups[] = {{"Buchhaltung", true, true, true}, {"Kasse", true, true, false}};
  auto db = Database::open(config, "StammPro.mdb");
  for (const auto& g : groups) {
    if (exists(*db, "select * from BenGruppe where Gruppe = ?", {g.name})) continue;
    db->execute(
        "insert into BenGruppe (Gruppe, AllgPrivateVerwalten, AusFremd, AusFremdProfileErstellen) values (?, ?, ?, ?)",
        {g.name, g.allgPrivateVerwalten, g.ausFremd, g.ausFremdProfileErstellen});
    added.push_back(std::string("Benutzergruppe ") + g.name);
  }
}

// One sample ordering account; addAccounts and addContacts both read it. Entries with fewer
// initializers leave gruppe and gateway null, and a null optional field means that column is not
// written.
struct Account {
  const char* bezeichnung;
  const char* kontoNr;
  const char* blz;
  const char* bank;
  bool hbci, btx;
  const char* tanListe;      // T-Online only
  const char* hbciKontakt;   // HBCI only
  const char* speichermedium;
  const char* gruppe = nullptr;   // T-Online: the bank group and the bank's page
  const char* gateway = nullptr;
};

const char* const kHolder = "Muster Handels GmbH";

// The second entry has no HBCI contact, so addContacts skips it. The gruppe values of the T-Online
// entries match the groups that addBankGroups creates.
const Account kAccounts[] = {
    {"Geschäftskonto (nur HBCI)", "532013000", "37040044", "Commerzbank", true, false, nullptr, "Muster Commerzbank",
     "PIN/TAN"},
    {"Sparkassenkonto (nur T-Online)", "1000028", "10050000", "Landesbank Berlin - Berliner Sparkasse", false, true,
     "TAN-Liste 1", nullptr, nullptr, "SPARKASSEN", "20000"},
    {"Direktbank (HBCI und T-Online)", "648489890", "50010517", "ING-DiBa", true, true, "TAN-Liste 2",
     "Muster ING-DiBa", "Schlüsseldiskette", "VOLKSBANKEN", "30000"},
    {"BW-Bank Stuttgart", "1235100", "60020030", "BW BANK STUTTGART", true, false, nullptr, "Muster BW-Bank",
     "Chipkarte"},
};

void addAccounts(const store::StoreConfig& config, std::vector<std::string>& added) {
  auto db = Database::open(config, "StammPro.mdb");
  for (const auto& a : kAccounts) {
    // The numeric copies of the account number and bank code form the duplicate key; for example
    // "532013000" becomes 532013000.0. The text columns keep the strings as given.
    const double kontoNum = std::stod(a.kontoNr), blzNum = std::stod(a.blz);
    if (exists(*db, "select * from Auftraggeber where KontoNum = ? and BLZNum = ?", {kontoNum, blzNum})) continue;
    // Unlike the other steps, this one adds rows through a table recordset: addNew starts the row,
    // the set calls fill columns by name, and update writes it, so update must come last.
    auto rs = db->openTable("Auftraggeber");
    rs.addNew();
    rs.set("KontoNr", a.kontoNr);
    rs.set("KontoNum", kontoNum);
    rs.set("BLZ", a.blz);
    rs.set("BLZNum", blzNum);
    rs.set("Bank", a.bank);
    rs.set("Bezeichnung", a.bezeichnung);
    rs.set("NameEins", kHolder);
    rs.set("NameZwei", "");
    rs.set("Leer", "Giro-/Kontokorrentkonto");
    rs.set("Waehrung", "EUR");
    rs.set("BetragVerfuegbar", 25000.0);
    rs.set("Kontengruppe", "STANDARD");
    rs.set("HBCI", a.hbci);
    rs.set("Btx", a.btx);
    // Optional columns are set only when the entry has a value and are left unset otherwise.
    if (a.tanListe) rs.set("TANListe", a.tanListe);
    if (a.gruppe) rs.set("Gruppe", a.gruppe);
    if (a.gateway) rs.set("gateway", a.gateway);
    rs.update();
    added.push_back(std::string("Auftraggeberkonto ") + a.bezeichnung);
  }
}

void addContacts(const store::StoreConfig& config, std::vector<std::string>& added) {
  // Contacts live in a different database from the accounts, so a contact is tied to its account
  // only by the account number and bank code copied into it.
  auto db = Database::open(config, "orvantis Pro.mdb");
  for (const auto& a : kAccounts) {
    // Entries without an HBCI contact name are skipped, and an existing contact with the same name
    // is left as it stands.
    if (!a.hbciKontakt || exists(*db, "select * from Kontakt where HBCIKontakt = ?", {a.hbciKontakt})) continue;
    // The first contact talks to the test bank that scripts/run starts on the loopback
    // address; its self-signed certificate is the contact's CA file.
    const bool testBank = &a == &kAccounts[0];
    // The parameters follow the column list in order: country code 280, the same user and customer
    // id, an empty passphrase and HBCI version 220. Only the first entry gets a URL and a CA file;
    // the others get a default Value in those two columns.
    db->execute(
        "insert into Kontakt (HBCIKontakt, NameEins, NameZwei, KontoNr, KontoNum, BLZ, BLZNum, Laenderkennzeichen, "
        "Benutzerkennung, KundenID, Passphrase, Speichermedium, HBCIVersion, URL, CADatei) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {a.hbciKontakt, kHolder, "", a.kontoNr, std::stod(a.kontoNr), a.blz, std::stod(a.blz), "280", "MUSTER01",
         "MUSTER01", "", a.speichermedium, 220, testBank ? store::Value(kDemoBankUrl) : store::Value(),
         testBank ? store::Value((config.folder / kDemoBankFolder / "testbank-cert.pem").string()) : store::Value()});
    added.push_back(std::string("HBCI-Kontakt ") + a.hbciKontakt);
  }
}

// The T-Online dialogue of the demo's bank groups: ZKA payment files, the fixed layout (two
// purpose lines) for the savings banks and the variable one for the cooperative banks; log-in
// with the account number and the PIN; the bank confirms in row 2.
void addBankGroups(const store::StoreConfig& config, std::vector<std::string>& added) {
  struct BankGroupRow {
    const char* gruppe;
    int anzahlVwz, anzahlDatensaetze;
  };
  auto db = Database::open(config, "DialogePro.mdb");
  // Each row gives the number of purpose lines and of data records. The group names match the
  // gruppe field of the T-Online accounts in kAccounts.
  for (const BankGroupRow& g : {BankGroupRow{"SPARKASSEN", 2, 6}, BankGroupRow{"VOLKSBANKEN", 4, 7}}) {
    if (exists(*db, "select * from gruppe where Gruppe = ?", {g.gruppe})) continue;
    db->execute(
        "insert into gruppe (Gruppe, \"Ausführung\", Anzahl_VWZ, \"Anzahl_datensätze\", Ueberweisungen, ENDOK) "
        "values (?, 'ZKA', ?, ?, '&KNR_MV&#&PIN1&', '2')",
        {g.gruppe, g.anzahlVwz, g.anzahlDatensaetze});
    added.push_back(std::string("T-Online-Bankgruppe ") + g.gruppe);
  }
}

void addTanLists(const store::StoreConfig& config, const DemoOptions& options, std::vector<std::string>& added) {
  auto db = Database::open(config, "StammPro.mdb");
  int list = 0;
  // list is counted up before the existence check, so each list keeps its own numbers even when
  // the other one is already stored.
  for (const char* name : {"TAN-Liste 1", "TAN-Liste 2"}) {
    ++list;
    if (exists(*db, "select * from TANs where ListenName = ?", {name})) continue;
    // All 25 TANs of one list go in through one transaction and are committed together.
    db->beginTransaction();
    for (int i = 1; i <= 25; ++i) {
      // six digits, different in every position of both lists
      const std::string tan = std::to_string(100000 + (list * 7919 + i * 104729) % 900000);
      // Zaehler is the TAN's position from 1 to 25. storedTan turns the plain TAN into its stored
      // form and leaves it unchanged by default.
      db->execute("insert into TANs (ListenName, Tan, Zaehler, aktiv, markiert) values (?, ?, ?, ?, ?)",
                  {name, options.storedTan(tan), i, true, 0});
    }
    db->commit();
    added.push_back(std::string(name) + " mit 25 TANs");
  }
}

// Writes text (UTF-8, lines separated by "\n") as an ANSI file with CR LF line ends, unless
// the file is there already.
bool writeAnsiFileOnce(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::error_code ec;
  // An existing file is left untouched and reported as not added. If the check itself fails,
  // exists returns false, so the write is still tried.
  if (std::filesystem::exists(file, ec)) return false;
  // Binary mode stops the explicit CR LF from being translated again, and toAnsi converts each
  // UTF-8 line before it is written.
  std::ofstream out(file, std::ios::binary);
  for (const auto& line : lines) out << toAnsi(line) << "\r\n";
  out.flush();
  // Write errors show up only here, after the flush, as a German runtime_error that names the
  // file.
  if (!out) throw std::runtime_error("Die Datei " + file.string() + " kann nicht geschrieben werden.");
  return true;
}

void addProfile(const std::filesystem::path& folder, std::vector<std::string>& added) {
  // A separated file with a heading line; the amount in German notation, the currency fixed.
  const std::vector<std::string> profile = {
      "Beispiel: Lieferantenzahlungen (CSV)",
      "Zahlungsaufträge;variabel;1",
      "Spalten;7",
      "Trennzeichen;;",
      "Texterkennung;\"",
      "Name;1",
      "Ort;2",
      "Konto-Nr;3",
      "BLZ;4",
      "Betrag;5;M.MMM,PP",
      "Verwendungszweck;6",
      "Verwendungszweck;7",
      "Währung gewählt;EUR",
  };
  // The profile and the data file are checked separately, so a missing one is written even when
  // the other exists.
  if (writeAnsiFileOnce(folder / kDemoProfileFile, profile)) added.push_back(std::string("Importprofil ") + kDemoProfileFile);

  // The account and bank-code columns reuse numbers from kAccounts. The amounts use the German
  // notation M.MMM,PP that the profile declares.
  const std::vector<std::string> data = {
      "Name;Ort;Konto;BLZ;Betrag;Verwendungszweck 1;Verwendungszweck 2",
      "\"Müller Bürobedarf GmbH\";\"Köln\";532013000;37040044;1.234,56;\"Rechnung 2024-117\";\"Kunde 4711\"",
      "\"Schäfer Druck KG\";\"Frankfurt\";648489890;50010517;89,90;\"Rechnung 556\";\"\"",
      "\"Weiß Transporte\";\"Stuttgart\";1235100;60020030;2.500,00;\"Fracht Mai\";\"Auftrag 12\"",
  };
  if (writeAnsiFileOnce(folder / kDemoDataFile, data)) added.push_back(std::string("Beispieldatei ") + kDemoDataFile);
}

}  // namespace

// Runs the steps in a fixed order, each with its own database connection. An exception from any
// step propagates, and the lines collected so far are not returned.
std::vector<std::string> createDemoData(const store::StoreConfig& config, const DemoOptions& options) {
  const std::filesystem::path& folder = config.folder;
  std::vector<std::string> added;
  addGroups(config, added);
  addAccounts(config, added);
  addContacts(config, added);
  addTanLists(config, options, added);
  addBankGroups(config, added);
  addProfile(folder, added);
  return added;
}

}  // namespace fd
