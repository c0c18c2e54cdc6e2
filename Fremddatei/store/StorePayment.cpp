#include "Fremddatei/store/StorePayment.h"

#include <cstdio>

#include "Fremddatei/store/Datum.h"
#include "Fremddatei/store/OrderKinds.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::store {

namespace {

// The numeric form of an account number or bank code, as the "BKNum" indexes hold it.
long long NumberOf(std::string_view digitsText) {
  std::string digits = DigitsOnly(digitsText);
  // more than 18 digits cannot be an account number or bank code; keep the first 18
  return digits.empty() ? 0 : std::stoll(digits.substr(0, 18));
}

bool IsBwBank(std::string_view bankName) { return bankName.find("BW BANK") != std::string_view::npos; }

std::string Clean(std::string_view text, bool keepUmlauts) { return CleanText(Trimmed(text), keepUmlauts); }

}  // namespace

bool IsCreditKey(std::string_view textschluessel) { return orderClassOfKey(textschluessel) == OrderClass::Ueberweisung; }

std::string AusfuehrungAlsFor(std::string_view textschluessel, std::string_view orderingBankCode) {
  const OrderForm form = Trimmed(orderingBankCode) == kEinzelBankCode ? OrderForm::Einzel : OrderForm::Sammel;
  return std::string(ausfuehrungAls(orderClassOfKey(textschluessel), form));
}

std::string TodayIso() { return Datum::heute().iso(); }

void CountPurposeLines(ImportRecord& record) {
  record.AnzahlVWZ = 0;
  for (std::size_t i = 0; i < record.VWZ.size(); ++i)
    if (!Trimmed(record.VWZ[i]).empty()) record.AnzahlVWZ = static_cast<int>(i + 1);
}

void FindOrCreateOrderingAccount(Database& stammPro, ImportRecord& record, const std::string& user) {
  Recordset auftraggeber = stammPro.openTable("Auftraggeber");
  bool bwBank = IsBwBank(record.AuftraggeberBank);
  long long kontoNum = NumberOf(record.AuftraggeberKontoNr);
  if (bwBank) {
    // BW BANK accounts are known by their account number whatever bank code a file states.
    auftraggeber.setIndex("KontoNr");
    auftraggeber.seek({Value(kontoNum)});
  } else {
    auftraggeber.setIndex("BKNum");
    auftraggeber.seek({Value(static_cast<double>(kontoNum)), Value(static_cast<double>(NumberOf(record.AuftraggeberBLZ)))});
  }
  if (!auftraggeber.noMatch()) {
    record.AuftraggeberAufNr = static_cast<long>(auftraggeber["Auf_Nr"].integer());
    return;
  }
  std::string name = Trimmed(record.AuftraggeberName);
  auftraggeber.addNew();
  auftraggeber.set("User", Trimmed(user));
  auftraggeber.set("NameEins", name);
  auftraggeber.set("Bezeichnung", name);
  auftraggeber.set("Leer", "Giro-/Kontokorrentkonto");
  auftraggeber.set("KontoNr", Trimmed(record.AuftraggeberKontoNr));
  auftraggeber.set("KontoNum", static_cast<double>(kontoNum));
  if (bwBank) {
    auftraggeber.set("BLZ", std::string(kEinzelBankCode));
    auftraggeber.set("BLZNum", static_cast<double>(NumberOf(kEinzelBankCode)));
    auftraggeber.set("Bank", "BW BANK STUTTGART");
  } else {
    auftraggeber.set("BLZ", Trimmed(record.AuftraggeberBLZ));
    auftraggeber.set("BLZNum", static_cast<double>(NumberOf(record.AuftraggeberBLZ)));
    auftraggeber.set("Bank", Trimmed(record.AuftraggeberBank));
  }
  auftraggeber.set("Kontengruppe", "STANDARD");
  auftraggeber.set("Waehrung", "EUR");
  auftraggeber.update();
  record.AuftraggeberAufNr = static_cast<long>(auftraggeber["Auf_Nr"].integer());
}

// ---------------------------------------------------------------------------------------

PaymentStore::PaymentStore(const StoreConfig& config, std::string user, bool keepUmlauts)
    : user_(std::move(user)),
      keepUmlauts_(keepUmlauts),
      bestand_(Database::open(config, "BestandPro.mdb")),
      stamm_(Database::open(config, "StammPro.mdb")),
      zahlungen_(bestand_->openTable("Zahlungen")),
      empfZahlpfl_(stamm_->openTable("EmpfZahlpfl")) {
  empfZahlpfl_.setIndex("BKNum");
  stamm_->beginTransaction();
  bestand_->beginTransaction();
}

