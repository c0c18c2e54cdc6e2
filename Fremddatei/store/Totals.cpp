/*
 * Rebuilds the Bestand table from the payments in Zahlungen and builds the payment grids, one per
 * order kind. RebuildTotals first normalises the currency columns and empties Bestand. It then
 * fills Bestand in four passes inside one transaction: per-account totals, their due amounts,
 * per-key totals under AufNr 0, and their due amounts. The due passes only edit rows that the
 * total passes created, so the passes must run in this order. FillPaymentGrids runs that rebuild,
 * then runs the PaymentGridQuery statement once per order kind and copies the columns and rows
 * into a PaymentGrid.
 */
#include "Fremddatei/store/Totals.h"

#include <algorithm>
#include <cctype>

#include "Fremddatei/store/JetSql.h"
#include "Fremddatei/store/StorePayment.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::store {

namespace {

// Columns of every payment grid, in the order the import windows read them.
const std::string kGridColumns =
    "Zahlungen.TerminVon, EmpfZahlpfl.E_NameEins, EmpfZahlpfl.E_KontoNr, EmpfZahlpfl.E_BLZ, Zahlungen.Betrag, "
    "Zahlungen.BetragEURO, Zahlungen.zahlweisetext, Zahlungen.status, Zahlungen.VWZ1, Zahlungen.VWZ2, "
    "Zahlungen.VWZ3, Zahlungen.VWZ4, Zahlungen.VWZ5, Zahlungen.VWZ6, Zahlungen.VWZ7, Zahlungen.VWZ8, "
    "Zahlungen.VWZ9, Zahlungen.VWZ10, Zahlungen.VWZ11, Zahlungen.VWZ12, Zahlungen.VWZ13, Zahlungen.VWZ14, "
    "Zahlungen.Kategorie, Zahlungen.UKategorie, Zahlungen.FIBU, Zahlungen.Kostenstelle, Zahlungen.Waehrung, "
    "EmpfZahlpfl.E_Ort, Zahlungen.EZ, EmpfZahlpfl.E_Bank, EmpfZahlpfl.Nr, Auftraggeber.Bezeichnung, "
    "Auftraggeber.Auf_Nr, Zahlungen.ZahlungNr, Zahlungen.AusfuehrungAls";

// Writes one group total into its Bestand row: AddNew when the row is not there yet.
void seekOrAdd(Recordset& bestand, long long aufNr, const std::string& textschluessel) {
  // Leaves the current Bestand row in add or edit mode, so the caller sets the remaining fields
  // and must call update. The seek key follows the pk index set in RebuildTotals: AufNr first,
  // then Textschluessel.
  bestand.seek({Value(aufNr), Value(textschluessel)});
  if (bestand.noMatch()) {
    bestand.addNew();
    bestand.set("AufNr", aufNr);
    bestand.set("Textschluessel", textschluessel);
  } else {
    bestand.edit();
  }
}

void normaliseCurrencies(Database& db) {
  // The order of these updates decides mixed rows. A row with a Null currency and both amounts is
  // set to DEM by the first statement, so the third statement, which only touches rows still Null,
  // leaves it alone. 'DM' and 'EURO' are folded into the codes DEM and EUR.
  db.execute("update Zahlungen set Waehrung = 'DEM' where isnull(Waehrung) and not isnull(Betrag)");
  db.execute("update Zahlungen set Waehrung = 'DEM' where Waehrung = 'DM' and not isnull(Betrag)");
  db.execute("update Zahlungen set Waehrung = 'EUR' where isnull(Waehrung) and not isnull(BetragEURO)");
  db.execute("update Zahlungen set Waehrung = 'EUR' where Waehrung = 'EURO' and not isnull(BetragEURO)");
  db.execute("update Zahlungen set VWZEintrag = 0 where isnull(VWZEintrag)");
  // Bestand is emptied so that each rebuild starts from nothing; the total passes below add every
  // row again.
  db.execute("delete * from Bestand");
}

// The DEM and EUR totals of a group row whose DEM and EUR sums stand in the given column
// and the next; the sums are of cents (cents(), see Database.h), Null when the group has
// no amount in that currency.
CurrencyTotals totalsOfGroup(const Recordset& groups, std::size_t demSum) {
  // A Null sum reads as 0 through Value::integer. TotalsOf then adds each sum to the converted
  // other one. For example, a group with a DEM sum of 10000 cents and no EUR amounts gets dem =
  // 10000 cents DEM and eur = 0 plus those 10000 DEM cents converted to EUR.
  return TotalsOf(Money::dem(groups.at(demSum).integer()), Money::eur(groups.at(demSum + 1).integer()));
}

void totalsPerAccount(Database& db, Recordset& bestand) {
  Recordset groups = db.openRecordset(
      "select Auf_Nr, Textschluessel, sum(cents(Betrag)), sum(cents(BetragEURO)), count(Auf_Nr) from Zahlungen "
      "where Status <> 'ausgeführt' group by Auf_Nr, Textschluessel");
  // Each group is one (Auf_Nr, Textschluessel) pair. Columns 2 and 3 hold the DEM and EUR cent
  // sums, and column 4 holds the payment count. Executed payments are left out of these totals.
  for (; !groups.eof(); groups.moveNext()) {
    CurrencyTotals t = totalsOfGroup(groups, 2);
    seekOrAdd(bestand, groups.at(0).integer(), groups.at(1).text());
    bestand.set("AnzahlZahlungen", groups.at(4));
    bestand.set("Waehrung", "EUR");  // the display currency of the per-account rows
    // Only the EUR total is kept for per-account rows; t.dem is not stored.
    bestand.set("Betrag", toStored(t.eur));
    bestand.update();
  }
}

void dueTotalsPerAccount(Database& db, Recordset& bestand, const std::string& todayLiteral) {
  Recordset groups = db.openRecordset(
      "select Auf_Nr, Textschluessel, sum(cents(Betrag)), sum(cents(BetragEURO)), count(Auf_Nr) from Zahlungen "
      "where Status = 'fremd' and TerminVon <= " + todayLiteral + " group by Auf_Nr, Textschluessel");
  for (; !groups.eof(); groups.moveNext()) {
    // Only 'fremd' payments due by today count here. A group that has no Bestand row from
    // totalsPerAccount is skipped rather than added.
    if (!bestand.seek({groups.at(0), groups.at(1)})) continue;
    bestand.edit();
    bestand.set("BetragFaellig", toStored(totalsOfGroup(groups, 2).eur));
    bestand.update();
  }
}

void totalsPerKey(Database& db, Recordset& bestand) {
  Recordset groups = db.openRecordset(
      "select Textschluessel, sum(cents(Betrag)), sum(cents(BetragEURO)), count(Textschluessel) from Zahlungen "
      "where Status <> 'ausgeführt' group by Textschluessel");
  for (; !groups.eof(); groups.moveNext()) {
    CurrencyTotals t = totalsOfGroup(groups, 1);
    // Key totals live in Bestand under AufNr 0, which is also the key the due pass seeks.
    seekOrAdd(bestand, 0, groups.at(0).text());
    bestand.set("AnzahlZahlungen", groups.at(3));
    bestand.set("Betrag", toStored(t.dem));
    bestand.set("BetragEUR", toStored(t.eur));
    bestand.update();
  }
}

void dueTotalsPerKey(Database& db, Recordset& bestand, const std::string& todayLiteral) {
  // Executed payments kept for the statistics are not due any more: the same rows as the
  // key's totals, restricted to the due date.
  Recordset groups = db.openRecordset(
      "select Textschluessel, sum(cents(Betrag)), sum(cents(BetragEURO)), count(Textschluessel) from Zahlungen "
      "where Status <> 'ausgeführt' and TerminVon <= " + todayLiteral + " group by Textschluessel");
  for (; !groups.eof(); groups.moveNext()) {
    // Keys without a row from totalsPerKey are skipped, so this pass must run after totalsPerKey.
    if (!bestand.seek({Value(0), groups.at(0)})) continue;
    CurrencyTotals t = totalsOfGroup(groups, 1);
    bestand.edit();
    bestand.set("BetragFaellig", toStored(t.dem));
    bestand.set("BetragFaelligEUR", toStored(t.eur));
    bestand.update();
  }
}

PaymentGrid loadGrid(Database& db, Channel channel, const std::string& textschluessel, const std::string& today) {
  PaymentGrid grid;
  grid.textschluessel = textschluessel;
  // The text key travels as a bound parameter of the statement; only the date literal is part of
  // the SQL text.
  const Statement query = PaymentGridQuery(db, channel, textschluessel, today);
  Recordset rs = db.openRecordset(query.sql, query.params);
  grid.columns = rs.columns();
  grid.rows = rs.takeRows();
  return grid;
}

}  // namespace

