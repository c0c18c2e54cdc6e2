/*
 * Marks every payment of one grid in the Bestand totals. The payments are first summed per
 * ordering account, with each one counted as a single or a collective order and its amount kept in
 * both currencies. Then, inside one transaction, the key's three marked columns are zeroed and
 * each account's row gets its sums added. Accounts without a Bestand row for the key are skipped.
 */
#include "Fremddatei/importing/MarkAllPayments.h"

#include <map>

#include "Fremddatei/store/Money.h"

namespace fd::importing {

void MarkAllPayments(const store::StoreConfig& config, const store::PaymentGrid& grid, std::optional<Channel> channel) {
  struct Marked {
    long long einzel = 0, sammel = 0;
    Money dem = Money::dem(0);
    Money eur = Money::eur(0);
  };
  // Sum per ordering account first: one Bestand update per account instead of per payment.
  std::map<long long, Marked> perAccount;
  // An unset channel compares unequal to both values, so then only each row's own kind decides.
  const bool allCollective = channel == Channel::DTA || channel == Channel::TOnline;
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    Money demAmount = Money::dem(0), eurAmount = Money::eur(0);
    if (const auto dem = storedAmount(grid.cell(r, "Betrag"), Currency::DEM)) {
      demAmount = *dem;
      eurAmount = convert(*dem, Currency::EUR);
    }
    // Checked after Betrag, so a row holding both amounts takes the EUR value and derives DEM from
    // it.
    if (const auto eur = storedAmount(grid.cell(r, "BetragEURO"), Currency::EUR)) {
      eurAmount = *eur;
      demAmount = convert(*eur, Currency::DEM);
    }
    Marked& m = perAccount[grid.cell(r, "Auf_Nr").integer()];
    // Any kind text containing "Sammel" counts as collective; every other text counts as single.
    bool sammel = allCollective || grid.cell(r, "AusfuehrungAls").text().find("Sammel") != std::string::npos;
    (sammel ? m.sammel : m.einzel) += 1;
    m.dem += demAmount;
    m.eur += eurAmount;
  }

  auto db = store::Database::open(config, "BestandPro.mdb");
  db->beginTransaction();
  const store::Params key{store::Value(grid.textschluessel)};
  // Zeroed first so the additions below start from nothing and a repeated click does not count
  // payments twice.
  db->execute("update Bestand set BetragMarkiert = 0 where Textschluessel = ?", key);
  db->execute("update Bestand set AnzahlZahlungenMarkiertEinzel = 0 where Textschluessel = ?", key);
  db->execute("update Bestand set AnzahlZahlungenMarkiertSammel = 0 where Textschluessel = ?", key);
  for (const auto& [aufNr, m] : perAccount) {
    store::Recordset row = db->openRecordset("select * from Bestand where AufNr = ? and Textschluessel = ?",
                                      {store::Value(aufNr), store::Value(grid.textschluessel)});
    if (row.eof()) continue;  // totals rebuilt without this account: nothing to mark
    row.edit();
    row.set("AnzahlZahlungenMarkiertSammel", row["AnzahlZahlungenMarkiertSammel"].integer() + m.sammel);
    row.set("AnzahlZahlungenMarkiertEinzel", row["AnzahlZahlungenMarkiertEinzel"].integer() + m.einzel);
    const bool dem = row["Waehrung"].text() == "DEM";
    const Money marked = fromStored(row["BetragMarkiert"].number(), dem ? Currency::DEM : Currency::EUR);
    row.set("BetragMarkiert", toStored(marked + (dem ? m.dem : m.eur)));
    row.update();
  }
  db->commit();
}

}  // namespace fd::importing
