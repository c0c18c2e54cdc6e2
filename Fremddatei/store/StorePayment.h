#pragma once
// Storing imported payments: the ordering account, the recipient/payer and the payment row
// of one ImportRecord.
#include <memory>
#include <string>
#include <string_view>

#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/ImportRecord.h"

namespace fd::store {

// Ordering bank code whose accounts send single orders ("Einzel..." kinds).
inline constexpr std::string_view kEinzelBankCode = "60020030";

// A text key of 50000 and above is a credit transfer, below a direct debit.
bool IsCreditKey(std::string_view textschluessel);

// "Einzelüberweisung", "Sammelüberweisung", "Einzellastschrift" or "Sammellastschrift".
std::string AusfuehrungAlsFor(std::string_view textschluessel, std::string_view orderingBankCode);

// Today as stored in date columns ("yyyy-mm-dd").
std::string TodayIso();

// AnzahlVWZ := number of the last purpose line that is not blank (0 when all are).
void CountPurposeLines(ImportRecord& record);

// Sets record.AuftraggeberAufNr: the ordering account found in Auftraggeber (StammPro.mdb),
// at a "BW BANK" bank by its account number alone, elsewhere by account and bank code; a
// missing account is created for `user`.
void FindOrCreateOrderingAccount(Database& stammPro, ImportRecord& record, const std::string& user);

// The store of one import run: BestandPro.mdb with Zahlungen and StammPro.mdb with
// Auftraggeber and EmpfZahlpfl (index "BKNum") stay open, in one transaction per file,
// until commit(). A run that is not committed leaves none of its rows behind. Its rows
// belong to `user`; keepUmlauts keeps the German letters of names and purpose lines.
class PaymentStore {
 public:
  PaymentStore(const StoreConfig& config, std::string user, bool keepUmlauts);
  ~PaymentStore();
  PaymentStore(const PaymentStore&) = delete;
  PaymentStore& operator=(const PaymentStore&) = delete;

  void findOrCreateOrderingAccount(ImportRecord& record);

  // Stores the record as one "fremd" Zahlungen row and creates or updates its EmpfZahlpfl
  // row; with updatePurposeLines the recipient's standing purpose lines become lines 1-4.
  // Sets record.EZ, AnzahlVWZ, Zahlweise (0) and both due dates (today).
  void storePayment(ImportRecord& record, bool updatePurposeLines);

  // Keeps the run's rows (recipients and accounts first, so that no payment ever points
  // to a recipient that is not there).
  void commit();

  Database& bestandPro() { return *bestand_; }
  Database& stammPro() { return *stamm_; }

 private:
  long storeRecipient(const ImportRecord& record, bool updatePurposeLines, bool keepUmlauts);

  std::string user_;
  bool keepUmlauts_;
  std::unique_ptr<Database> bestand_;
  std::unique_ptr<Database> stamm_;
  Recordset zahlungen_;
  Recordset empfZahlpfl_;
  bool committed_ = false;
};

}  // namespace fd::store