PaymentStore::~PaymentStore() {
  if (committed_) return;
  bestand_->rollback();
  stamm_->rollback();
}

void PaymentStore::commit() {
  stamm_->commit();
  bestand_->commit();
  committed_ = true;
}

void PaymentStore::findOrCreateOrderingAccount(ImportRecord& record) {
  FindOrCreateOrderingAccount(*stamm_, record, user_);
}

long PaymentStore::storeRecipient(const ImportRecord& record, bool updatePurposeLines, bool keepUmlauts) {
  Recordset& empf = empfZahlpfl_;
  empf.seek({Value(static_cast<double>(NumberOf(record.KontoNr))), Value(static_cast<double>(NumberOf(record.BLZ)))});
  bool isNew = empf.noMatch();
  if (isNew) {
    std::string konto = DigitsOnly(record.KontoNr);
    empf.addNew();
    empf.set("Nr", Trimmed(record.Nr));
    empf.set("E_KontoNr", konto);
    empf.set("KontoNum", static_cast<double>(NumberOf(konto)));
    empf.set("E_BLZ", DigitsOnly(record.BLZ));
    empf.set("BLZNum", static_cast<double>(NumberOf(record.BLZ)));
    empf.set("E_Bank", Trimmed(record.Bank));
    empf.set("Schluessel", "öffentlich");
    empf.set("Zuweisung", true);
  } else {
    // A known recipient keeps its account and bank data; name and place follow the file.
    empf.edit();
  }
  empf.set("E_NameEins", Clean(record.Name, keepUmlauts));
  empf.set("E_Ort", Clean(record.Ort, keepUmlauts));
  if (updatePurposeLines)
    for (int i = 0; i < 4; ++i)
      empf.set("VWZ" + std::to_string(i + 1), Clean(record.VWZ[static_cast<std::size_t>(i)], keepUmlauts));
  empf.update();
  return static_cast<long>(empf["lfdNr"].integer());
}

void PaymentStore::storePayment(ImportRecord& record, bool updatePurposeLines) {
  const bool keep = keepUmlauts_;
  const std::string today = TodayIso();
  Recordset& z = zahlungen_;
  z.addNew();
  z.set("BestandNr", -1);  // marks the rows of the running import until it ends
  z.set("AusfuehrungAls", AusfuehrungAlsFor(record.Textschluessel, record.AuftraggeberBLZ));

  record.EZ = storeRecipient(record, updatePurposeLines, keep);
  z.set("EZ", record.EZ);

  if (Trimmed(record.Waehrung) == "EUR") {
    z.set("Waehrung", "EUR");
    z.set("Betrag", Value());
    z.set("BetragEURO", toStored(record.BetragEURO));
  } else {
    z.set("Waehrung", "DEM");
    z.set("Betrag", toStored(record.Betrag));
    z.set("BetragEURO", Value());
  }

  CountPurposeLines(record);
  // Lines after the last one in use stay Null: the DTAUS writer sends purpose lines up to the
  // first Null, and blank extension parts would only fill the bank's file.
  for (std::size_t i = 0; i < record.VWZ.size(); ++i)
    z.set("VWZ" + std::to_string(i + 1),
          static_cast<int>(i) < record.AnzahlVWZ ? Value(Clean(record.VWZ[i], keep)) : Value());
  z.set("AnzahlVWZ", record.AnzahlVWZ);

  z.set("Status", "fremd");

  // every imported payment is a one-time payment due on the day of the import
  record.Zahlweise = 0;
  record.TerminVon = record.TerminBis = today;
  z.set("Zahlweise", 0);
  z.set("zahlweisetext", "einmalig");
  z.set("VWZEintrag", false);
  z.set("TerminVon", today);
  z.set("TerminBis", today);

  z.set("Fibu", FirstCharacters(Trimmed(record.Fibu), kTextWidth));
  z.set("Kategorie", FirstCharacters(Trimmed(record.Kategorie), kTextWidth));
  z.set("UKategorie", FirstCharacters(Trimmed(record.UKategorie), kTextWidth));
  z.set("SkontoBetrag", toStored(record.SkontoBetrag));

  z.set("Auf_Nr", record.AuftraggeberAufNr);
  z.set("Textschluessel", record.Textschluessel);
  z.set("User", user_);
  z.set("letzteBearbeitung", today);
  // Update leaves the new row current, which is where the host's MoveLast would go.
  z.update();
}

}  // namespace fd::store
