/*
 * Defines the tables of each database file as compact "name type" column lists with their indexes,
 * and builds or updates those files in a folder. createSchema opens each distinct file and, inside
 * one immediate transaction, creates the tables it lacks or adds their missing columns, then makes
 * sure the indexes exist. Running it again on an up-to-date folder changes nothing. Any failure
 * rolls that file's transaction back and rethrows, and files already finished stay committed.
 */
#include "Fremddatei/store/Schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Fremddatei/store/Database.h"

namespace fd::store {

namespace {
// The fourteen purpose-text columns, written once and spliced into the Zahlungen definition.
const std::string kVwz14 =
    "VWZ1 text, VWZ2 text, VWZ3 text, VWZ4 text, VWZ5 text, VWZ6 text, VWZ7 text, VWZ8 text, VWZ9 text, "
    "VWZ10 text, VWZ11 text, VWZ12 text, VWZ13 text, VWZ14 text";
}

const std::vector<TableDef>& schema() {
  // Built once on first call. Each entry names the database file, the table, its columns as "name
  // type" pairs separated by commas, and its indexes as name plus column list. Column names
  // already in double quotes, as in the gruppe table, are kept as written.
  static const std::vector<TableDef> tables = {
      {"BestandPro.mdb", "Zahlungen",
       "ZahlungNr auto, BestandNr int, Auf_Nr long, EZ long, Textschluessel text, AusfuehrungAls text, "
       "Betrag double, BetragEURO double, Waehrung text, " + kVwz14 +
           ", AnzahlVWZ int, VWZEintrag bool, Zahlweise int, zahlweisetext text, TerminVon date, TerminBis date, "
           "Fibu text, Kostenstelle text, SkontoBetrag double, Kategorie text, UKategorie text, User text, "
           "letzteBearbeitung date, Status text, markiert int, AusDatum date, AusUhrzeit time, freiT1 text, "
           "Ausfuehrung text, Grund text, AusBetragDEM double, AusBetragEUR double, verbrauchteTan text",
       {{"Status", "Status"}, {"Auf_Nr", "Auf_Nr"}, {"EZ", "EZ"}, {"BestandNr", "BestandNr"}}},
      {"BestandPro.mdb", "Bestand",
       "pk auto, AufNr long, Textschluessel text, Waehrung text, AnzahlZahlungen long, Betrag double, "
       "BetragEUR double, BetragFaellig double, BetragFaelligEUR double, BetragMarkiert double, "
       "AnzahlZahlungenMarkiertEinzel long, AnzahlZahlungenMarkiertSammel long",
       {{"pk", "AufNr, Textschluessel"}}},
      {"StammPro.mdb", "EmpfZahlpfl",
       "lfdNr auto, Nr text, E_NameEins text, E_Ort text, E_KontoNr text, KontoNum double, E_BLZ text, "
       "BLZNum double, E_Bank text, VWZ1 text, VWZ2 text, VWZ3 text, VWZ4 text, Schluessel text, Zuweisung bool",
       {{"BKNum", "KontoNum, BLZNum"}, {"lfdNr", "lfdNr"}}},
      {"StammPro.mdb", "Auftraggeber",
       "Auf_Nr auto, KontoNr text, KontoNum double, BLZ text, BLZNum double, Bank text, Bezeichnung text, "
       "NameEins text, NameZwei text, Leer text, Waehrung text, BetragVerfuegbar double, Kontengruppe text, "
       "User text, HBCI bool, Btx bool, TANListe text, letzter_Abruf date, PIN1 text, Gruppe text, code text, "
       "fnr text, teilnehmer text, Bereich text, Screen_gateway text, gateway text, freiD1 double, "
       "KontolimitBetragswaehrung text, KontoLimitArt text, KontoLimitTage int",
       {{"KontoNr", "KontoNr"}, {"BKNum", "KontoNum, BLZNum"}, {"Auf_Nr", "Auf_Nr"}}},
      {"StammPro.mdb", "BenGruppe",
       "Gruppe text, AllgPrivateVerwalten bool, AusFremd bool, AusFremdProfileErstellen bool",
       {{"Gruppe", "Gruppe"}}},
      {"StammPro.mdb", "TANs", "ListenName text, Tan text, Zaehler long, aktiv bool, markiert int",
       {{"TL", "ListenName, Tan"}}},
      {"SendenPro.mdb", "Senden",
       "lfdNr auto, Auf_Nr long, Bezeichnung text, Bereich text, KontoNr text, Kontonum double, BLZ text, "
       "BLZNum double, Bank text, NameEins text, NameZwei text, gruppe text, Laenderkennzeichen text, Auftrag text, "
       "AuftragZa text, Waehrung text, Betrag double, Einzel long, Sammel long, AusDatei text, HBCIKontakt text, "
       "Passphrase text, KundenID text, Benutzerkennung text, Speichermedium text, HBCIVersion int, "
       "AusfuehrungAm date, AusfuehrungAmUhrzeit time, ausgefuehrt text, InfoAus memo, Ausfuehrung text, "
       "aktiv bool, User text, freiT1 text",
       {{"Auf_Nr", "Auf_Nr"}, {"lfdNr", "lfdNr"}}},
      {"SendenPro.mdb", "TOL",
       "lfdNr long, Zaehler long, Anzahl long, Waehrung text, SummeBetrag double, SummeKontoNr double, "
       "SummeBLZ double, AusDateiTOL text, TAN text, TANgebraucht bool, ausgefuehrt1 text, InfoAus1 memo, "
       "freiT1 text, freiT2 text",
       {{"pk", "lfdNr, Zaehler"}}},
      {"SendenPro.mdb", "Meldungen", "lfdNr long, Info memo", {{"lfdNr", "lfdNr"}}},
      {"SendenPro.mdb", "HIKIM", "lfdNr long, HIKIMBetreff text, HIKIM memo", {{"lfdNr", "lfdNr"}}},
      {"BLZPro.mdb", "Bankleitzahlen",
       "BLZ long, BankName text, pz int, gruppe text, Sende_gateway text, MT940_gateway text, Screen_gateway text",
       {{"BLZ", "BLZ"}}},
      {"BLZPro.mdb", "banken", "BLZ long, IG int, stadt text, Bank text, PLZ text",
       {{"BLZ", "BLZ"}, {"stadt", "stadt"}}},
      {"BLZPro.mdb", "Erstellt", "Erstellt text", {}},
      {"orvantis Pro.mdb", "Kontakt",
       "lfdNr auto, HBCIKontakt text, NameEins text, NameZwei text, KontoNr text, KontoNum double, BLZ text, "
       "BLZNum double, Laenderkennzeichen text, Benutzerkennung text, KundenID text, Passphrase text, "
       "Speichermedium text, HBCIVersion int, URL text, CADatei text",
       {{"BKNum", "BLZNum, KontoNum"}, {"BKNumKontakt", "BLZNum, KontoNum, HBCIKontakt"}}},
      {"DialogePro.mdb", "gruppe",
       "Gruppe text, \"Ausführung\" text, Anzahl_VWZ int, \"Anzahl_datensätze\" int, Ueberweisungen memo, "
       "\"bestätigung\" text, ENDOK text",
       {{"Gruppe", "Gruppe"}}},
      {"DialogePro.mdb", "Ueberweisungen", "Gruppe text, Seite text, Feld text, Wert text", {}},
      {"DruckPro.mdb", "Za", "Bereich text, Waehrung text, Bearbeiter bool, User text", {}},
      {"MTPro.mdb", "Kontoauszug", "lfdNr auto, KontoNr text, BLZ text, Buchungstext memo", {}},
      {"MTPro.mdb", "Salden", "lfdNr auto, KontoNr text, BLZ text, Saldo double", {}},
      {"MTPro.mdb", "DepotEinzel", "lfdNr auto, Depot text, Wert double", {}},
      {"MTPro.mdb", "DepotGesamt", "lfdNr auto, Depot text, Wert double", {}},
  };
  return tables;
}

std::vector<std::string> databaseFiles() {
  std::vector<std::string> files;
  // Keeps the files in the order they first appear in schema(), with each file listed once.
  for (const auto& t : schema())
    if (std::find(files.begin(), files.end(), t.file) == files.end()) files.push_back(t.file);
  return files;
}

namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  auto e = s.find_last_not_of(' ');
  // Trims blanks only, not tabs. An all-blank text becomes empty.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string sqlType(const std::string& type) {
  // An auto column becomes SQLite's rowid alias, which assigns increasing numbers to new rows.
  if (type == "auto") return "INTEGER PRIMARY KEY AUTOINCREMENT";
  if (type == "long" || type == "int" || type == "bool") return "INTEGER";
  if (type == "double") return "REAL";
  // Dates, times and texts are all stored as TEXT. NOCASE makes their comparisons ignore ASCII
  // case.
  if (type == "text" || type == "memo" || type == "date" || type == "time") return "TEXT COLLATE NOCASE";
  throw std::logic_error("unknown column type " + type);
}

