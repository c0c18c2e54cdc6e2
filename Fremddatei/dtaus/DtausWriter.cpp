/*
 * Builds DTAUS records and writes one logical file of them. A DtausWriter is driven in a fixed
 * order: writeA stores the header and resets the sums, writeC once per payment reads that stored
 * header for the ordering-party fields and adds each payment to the sums, and writeE states the
 * sums gathered since writeA. emit maps every byte of a finished record into the bank's character
 * set before it reaches the stream. writeDtausLogicalFile reads the ordering account from
 * StammPro.mdb and the payments through schreibeZahlungen, collects all records in memory, then
 * hands them to a ReplacementFile; WriteDtausFile adds the channel's step.
 */
#include "Fremddatei/dtaus/DtausWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/dtaus/DtausLayout.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Files.h"

namespace fd::dtaus {

namespace {

// One byte of a record (ANSI, as the texts were converted) in the bank's character set:
// capitals, digits, blank and ". , & - / + * $ %", the umlauts in their DIN 66003 codes;
// every other character becomes a blank. Lower-case letters count as their capitals.
char bankCharacter(char ch) {
  // Working on the unsigned value lets the code-page bytes above 0x7F match the cases below even
  // where char is signed; ASCII lower case minus 0x20 is its capital, e.g. 'k' (0x6B) gives 'K'
  // (0x4B).
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return ch;
  switch (c) {
    case ' ': case '.': case ',': case '&': case '-': case '/': case '+': case '*': case '$': case '%':
      return ch;
    case 0xC4: case 0xE4: return '[';  // Ä ä
    case 0xD6: case 0xF6: return '\\';  // Ö ö
    case 0xDC: case 0xFC: return ']';  // Ü ü
    case 0xDF: return '~';             // ß
    // This also blanks control characters and the "?" that dtausZeichen leaves for characters the
    // code page lacks.
    default: return ' ';
  }
}

// The number a stored account number or bank code stands for (its digits; none give 0).
std::uint64_t numberOf(std::string_view text, const Field& field) {
  // Only the digits count, so blanks or hyphens in the stored text are dropped: "12 345-6" gives
  // 123456.
  std::string digits;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') digits += ch;
  std::uint64_t value = 0;
  if (digits.empty()) return 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The width is checked against the digit count including leading zeros; more digits than fit in
  // 64 bits make from_chars report an error, and both cases throw.
  if (error != std::errc() || digits.size() > static_cast<std::size_t>(field.width))
    throw std::out_of_range("Der Wert " + std::string(text) + " passt nicht in das DTAUS-Feld \"" +
                            std::string(field.name) + "\".");
  return value;
}

// from_chars stops at the first non-digit and leaves 0 when the text starts with none, so "51000"
// gives GK while "05000", "5" and an empty key give LK.
bool istUeberweisung(std::string_view textschluessel) {
  long value = 0;
  std::from_chars(textschluessel.data(), textschluessel.data() + textschluessel.size(), value);
  return value >= 50000;
}

// The text is cut after conversion, so the width counts code-page bytes, and a short text is
// padded with blanks; the type code goes in front unchanged.
std::string erweiterung(std::string_view typ, std::string_view text) {
  std::string part(typ);
  std::string bytes = dtausZeichen(text).substr(0, kErweiterungTextBreite);
  bytes.resize(kErweiterungTextBreite, ' ');
  return part + bytes;
}

// An empty text counts as blank too.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// Conversion only; the mapping into the bank's characters happens in emit, over the whole record.
std::string dtausZeichen(std::string_view utf8) { return toAnsi(utf8); }

std::uint64_t fieldCents(Money amount) {
  // Negative amounts are refused first: cast to unsigned they would wrap to a huge value and get
  // the wrong message.
  if (amount.cents < 0) throw std::out_of_range("Negative Beträge lassen sich im DTAUS-Format nicht schreiben.");
  if (static_cast<std::uint64_t>(amount.cents) > kGroessterBetrag)
    throw std::out_of_range("Der Betrag " + formatGerman(amount) + " passt nicht in das DTAUS-Feld (11 Stellen).");
  return static_cast<std::uint64_t>(amount.cents);
}

DtausWriter::DtausWriter(std::ostream& out, store::Datum heute) : out_(out), heute_(heute) {}

// Mapping the finished record leaves digits, the record letters and padding blanks as they are,
// since all of them belong to the bank's set.
void DtausWriter::emit(std::string& record) {
  for (char& ch : record) ch = bankCharacter(ch);
  out_.write(record.data(), static_cast<std::streamsize>(record.size()));
}

void DtausWriter::writeA(const DtausKopf& kopf) {
  kopf_ = kopf;
  // Resetting here lets one writer carry several logical files, each E record stating only its own
  // payments.
  summen_ = Summen{};
  std::string r = blankRecord(1);
  putNumber(r, ASatz::Satzlaenge, kBlockSize);
  putText(r, ASatz::Satzart, "A");
  putText(r, ASatz::Kennzeichen, istUeberweisung(kopf.Textschluessel) ? "GK" : "LK");
  putNumber(r, ASatz::BLZ, numberOf(kopf.BLZ, ASatz::BLZ));
  putNumber(r, ASatz::Nullen, 0);
  putText(r, ASatz::Name, dtausZeichen(kopf.Name));
  putText(r, ASatz::Datum, heute_.ddmmyy());
  putNumber(r, ASatz::KontoNr, numberOf(kopf.KontoNr, ASatz::KontoNr));
  putText(r, ASatz::Referenz, "0000" + heute_.ddmmyy());
  putText(r, ASatz::Ausfuehrungsdatum, kopf.Ausfuehrungsdatum);
  putText(r, ASatz::Waehrung, kopf.euro ? "1" : " ");
  emit(r);
}

void DtausWriter::writeC(const DtausPosten& p) {
  // Parts go in slot order: Ort as "01", each further purpose as "02", the second name line as
  // "03"; the limit is checked before anything is written, so a refused payment leaves the stream
  // and the sums untouched.
  std::vector<std::string> parts;
  if (!blank(p.Ort)) parts.push_back(erweiterung(kErweiterungName, p.Ort));
  for (const auto& line : p.weitereVerwendungszwecke) parts.push_back(erweiterung(kErweiterungVerwendung, line));
  if (!blank(kopf_.NameZwei)) parts.push_back(erweiterung(kErweiterungAuftraggeber, kopf_.NameZwei));
  if (parts.size() > static_cast<std::size_t>(CSatz::kMaxErweiterungen))
    throw std::out_of_range("Eine Zahlung an " + p.Name + " braucht " + std::to_string(parts.size()) +
                            " Erweiterungsteile; das DTAUS-Format erlaubt 15.");
  const int n = static_cast<int>(parts.size());

  // The key is brought to five characters, cut or padded with '0': "51" becomes "51000", giving
  // text key "51" and supplement "000". For keys starting "54" the supplement is "00" and the last
  // digit of the year, e.g. "007" in a year ending in 7.
  std::string key = p.Textschluessel.substr(0, 5);
  key.resize(5, '0');
  std::string ergaenzung = key.substr(2);
  if (key.starts_with("54")) ergaenzung = "00" + std::to_string(heute_.jahr % 10);

  // Computed once because the same values go into the record and into the control sums; numberOf
  // throws here before any record is built.
  const std::uint64_t konto = numberOf(p.KontoNr, CSatz::KontoNr);
  const std::uint64_t blz = numberOf(p.BLZ, CSatz::BLZ);
  // The record's block count and its length field both follow from the number of extension parts.
  std::string r = blankRecord(CSatz::bloecke(n));
  putNumber(r, CSatz::Satzlaenge, static_cast<std::uint64_t>(CSatz::satzlaenge(n)));
  putText(r, CSatz::Satzart, "C");
  putNumber(r, CSatz::ErstBLZ, numberOf(kopf_.BLZ, CSatz::ErstBLZ));
  putNumber(r, CSatz::BLZ, blz);
  putNumber(r, CSatz::KontoNr, konto);
  putNumber(r, CSatz::Kundennummer, 0);
  putText(r, CSatz::Textschluessel, key.substr(0, 2));
  putText(r, CSatz::Ergaenzung, ergaenzung);
  putNumber(r, CSatz::BetragDEM, p.BetragDEM);
  putNumber(r, CSatz::AuftraggeberBLZ, numberOf(kopf_.BLZ, CSatz::AuftraggeberBLZ));
  putNumber(r, CSatz::AuftraggeberKontoNr, numberOf(kopf_.KontoNr, CSatz::AuftraggeberKontoNr));
  putNumber(r, CSatz::BetragEUR, p.BetragEUR);
  putText(r, CSatz::Name, dtausZeichen(p.Name));
  putText(r, CSatz::AuftraggeberName, dtausZeichen(kopf_.Name));
  putText(r, CSatz::VWZ1, dtausZeichen(p.VWZ1));
  putText(r, CSatz::Waehrung, kopf_.euro ? "1" : " ");
  putNumber(r, CSatz::AnzahlErweiterungen, static_cast<std::uint64_t>(n));
  for (std::size_t i = 0; i < parts.size(); ++i) putText(r, CSatz::Erweiterungsteile[i], parts[i]);
  emit(r);

  // The sums grow only after the record was emitted, so a throw anywhere above leaves them as they
  // were.
  summen_.anzahl += 1;
  summen_.DEM += p.BetragDEM;
  summen_.EUR += p.BetragEUR;
  summen_.KontoNr += konto;
  summen_.BLZ += blz;
}

// The sums are not reset here; the next writeA does that.
void DtausWriter::writeE() {
  std::string r = blankRecord(1);
  putNumber(r, ESatz::Satzlaenge, kBlockSize);
  putText(r, ESatz::Satzart, "E");
  putNumber(r, ESatz::Anzahl, summen_.anzahl);
  putNumber(r, ESatz::SummeDEM, summen_.DEM);
  putNumber(r, ESatz::SummeKontoNr, summen_.KontoNr);
  putNumber(r, ESatz::SummeBLZ, summen_.BLZ);
  putNumber(r, ESatz::SummeEUR, summen_.EUR);
  emit(r);
}

namespace {

// VWZ2 to VWZ14 are read by name in the loop of schreibeZahlungen.
constexpr const char* kZahlungSpalten =
    "ZahlungNr, EZ, Textschluessel, Betrag, BetragEURO, VWZ1, VWZ2, VWZ3, VWZ4, VWZ5, VWZ6, VWZ7, VWZ8, VWZ9, "
    "VWZ10, VWZ11, VWZ12, VWZ13, VWZ14";

// The payments of the selection, read into the writer's records.
void schreibeZahlungen(DtausWriter& writer, const store::StoreConfig& config, UiPort& ui, store::Database& stamm,
                       const store::PaymentSelection& selection) {
  // Payments come from BestandPro.mdb; recipients from the EmpfZahlpfl table of the already open
  // StammPro database, sought through index lfdNr by the payment's EZ.
  auto bestand = store::Database::open(config, "BestandPro.mdb");
  const store::Statement select = store::selectPayments(selection, kZahlungSpalten);
  auto zahlungen = bestand->openRecordset(select.sql, select.params);
  auto empfaenger = stamm.openTable("EmpfZahlpfl");
  empfaenger.setIndex("lfdNr");
  // The count is the total passed to the progress display, which counts from 1.
  const int anzahl = static_cast<int>(zahlungen.recordCount());
  int nummer = 0;
  for (zahlungen.moveFirst(); !zahlungen.eof(); zahlungen.moveNext()) {
    // A payment without its recipient cannot be written: a record with another payment's
    // recipient would send the money to the wrong account.
    const store::Value& ez = zahlungen["EZ"];
    if (ez.isNull() || !empfaenger.seek({ez}))
      throw std::runtime_error("Die Zahlung Nr. " + zahlungen["ZahlungNr"].text() +
                               " hat keinen Empfänger; die DTAUS-Datei wird nicht geschrieben.");
    DtausPosten p;
    p.Name = empfaenger["E_NameEins"].text();
    p.Ort = empfaenger["E_Ort"].text();
    p.KontoNr = empfaenger["E_KontoNr"].text();
    p.BLZ = empfaenger["E_BLZ"].text();
    p.Textschluessel = zahlungen["Textschluessel"].text();
    // A stored DEM amount takes precedence: the payment then counts as DEM and BetragEUR stays 0;
    // fieldCents throws for negative or too large amounts and stops the whole logical file.
    if (!zahlungen["Betrag"].isNull())
      p.BetragDEM = fieldCents(fromStored(zahlungen["Betrag"].number(), Currency::DEM));
    else
      p.BetragEUR = fieldCents(fromStored(zahlungen["BetragEURO"].number(), Currency::EUR));
    p.VWZ1 = zahlungen["VWZ1"].text();
    // Further purpose lines are read up to the first null column; columns after it are not read.
    for (int i = 2; i <= 14; ++i) {
      const store::Value& line = zahlungen["VWZ" + std::to_string(i)];
      if (line.isNull()) break;
      p.weitereVerwendungszwecke.push_back(line.text());
    }
    writer.writeC(p);
    ui.progress(++nummer, anzahl);
  }
}

}  // namespace

Summen writeDtausLogicalFile(const store::StoreConfig& config, UiPort& ui, long aufNr, std::string_view waehrung,
                             std::string_view textschluessel, const store::PaymentSelection& selection,
                             const std::filesystem::path& file, std::string_view ausfuehrungsdatum,
                             store::Datum heute) {
  auto stamm = store::Database::open(config, "StammPro.mdb");
  auto konto = stamm->openRecordset("select NameEins, NameZwei, KontoNr, BLZ from Auftraggeber where Auf_Nr = ?", {aufNr});
  // An unknown account is refused before any record is built.
  if (konto.eof()) throw std::runtime_error("Das Auftraggeberkonto Nr. " + std::to_string(aufNr) + " gibt es nicht.");
  DtausKopf kopf;
  kopf.Name = konto["NameEins"].text();
  kopf.NameZwei = konto["NameZwei"].text();
  kopf.KontoNr = konto["KontoNr"].text();
  kopf.BLZ = konto["BLZ"].text();
  // Only the exact text "EUR" sets the euro mark; any other currency text leaves the currency
  // field blank.
  kopf.euro = waehrung == "EUR";
  kopf.Textschluessel = textschluessel;
  kopf.Ausfuehrungsdatum = ausfuehrungsdatum;

  // The logical file is appended to a copy of the file beside it, which then takes the
  // file's place: a kill or a full disk leaves the file as it was or with the complete new
  // logical file, never with half of one.
  std::ostringstream records;
  DtausWriter writer(records, heute);
  writer.writeA(kopf);
  // The caller's selection is copied, so narrowing it to the account changes nothing outside.
  store::PaymentSelection ofTheAccount = selection;
  ofTheAccount.aufNr = aufNr;
  schreibeZahlungen(writer, config, ui, *stamm, ofTheAccount);
  writer.writeE();
  // The target is touched only after the E record was built, so an exception from the header, a
  // payment or a sum leaves before the file is opened.
  store::ReplacementFile target(file, true);
  target.write(records.str());
  target.commit();
  return writer.summen();
}

int WriteDtausFile(RunState& state, UiPort& ui, long aufNr, std::string_view waehrung, std::string_view textschluessel,
                   const store::PaymentSelection& selection, const std::filesystem::path& file,
                   std::string_view ausfuehrungsdatum, long lfdNr, bool /*ausgabe*/, Channel kanal,
                   const DtausKanalSchritte& schritte, store::Datum heute) {
  // The totals returned are those the written E record states.
  const Summen summen = writeDtausLogicalFile(state.store, ui, aufNr, waehrung, textschluessel, selection, file,
                                              ausfuehrungsdatum, heute);
  switch (kanal) {
    case Channel::HBCI:
      return 0;
    case Channel::TOnline:
      if (!schritte.tanAuswahl) throw std::logic_error("Die TAN-Auswahl für T-Online ist nicht eingerichtet.");
      // Only a result of exactly 1 counts as cancelled; any other result gives 0.
      return schritte.tanAuswahl(ui, waehrung, textschluessel, lfdNr, summen) == 1 ? 1 : 0;
    case Channel::DTA:
      break;
  }
  // DTA falls through to recording the totals; this check runs after the logical file was written,
  // so it stays in place when it throws.
  if (!schritte.summenErfassen) throw std::logic_error("Das Erfassen der Dateisummen für T-Online ist nicht eingerichtet.");
  schritte.summenErfassen(ui, waehrung, textschluessel, lfdNr, summen);
  return 0;
}

}  // namespace fd::dtaus
