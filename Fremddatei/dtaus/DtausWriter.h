#pragma once
// Writing DTAUS files: one logical file (A record, one C record per payment, E record) per
// call, appended to the named file, and WriteDtausFile, which builds that logical file from
// the payment store for the execution driver.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/store/Datum.h"
#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/PaymentSelection.h"

namespace fd::dtaus {

// The header values of one logical file. Texts are UTF-8 as stored; the writer turns them
// into the bank's character set: capitals, digits, blank, ". , & - / + * $ %" and the
// umlauts in their DIN 66003 codes (Ä "[", Ö "\\", Ü "]", ß "~"); other characters become
// blanks.
struct DtausKopf {
  std::string BLZ;      // ordering bank code
  std::string KontoNr;  // ordering account number
  std::string Name;     // ordering party
  std::string NameZwei;  // second line of the ordering party's name, "03" part when not blank
  bool euro = true;
  std::string Textschluessel;  // decides "GK" (50000 and above) or "LK"
  std::string Ausfuehrungsdatum;  // 8 characters or empty
};

// One payment.
struct DtausPosten {
  std::string Name;
  std::string Ort;  // "01" part when not blank
  std::string KontoNr;
  std::string BLZ;
  std::string Textschluessel;
  std::uint64_t BetragDEM = 0;  // cents, 0 for a EUR payment
  std::uint64_t BetragEUR = 0;  // cents, 0 for a DEM payment
  std::string VWZ1;
  std::vector<std::string> weitereVerwendungszwecke;  // "02" parts, in order
};

// Writes the records of one logical file to a stream. The running sums are those the E
// record states.
class DtausWriter {
 public:
  DtausWriter(std::ostream& out, store::Datum heute);

  void writeA(const DtausKopf& kopf);
  void writeC(const DtausPosten& posten);
  void writeE();

  const Summen& summen() const { return summen_; }

 private:
  void emit(std::string& record);

  std::ostream& out_;
  store::Datum heute_;
  DtausKopf kopf_;
  Summen summen_;
};

// The bytes a text becomes in a record: UTF-8 turned into the Windows code page (characters
// it lacks become "?"). The writer maps each whole record into the bank's character set.
std::string dtausZeichen(std::string_view utf8);

// The cents of an amount field; throws std::out_of_range for negative amounts and for
// amounts the eleven digits cannot hold.
std::uint64_t fieldCents(Money amount);

// The steps after writing that the T-Online channel owns: the TAN choice for a "T-Online"
// job (its result 1 means the user cancelled) and the recording of the file's totals for the
// other channels. Each receives the calling window's port, currency, text key, the first
// further value of the driver and the totals of the file just written.
struct DtausKanalSchritte {
  std::function<int(UiPort&, std::string_view waehrung, std::string_view textschluessel, long lfdNr, const Summen&)>
      tanAuswahl;
  std::function<void(UiPort&, std::string_view waehrung, std::string_view textschluessel, long lfdNr, const Summen&)>
      summenErfassen;
};

// Appends one logical file with the payments of the selection for the ordering account
// aufNr (the selection is narrowed to that account: a file holds only its own account's
// payments), in the order they were stored, and returns the totals its E record states. The
// file is replaced as a whole (written beside it, then renamed), so that it holds either its
// former content or that and the complete new logical file, whatever interrupts the writer;
// it is private (mode 0600), and a symbolic link in its place is refused, never followed.
Summen writeDtausLogicalFile(const store::StoreConfig& config, UiPort& ui, long aufNr, std::string_view waehrung,
                             std::string_view textschluessel, const store::PaymentSelection& selection,
                             const std::filesystem::path& file, std::string_view ausfuehrungsdatum,
                             store::Datum heute = store::Datum::heute());

// The execution driver's call: the logical file as above, then the step of the channel.
// Returns 1 when the user cancelled in the channel step, else 0. ausgabe is the driver's
// output flag; the writer does not read it.
int WriteDtausFile(RunState& state, UiPort& ui, long aufNr, std::string_view waehrung, std::string_view textschluessel,
                   const store::PaymentSelection& selection, const std::filesystem::path& file,
                   std::string_view ausfuehrungsdatum, long lfdNr, bool ausgabe, Channel kanal,
                   const DtausKanalSchritte& schritte = {}, store::Datum heute = store::Datum::heute());

}  // namespace fd::dtaus
