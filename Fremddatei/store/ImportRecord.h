#pragma once
// The one in-memory record of the payment being imported: the importers fill it, the
// recipient editor corrects it, StorePayment writes it. Texts hold the bytes as read from
// the file (CleanText folds them when they are stored); widths are those of the host's
// columns and are enforced by the importers.
#include <array>
#include <string>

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
  double Betrag = 0.0;
  double BetragEURO = 0.0;
  double SkontoBetrag = 0.0;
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
