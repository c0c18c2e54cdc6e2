#pragma once
// The one in-memory record of the payment being imported: the importers fill it, the
// recipient editor corrects it, StorePayment writes it. Texts hold the bytes as read from
// the file (CleanText folds them when they are stored); widths are those of the host's
// columns and are enforced by the importers. Amounts are whole cents; they become the
// columns' doubles only when the payment is stored.
#include <array>
#include <string>

#include "Fremddatei/store/Money.h"

namespace fd::store {

struct ImportRecord {
  std::string Nr;        // 27
  std::string Name;      // 27
  std::string Ort;       // 27
  std::string KontoNr;   // 10
  std::string BLZ;       // 8
  std::string Bank;      // 27
  long EZ = 0;
  std::string Waehrung;  // "DEM" or "EUR"
  Money Betrag = Money::dem(0);        // the amount of a payment in any currency but EUR
  Money BetragEURO = Money::eur(0);    // the amount of a EUR payment
  Money SkontoBetrag = Money::eur(0);  // discount amount
  std::array<std::string, 14> VWZ;  // 27 each
  std::string TerminVon, TerminBis;  // 10
  int AnzahlVWZ = 0;
  int Zahlweise = 0;
  std::string Fibu, Kategorie, UKategorie;  // 27 each
  std::string Textschluessel;               // 5

  // the ordering party
  std::string AuftraggeberKontoNr;  // 10
  std::string AuftraggeberBLZ;      // 8
  std::string AuftraggeberBank;     // 27
  std::string AuftraggeberName;     // 27
  long AuftraggeberAufNr = 0;
};

}  // namespace fd::store