// An already quoted name is used as is; quoted() must not wrap it a second time. Both helpers read
// name.front(), so the name must not be empty.
std::string quoted(const std::string& name) { return name.front() == '"' ? name : "\"" + name + "\""; }
std::string bare(const std::string& name) { return name.front() == '"' ? name.substr(1, name.size() - 2) : name; }

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StoreError("Schema: " + msg + " in " + sql);
  }
}

// Lower-cased so that the check in createSchema ignores case, as SQLite does for column names. A
// table that does not exist yields no rows, so an empty set also means the table is missing.
std::set<std::string> existingColumns(sqlite3* db, const std::string& table) {
  std::set<std::string> cols;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT lower(name) FROM pragma_table_info(?)", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) cols.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return cols;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<ColumnDef> columnsOf(const TableDef& table) {
  std::vector<ColumnDef> out;
  std::stringstream ss(table.columns);
  std::string item;
  // Each item is split at its last blank. For example, "ZahlungNr auto" gives the name "ZahlungNr"
  // and the type "auto".
  while (std::getline(ss, item, ',')) {
    item = trim(item);
    auto sp = item.rfind(' ');
    out.push_back({item.substr(0, sp), item.substr(sp + 1)});
  }
  return out;
}

void createSchema(const std::filesystem::path& folder) {
  // Throws std::filesystem::filesystem_error when the folder cannot be created.
  std::filesystem::create_directories(folder);
  for (const std::string& file : databaseFiles()) {
    sqlite3* db = nullptr;
    std::filesystem::path path = folder / file;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // sqlite3_open_v2 can return a handle even when it fails. That handle carries the error
      // message and still has to be closed, and closing a null handle does nothing.
      std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("Die Datenbank \"" + path.string() + "\" kann nicht angelegt werden: " + msg);
    }
    try {
      // Waits up to 10 seconds for a lock held by another connection before a statement fails as
      // busy.
      sqlite3_busy_timeout(db, 10000);
      // The journal mode cannot change inside a transaction, so it is set before BEGIN.
      exec(db, "PRAGMA journal_mode=WAL");
      // IMMEDIATE takes the write lock at once, so two processes cannot both find a table missing
      // and then both create it.
      exec(db, "BEGIN IMMEDIATE");
      for (const TableDef& t : schema()) {
        if (t.file != file) continue;
        auto columns = columnsOf(t);
        std::set<std::string> have = existingColumns(db, t.name);
        if (have.empty()) {
          std::string body;
          for (const auto& c : columns) body += (body.empty() ? "" : ", ") + quoted(c.name) + " " + sqlType(c.type);
          // The table name is placed in quotes without doubling any quotes inside it, which works
          // only because every name in schema() is free of quotes.
          exec(db, "CREATE TABLE \"" + t.name + "\" (" + body + ")");
        } else {
          // An existing table only gains the columns it lacks; no column is dropped or retyped.
          // Auto columns are skipped because SQLite's ADD COLUMN cannot add a primary key.
          for (const auto& c : columns)
            if (!have.count(lower(bare(c.name))) && c.type != "auto")
              exec(db, "ALTER TABLE \"" + t.name + "\" ADD COLUMN " + quoted(c.name) + " " + sqlType(c.type));
        }
        for (const IndexDef& ix : t.indexes) {
          std::string cols;
          std::stringstream ss(ix.columns);
          std::string c;
          while (std::getline(ss, c, ',')) cols += (cols.empty() ? "" : ", ") + quoted(trim(c));
          // Index names are the table name joined with the index name, for example
          // "Zahlungen_Status". IF NOT EXISTS lets an existing index stand.
          exec(db, "CREATE INDEX IF NOT EXISTS \"" + t.name + "_" + ix.name + "\" ON \"" + t.name + "\" (" + cols + ")");
        }
      }
      exec(db, "COMMIT");
    } catch (...) {
      // The rollback's own result is ignored, so that the original exception is the one that
      // propagates.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      throw;
    }
    sqlite3_close(db);
  }
}

}  // namespace fd::store
