#pragma once
// A data folder with banks and one ordering account, profile and data files, and a screen
// that chooses the ordering account and answers the recipient editor from a script.
#include <deque>
#include <string>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/store/Encoding.h"
#include "tests/support/ScriptedRecipientEditor.h"
#include "tests/support/TestSupport.h"

namespace fd::freeimport::test {

// Messages, the recipient editor and the ordering-account choice of an import, scripted.
class ImportUi : public fd::test::ScriptedUi,
                 public fd::test::ScriptedRecipientEditor,
                 public OrderingAccountPort {
 public:
  bool chooseAccount = true;
  long aufNr = 1;
  std::string textKey = "51000";
  int accountChoices = 0;

  std::optional<OrderingAccountChoice> chooseOrderingAccount() override {
    ++accountChoices;
    if (!chooseAccount) return std::nullopt;
    return OrderingAccountChoice{aufNr, textKey};
  }
  FreeImportPorts ports() { return {*this, *this, *this}; }
};

class FreeImportFixture {
 public:
  FreeImportFixture();

  void addBank(long blz, const std::string& name);
  // An online current account of the user; returns its Auf_Nr.
  long addOrderingAccount(const std::string& konto, const std::string& blz, const std::string& user);

  // Writes the profile and data files (bytes as given) and runs the importer of the profile.
  FreeImportResult import(const std::string& profile, const std::string& data);

  // "select <columns> from Zahlungen order by ZahlungNr" as text rows joined by "|".
  std::vector<std::string> payments(const std::string& columns) const;
  long count(const std::string& sql) const;

  fd::test::TempDataFolder folder;
  RunState state;
  ImportUi ui;
  store::Datum today{3, 12, 2026};
  FreeImportFiles files;
};

// A separated profile (";" and the qualifier "'"): Name, Ort, Konto-Nr, BLZ, Betrag
// (M.MMM,PP), Währung (DM/EURO/EUR), Verwendungszweck; `extra` lines are appended.
std::string csvProfile(int skip, const std::string& extra = {});


inline FreeImportFixture::FreeImportFixture() {
  state.store = folder.config();
  state.user = "ANNA";
  files.profile = folder.path() / "00000001.@fr";
  files.data = folder.path() / "daten.csv";
  files.errorFile = folder.path() / "FehlerImport03122026.txt";
  addBank(37040044, "COMMERZBANK KOELN");
  addBank(60020030, "BW BANK STUTTGART");
  ui.aufNr = addOrderingAccount("1234567", "37040044", "ANNA");
}

inline void FreeImportFixture::addBank(long blz, const std::string& name) {
  auto db = folder.open("BLZPro.mdb");
  auto table = db->openTable("Bankleitzahlen");
  table.addNew();
  table.set("BLZ", blz);
  table.set("BankName", name);
  table.set("pz", 0);
  table.update();
}

inline long FreeImportFixture::addOrderingAccount(const std::string& konto, const std::string& blz, const std::string& user) {
  auto db = folder.open("StammPro.mdb");
  auto table = db->openTable("Auftraggeber");
  table.addNew();
  table.set("KontoNr", konto);
  table.set("KontoNum", std::stod(konto));
  table.set("BLZ", blz);
  table.set("BLZNum", std::stod(blz));
  table.set("Bank", "COMMERZBANK KOELN");
  table.set("NameEins", "Firma " + konto);
  table.set("Bezeichnung", "Konto " + konto);
  table.set("Leer", "Giro-/Kontokorrentkonto");
  table.set("User", user);
  table.set("HBCI", true);
  table.set("Btx", false);
  table.update();
  return static_cast<long>(db->lastInsertRowId());
}

inline FreeImportResult FreeImportFixture::import(const std::string& profile, const std::string& data) {
  fd::test::writeFile(files.profile, profile);
  fd::test::writeFile(files.data, data);
  return importWithProfile(state, ui.ports(), files, today);
}

inline std::vector<std::string> FreeImportFixture::payments(const std::string& columns) const {
  auto db = folder.open("BestandPro.mdb");
  auto rs = db->openRecordset("select " + columns + " from Zahlungen order by ZahlungNr");
  std::vector<std::string> rows;
  for (; !rs.eof(); rs.moveNext()) {
    std::string row;
    for (std::size_t i = 0; i < rs.columns().size(); ++i) row += (i ? "|" : "") + rs.at(i).text();
    rows.push_back(row);
  }
  return rows;
}

inline long FreeImportFixture::count(const std::string& sql) const {
  const std::string file = sql.find("EmpfZahlpfl") != std::string::npos ? "StammPro.mdb" : "BestandPro.mdb";
  auto db = folder.open(file);
  return static_cast<long>(db->openRecordset(sql).recordCount());
}

inline std::string csvProfile(int skip, const std::string& extra) {
  return "Lieferanten\r\nZahlungsauftr\xE4ge;variabel;" + std::to_string(skip) +
         "\r\nSpalten;7\r\nTrennzeichen;;\r\nTexterkennung;'\r\n"
         "Name;1\r\nOrt;2\r\nKonto-Nr;3\r\nBLZ;4\r\nBetrag;5;M.MMM,PP\r\nW\xE4hrung;6;DM;EURO;EUR\r\n"
         "Verwendungszweck;7\r\n" +
         extra;
}

}  // namespace fd::freeimport::test