CurrencyTotals TotalsOf(Money demSum, Money eurSum) {
  return {demSum + convert(eurSum, Currency::DEM), eurSum + convert(demSum, Currency::EUR)};
}

std::string JetDateLiteral(std::string_view isoDate) {
  // "yyyy-mm-dd" → "#m/d/yyyy#"
  std::string d(isoDate);
  // Reads fixed positions 0-3, 5-6 and 8-9. A text too short for those positions, or with
  // non-digits there, throws std::out_of_range from substr or std::invalid_argument from
  // std::stoi.
  int year = std::stoi(d.substr(0, 4)), month = std::stoi(d.substr(5, 2)), day = std::stoi(d.substr(8, 2));
  return jetDateLiteral(year, month, day);
}

void RebuildTotals(const StoreConfig& config, const Progress& progress, const std::string& today) {
  // An empty today falls back to TodayIso, so the due passes compare TerminVon with the current
  // day.
  const std::string todayLiteral = JetDateLiteral(today.empty() ? TodayIso() : today);
  // An empty progress function is allowed, and step then does nothing; reported steps run from 0
  // to 5 out of 5.
  auto step = [&progress](int done) {
    if (progress) progress(done, 5);
  };
  step(0);
  auto db = Database::open(config, "BestandPro.mdb");
  // One transaction: the execution planning never sees a half-built Bestand.
  db->beginTransaction();
  normaliseCurrencies(*db);
  step(1);
  // The pk index must be set before the passes, because seek in seekOrAdd and in both due passes
  // looks rows up by it.
  Recordset bestand = db->openTable("Bestand");
  bestand.setIndex("pk");
  totalsPerAccount(*db, bestand);
  step(2);
  dueTotalsPerAccount(*db, bestand, todayLiteral);
  step(3);
  totalsPerKey(*db, bestand);
  step(4);
  dueTotalsPerKey(*db, bestand, todayLiteral);
  // The commit comes after the last pass and before step 5 is reported.
  db->commit();
  step(5);
}

