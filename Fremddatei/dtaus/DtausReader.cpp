/*
 * Reads DTAUS files record by record and checks them. DtausBlocks delivers 128-byte blocks, skips
 * line breaks that stand between blocks, and counts both file bytes and content bytes. DtausReader
 * turns these blocks into A, C and E records through next(), which enforces the order A, any C
 * records, then E, for each logical file. It also keeps running sums of the C records, which readE
 * compares with the E record. Every fault throws DtausFormatError with the record's byte offset;
 * checkDtausFile is a quick check of the first mark and the length, and scanDtausFile reads a
 * whole file for its totals.
 */
#include "Fremddatei/dtaus/DtausReader.h"

#include <algorithm>

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/store/Files.h"

namespace fd::dtaus {

namespace {

std::string refusal(const std::string& file, const std::string& fault) {
  // The message carries the file name and the fault between a fixed first and last line.
  return "Keine, oder falsche DTAUS-Datei: " + file + "\n" + fault + "\nimportieren wird abgebrochen.";
}

// Numbers are printed without their zero padding: 0001234567 becomes 1234567.
std::string withoutLeadingZeros(std::uint64_t value) { return std::to_string(value); }

}  // namespace

std::string printableText(std::string_view fileText) {
  std::string text, run;
  for (const char ch : fileText) {
    const auto byte = static_cast<unsigned char>(ch);
    // The listed byte values are shown as escapes instead of being decoded.
    const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                         byte == 0x90 || byte == 0x9D;
    if (!control) {
      run += ch;
      continue;
    }
    // Each run of plain bytes is decoded with fromAnsi before the escape is added, which keeps the
    // text in order.
    text += fromAnsi(run);
    run.clear();
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A control byte becomes \x and two hex digits: a line feed 0x0A prints as \x0A.
    text += "\\x";
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text + fromAnsi(run);
}

DtausFormatError::DtausFormatError(const std::string& file, std::uint64_t offset, const std::string& detail)
    : std::runtime_error("DTAUS-Datei " + file + ", Satz ab Byte " + std::to_string(offset) + ": " + detail),
      file_(file),
      offset_(offset),
      detail_(detail) {}

std::vector<std::string> Zahlung::verwendungszwecke() const {
  std::vector<std::string> lines{VWZ1};
  // Only the first 13 slots count, and only parts of type 02 add a line: slots typed 01, 02, 02
  // give VWZ1 and two more lines.
  std::size_t slots = std::min<std::size_t>(erweiterungen.size(), CSatz::kGelesenePurposeSlots);
  for (std::size_t i = 0; i < slots; ++i)
    if (erweiterungen[i].typ == kErweiterungVerwendung) lines.push_back(erweiterungen[i].text);
  return lines;
}

DtausBlocks::DtausBlocks(const std::filesystem::path& file) {
  try {
    store::requireRegularFile(file);
  } catch (const store::FileError& e) {
    // Faults at the file level are rethrown as DtausFileRefused, the exception the import and the
    // show command catch for a file that cannot be used.
    throw DtausFileRefused(e.what());
  }
  in_.open(file, std::ios::binary);
  if (!in_) throw DtausFileRefused("Die Datei " + file.string() + " kann nicht gelesen werden.");
}

std::size_t DtausBlocks::next(std::string& into, std::uint64_t& offset) {
  // line breaks between records are no part of them
  for (int ch = in_.peek(); ch == '\r' || ch == '\n'; ch = in_.peek()) {
    in_.get();
    ++position_;
  }
  // The offset is taken after the skipped breaks, so it points at the block's first byte.
  offset = position_;
  into.resize(kBlockSize);
  in_.read(into.data(), static_cast<std::streamsize>(kBlockSize));
  const auto got = static_cast<std::size_t>(in_.gcount());
  // A short read at the end leaves only the bytes that were read; 0 means end of file.
  into.resize(got);
  position_ += got;
  // content_ counts only block bytes and no line breaks; checkDtausFile relies on this for its
  // length test.
  content_ += got;
  return got;
}

DtausReader::DtausReader(const std::filesystem::path& file, std::string displayName)
    : blocks_(file), name_(displayName.empty() ? file.filename().string() : std::move(displayName)) {
  block_.reserve(kBlockSize);
}

void DtausReader::fail(std::uint64_t offset, const std::string& detail) const {
  throw DtausFormatError(name_, offset, detail);
}

bool DtausReader::readBlock(std::string& into) {
  const std::size_t got = blocks_.next(into, blockOffset_);
  if (got == 0) return false;
  // A partial block is a format error; only a clean end between blocks returns false.
  if (got < kBlockSize) fail(blockOffset_, "Die Datei endet mitten in einem Satz (" + std::to_string(got) + " von 128 Byte).");
  return true;
}

std::uint64_t DtausReader::number(std::string_view record, std::uint64_t offset, const Field& field) const {
  auto value = fieldNumber(record, field);
  if (!value)
    fail(offset, "Das Feld \"" + std::string(field.name) + "\" enthält andere Zeichen als Ziffern: \"" +
                     printableText(fieldText(record, field)) + "\".");
  return *value;
}

DtausReader::Satz DtausReader::next() {
  if (!inLogicalFile_) {
    if (!readBlock(block_)) {
      // Reaching the end after at least one finished logical file is the normal end; a file
      // without any A record counts as empty.
      if (!sawA_) fail(blockOffset_, "Die Datei ist leer.");
      return Satz::Ende;
    }
    // Outside a logical file, only an A record may follow.
    if (!block_.starts_with(kASatzKennung))
      fail(blockOffset_, sawA_ ? "Nach dem E-Satz folgt kein A-Satz." : "A-Satz fehlt.");
    readA(blockOffset_);
    return Satz::A;
  }
  if (!readBlock(block_))
    fail(blockOffset_, "E-Satz fehlt: die Datei endet nach " + std::to_string(running_.anzahl) + " C-Sätzen.");
  const std::uint64_t offset = blockOffset_;
  if (block_.starts_with(kESatzKennung)) {
    readE(offset);
    return Satz::E;
  }
  // Any block that is neither E nor A is read as a C record, and readC checks its type.
  if (block_.starts_with(kASatzKennung)) fail(offset, "E-Satz fehlt vor dem nächsten A-Satz.");
  readC(offset);
  return Satz::C;
}

void DtausReader::readA(std::uint64_t offset) {
  const std::string& r = block_;
  a_.offset = offset;
  a_.Kennzeichen = fieldText(r, ASatz::Kennzeichen);
  a_.BLZ = fieldText(r, ASatz::BLZ);
  // The BLZ is checked to be digits but is kept as the file's text, padding included.
  number(r, offset, ASatz::BLZ);
  a_.Name = fieldText(r, ASatz::Name);
  a_.Datum = fieldText(r, ASatz::Datum);
  a_.KontoNr = withoutLeadingZeros(number(r, offset, ASatz::KontoNr));
  a_.Referenz = fieldText(r, ASatz::Referenz);
  a_.Ausfuehrungsdatum = fieldText(r, ASatz::Ausfuehrungsdatum);
  // Only the mark 1 means EUR; a blank or any other character means DEM.
  a_.euroKennzeichen = fieldText(r, ASatz::Waehrung) == "1";
  inLogicalFile_ = true;
  sawA_ = true;
  // The running sums start anew for each logical file.
  running_ = Summen{};
}

void DtausReader::readC(std::uint64_t offset) {
  Zahlung& c = c_;
  c.offset = offset;
  c.raw = block_;
  if (fieldText(c.raw, CSatz::Satzart) != "C")
    fail(offset, "C-Satz erwartet, gefunden ist Satzart \"" + printableText(fieldText(c.raw, CSatz::Satzart)) + "\".");
  // The second block is always needed, because it holds the count of extension parts.
  if (!readBlock(block_)) fail(offset, "Der C-Satz ist unvollständig: die Datei endet nach seinem ersten Teil.");
  c.raw += block_;

  const auto n = number(c.raw, offset, CSatz::AnzahlErweiterungen);
  if (n > CSatz::kMaxErweiterungen)
    fail(offset, "Der C-Satz nennt " + std::to_string(n) + " Erweiterungsteile; höchstens " +
                     std::to_string(CSatz::kMaxErweiterungen) + " sind erlaubt.");
  const int erweiterungen = static_cast<int>(n);
  // Blocks from 3 onwards follow CSatz::bloecke: 3 parts need 3 blocks, 7 parts need 2 + 8 / 4 =
  // 4, and with 0 to 2 parts the loop does not run.
  for (int b = 3; b <= CSatz::bloecke(erweiterungen); ++b) {
    if (!readBlock(block_))
      fail(offset, "Der C-Satz nennt " + std::to_string(n) + " Erweiterungsteile (" +
                       std::to_string(CSatz::bloecke(erweiterungen)) + " Teile zu 128 Byte), die Datei endet nach " +
                       std::to_string(b - 1) + " Teilen.");
    c.raw += block_;
  }

  const std::string& r = c.raw;
  c.ErstBLZ = fieldText(r, CSatz::ErstBLZ);
  c.BLZ = fieldText(r, CSatz::BLZ);
  c.BLZWert = number(r, offset, CSatz::BLZ);
  c.KontoNrWert = number(r, offset, CSatz::KontoNr);
  c.KontoNr = withoutLeadingZeros(c.KontoNrWert);
  c.Kundennummer = fieldText(r, CSatz::Kundennummer);
  // The text key and its extension must be digits before they form the key: key 51 with extension
  // 000 reads as 5100 and becomes 51000.
  number(r, offset, CSatz::Textschluessel);
  checkTextKey(offset, fieldText(r, CSatz::Textschluessel));
  number(r, offset, CSatz::Ergaenzung);
  c.Textschluessel = std::string(fieldText(r, CSatz::TextschluesselGelesen)) + "0";
  // Blanks in those positions count as zeros.
  std::replace(c.Textschluessel.begin(), c.Textschluessel.end(), ' ', '0');
  c.BetragDEM = number(r, offset, CSatz::BetragDEM);
  c.BetragEUR = number(r, offset, CSatz::BetragEUR);
  c.AuftraggeberBLZ = fieldText(r, CSatz::AuftraggeberBLZ);
  c.AuftraggeberKontoNr = fieldText(r, CSatz::AuftraggeberKontoNr);
  c.Name = fieldText(r, CSatz::Name);
  c.AuftraggeberName = fieldText(r, CSatz::AuftraggeberName);
  c.VWZ1 = fieldText(r, CSatz::VWZ1);
  // Only the first byte of this one-byte field is kept.
  c.Waehrung = fieldText(r, CSatz::Waehrung)[0];
  c.erweiterungen.resize(static_cast<std::size_t>(erweiterungen));
  for (int i = 0; i < erweiterungen; ++i) {
    std::string_view part = fieldText(r, CSatz::Erweiterungsteile[static_cast<std::size_t>(i)]);
    // Each part is two type characters followed by 27 text characters.
    c.erweiterungen[static_cast<std::size_t>(i)].typ = part.substr(0, 2);
    c.erweiterungen[static_cast<std::size_t>(i)].text = part.substr(2);
  }

  // The sums grow only after the record has passed all its checks; readE compares them with the E
  // record.
  running_.anzahl += 1;
  running_.DEM += c.BetragDEM;
  running_.EUR += c.BetragEUR;
  running_.KontoNr += c.KontoNrWert;
  running_.BLZ += c.BLZWert;
}

// A payment whose key is none of the module's order kinds would be stored and shown
// nowhere; one of the other kind than the file's A record announces would turn a credit
// transfer into a debit or the other way round.
void DtausReader::checkTextKey(std::uint64_t offset, std::string_view key) const {
  if (std::find(kTextschluessel.begin(), kTextschluessel.end(), key) == kTextschluessel.end())
    fail(offset, "Der Textschlüssel \"" + printableText(key) +
                     "\" ist keiner der Textschlüssel 51, 53, 54 (Überweisungen) oder 05, 04 (Lastschriften).");
  // The keys compare as text: 51, 53 and 54 are at least 50, while 05 and 04 are below it; a
  // Kennzeichen other than GK or LK skips both kind checks.
  const bool gutschrift = key >= "50";
  if (a_.Kennzeichen == kGutschrift && !gutschrift)
    fail(offset, "Der Textschlüssel " + std::string(key) +
                     " ist eine Lastschrift, der A-Satz kennzeichnet die Datei mit GK als Überweisungen.");
  if (a_.Kennzeichen == kLastschrift && gutschrift)
    fail(offset, "Der Textschlüssel " + std::string(key) +
                     " ist eine Überweisung, der A-Satz kennzeichnet die Datei mit LK als Lastschriften.");
}

void DtausReader::readE(std::uint64_t offset) {
  const std::string& r = block_;
  e_.offset = offset;
  e_.anzahl = number(r, offset, ESatz::Anzahl);
  e_.DEM = number(r, offset, ESatz::SummeDEM);
  e_.KontoNr = number(r, offset, ESatz::SummeKontoNr);
  e_.BLZ = number(r, offset, ESatz::SummeBLZ);
  e_.EUR = number(r, offset, ESatz::SummeEUR);
  // check fails at the first sum that differs, in the order count, DEM, EUR, account numbers, BLZ.
  auto check = [&](const Field& field, std::uint64_t stated, std::uint64_t counted) {
    if (stated != counted)
      fail(offset, "Kontrollsumme falsch: \"" + std::string(field.name) + "\" im E-Satz ist " + std::to_string(stated) +
                       ", die C-Sätze ergeben " + std::to_string(counted) + ".");
  };
  check(ESatz::Anzahl, e_.anzahl, running_.anzahl);
  check(ESatz::SummeDEM, e_.DEM, running_.DEM);
  check(ESatz::SummeEUR, e_.EUR, running_.EUR);
  check(ESatz::SummeKontoNr, e_.KontoNr, running_.KontoNr);
  check(ESatz::SummeBLZ, e_.BLZ, running_.BLZ);
  // Only a matching E record closes the logical file, so next() then expects an A record or the
  // end of the file.
  inLogicalFile_ = false;
}

DtausSummary scanDtausFile(const std::filesystem::path& prepared, const std::string& displayName) {
  DtausReader reader(prepared, displayName);
  DtausSummary summary;
  for (auto satz = reader.next(); satz != DtausReader::Satz::Ende; satz = reader.next()) {
    if (satz == DtausReader::Satz::A) {
      summary.logischeDateien += 1;
    } else if (satz == DtausReader::Satz::E) {
      // These totals come from the E records, which readE has already matched against the C
      // records.
      summary.zahlungen += static_cast<long>(reader.summen().anzahl);
      summary.DEM += reader.summen().DEM;
      summary.EUR += reader.summen().EUR;
    }
  }
  return summary;
}

void checkDtausFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  DtausBlocks blocks(file);
  std::string block;
  std::uint64_t offset = 0;
  // The first block must start at byte 0 with the A mark, so a leading line break, a file under 5
  // bytes or any other start is refused.
  if (blocks.next(block, offset) < kASatzKennung.size() || offset != 0 || !block.starts_with(kASatzKennung))
    throw DtausFileRefused(refusal(name, "Fehler: A-Satz fehlt."));
  // Blocks are read until one comes back short; only their bytes are counted.
  while (blocks.next(block, offset) == kBlockSize) {
  }
  // Line breaks between blocks are left out of the length: three blocks with CRLF between them
  // count 384 bytes and pass, while a 300-byte file leaves 44 and is refused.
  if (blocks.contentBytes() % kBlockSize != 0)
    throw DtausFileRefused(refusal(name, "Fehler: Dateilänge (" + std::to_string(blocks.contentBytes()) +
                                             " byte) falsch; muß durch 128 teilbar sein."));
}

}  // namespace fd::dtaus