std::size_t PaymentGrid::column(std::string_view name) const {
  // Linear search: the first column whose name matches, ignoring case, wins.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (sameIgnoringCase(columns[i], name)) return i;
  throw StoreError("Die Spalte \"" + std::string(name) + "\" ist in dieser Zahlungsliste nicht vorhanden.");
}

Statement PaymentGridQuery(Database& bestandPro, Channel channel, const std::string& textschluessel,
                           const std::string& today) {
  // The key is checked before any SQL is built, so an unknown key never reaches the database.
  if (!isOrderKindKey(textschluessel)) throw StoreError("Unbekannter Textschlüssel \"" + textschluessel + "\".");
  // The date literal is made from the numbers of the calendar day alone.
  const std::string dueToday = " and Zahlungen.Status = 'fremd' and Zahlungen.TerminVon <= " + JetDateLiteral(today);
  const std::string joins = " where Zahlungen.EZ = EmpfZahlpfl.lfdNr and Zahlungen.Auf_Nr = Auftraggeber.Auf_Nr"
                            " and Zahlungen.Textschluessel = ?";
  // The tables come from two databases, each attached through bestandPro. The joins link each
  // payment to its recipient (EZ = lfdNr) and to its ordering account (Auf_Nr).
  std::string from = " FROM " + bestandPro.attached("BestandPro.mdb", "Zahlungen") + ", " +
                     bestandPro.attached("StammPro.mdb", "EmpfZahlpfl") + ", " +
                     bestandPro.attached("StammPro.mdb", "Auftraggeber");
  std::string sql;
  if (channel == Channel::HBCI) {
    from += ", " + bestandPro.attached("orvantis Pro.mdb", "Kontakt");
    // Joining Kontakt on account number and bank code can repeat a payment once per matching
    // contact. Grouping by every grid column folds those copies into one row, and HAVING keeps
    // only groups that have a contact.
    sql = "select " + kGridColumns + from + joins +
          " and Kontakt.KontoNr = Auftraggeber.KontoNr and Kontakt.BLZ = Auftraggeber.BLZ" + dueToday + " group by " +
          kGridColumns + " HAVING Count(Kontakt.KontoNr)>=1 And Count(Kontakt.BLZ)>=1";
  } else {
    // T-Online needs no extra table: the account's btx flag selects it.
    sql = "select " + kGridColumns + from + joins + " and Auftraggeber.btx = true" + dueToday;
  }
  // The single parameter binds the one ? in joins.
  return {sql + " order by Zahlungen.ZahlungNr", {textschluessel}};
}

PaymentGrids FillPaymentGrids(const StoreConfig& config, std::optional<Channel> channel, const Progress& progress,
                              const std::string& today) {
  const std::string day = today.empty() ? TodayIso() : today;
  // The totals are rebuilt with the same day before any grid is read, so the due totals and the
  // grids agree on today.
  RebuildTotals(config, progress, day);
  PaymentGrids grids;
  auto db = Database::open(config, "BestandPro.mdb");
  // Only the two channels have payments to show; any other choice leaves every tab empty.
  const bool listed = channel == Channel::HBCI || channel == Channel::TOnline;
  // Every tab keeps its text key even when empty, so grids[i] always names kOrderKinds[i].
  for (std::size_t i = 0; i < kOrderKinds.size(); ++i) {
    if (listed)
      grids[i] = loadGrid(*db, *channel, kOrderKinds[i].textschluessel, day);
    else
      grids[i].textschluessel = kOrderKinds[i].textschluessel;
  }
  return grids;
}

}  // namespace fd::store
