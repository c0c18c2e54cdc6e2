#include "Fremddatei/dtaus/DtausReader.h"

#include <algorithm>

namespace fd::dtaus {

namespace {

std::string refusal(const std::string& file, const std::string& fault) {
  return "Keine, oder falsche DTAUS-Datei: " + file + "\n" + fault + "\nimportieren wird abgebrochen.";
}

std::string withoutLeadingZeros(std::uint64_t value) { return std::to_string(value); }

}  // namespace

DtausFormatError::DtausFormatError(const std::string& file, std::uint64_t offset, const std::string& detail)
    : std::runtime_error("DTAUS-Datei " + file + ", Satz ab Byte " + std::to_string(offset) + ": " + detail),
      file_(file),
      offset_(offset),
      detail_(detail) {}

std::vector<std::string> Zahlung::verwendungszwecke() const {
  std::vector<std::string> lines{VWZ1};
  std::size_t slots = std::min<std::size_t>(erweiterungen.size(), CSatz::kGelesenePurposeSlots);
  for (std::size_t i = 0; i < slots; ++i)
    if (erweiterungen[i].typ == kErweiterungVerwendung) lines.push_back(erweiterungen[i].text);
  return lines;
}

DtausReader::DtausReader(const std::filesystem::path& file, std::string displayName)
    : in_(file, std::ios::binary), name_(displayName.empty() ? file.filename().string() : std::move(displayName)) {
  if (!in_) throw DtausFileRefused("Die Datei " + file.string() + " kann nicht gelesen werden.");
  block_.reserve(kBlockSize);
}

void DtausReader::fail(std::uint64_t offset, const std::string& detail) const {
  throw DtausFormatError(name_, offset, detail);
}

bool DtausReader::readBlock(std::string& into) {
  char buffer[kBlockSize];
  in_.read(buffer, kBlockSize);
  auto got = static_cast<std::size_t>(in_.gcount());
  if (got == 0) return false;
  if (got < kBlockSize) fail(position_, "Die Datei endet mitten in einem Satz (" + std::to_string(got) + " von 128 Byte).");
  into.assign(buffer, kBlockSize);
  position_ += kBlockSize;
  return true;
}

std::uint64_t DtausReader::number(std::string_view record, std::uint64_t offset, const Field& field) const {
  auto value = fieldNumber(record, field);
  if (!value)
    fail(offset, "Das Feld \"" + std::string(field.name) + "\" enthält andere Zeichen als Ziffern: \"" +
                     std::string(fieldText(record, field)) + "\".");
  return *value;
}

DtausReader::Satz DtausReader::next() {
  const std::uint64_t offset = position_;
  if (!inLogicalFile_) {
    if (!readBlock(block_)) {
      if (!sawA_) fail(offset, "Die Datei ist leer.");
      return Satz::Ende;
    }
    if (!block_.starts_with(kASatzKennung)) fail(offset, sawA_ ? "Nach dem E-Satz folgt kein A-Satz." : "A-Satz fehlt.");
    readA(offset);
    return Satz::A;
  }
  if (!readBlock(block_))
    fail(offset, "E-Satz fehlt: die Datei endet nach " + std::to_string(running_.anzahl) + " C-Sätzen.");
  if (block_.starts_with(kESatzKennung)) {
    readE(offset);
    return Satz::E;
  }
  if (block_.starts_with(kASatzKennung)) fail(offset, "E-Satz fehlt vor dem nächsten A-Satz.");
  readC(offset);
  return Satz::C;
}

void DtausReader::readA(std::uint64_t offset) {
  const std::string& r = block_;
  a_.offset = offset;
  a_.Kennzeichen = fieldText(r, ASatz::Kennzeichen);
  a_.BLZ = fieldText(r, ASatz::BLZ);
  number(r, offset, ASatz::BLZ);
  a_.Name = fieldText(r, ASatz::Name);
  a_.Datum = fieldText(r, ASatz::Datum);
  a_.KontoNr = withoutLeadingZeros(number(r, offset, ASatz::KontoNr));
  a_.Referenz = fieldText(r, ASatz::Referenz);
  a_.Ausfuehrungsdatum = fieldText(r, ASatz::Ausfuehrungsdatum);
  a_.euroKennzeichen = fieldText(r, ASatz::Waehrung) == "1";
  inLogicalFile_ = true;
  sawA_ = true;
  running_ = Summen{};
}

void DtausReader::readC(std::uint64_t offset) {
  Zahlung& c = c_;
  c.offset = offset;
  c.raw = block_;
  if (fieldText(c.raw, CSatz::Satzart) != "C")
    fail(offset, "C-Satz erwartet, gefunden ist Satzart \"" + std::string(fieldText(c.raw, CSatz::Satzart)) + "\".");
  if (!readBlock(block_)) fail(offset, "Der C-Satz ist unvollständig: die Datei endet nach seinem ersten Teil.");
  c.raw += block_;

  const auto n = number(c.raw, offset, CSatz::AnzahlErweiterungen);
  if (n > CSatz::kMaxErweiterungen)
    fail(offset, "Der C-Satz nennt " + std::to_string(n) + " Erweiterungsteile; höchstens " +
                     std::to_string(CSatz::kMaxErweiterungen) + " sind erlaubt.");
  const int erweiterungen = static_cast<int>(n);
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
  number(r, offset, CSatz::Textschluessel);
  number(r, offset, CSatz::Ergaenzung);
  c.Textschluessel = std::string(fieldText(r, CSatz::TextschluesselGelesen)) + "0";
  std::replace(c.Textschluessel.begin(), c.Textschluessel.end(), ' ', '0');
  c.BetragDEM = number(r, offset, CSatz::BetragDEM);
  c.BetragEUR = number(r, offset, CSatz::BetragEUR);
  c.AuftraggeberBLZ = fieldText(r, CSatz::AuftraggeberBLZ);
  c.AuftraggeberKontoNr = fieldText(r, CSatz::AuftraggeberKontoNr);
  c.Name = fieldText(r, CSatz::Name);
  c.AuftraggeberName = fieldText(r, CSatz::AuftraggeberName);
  c.VWZ1 = fieldText(r, CSatz::VWZ1);
  c.Waehrung = fieldText(r, CSatz::Waehrung)[0];
  c.erweiterungen.resize(static_cast<std::size_t>(erweiterungen));
  for (int i = 0; i < erweiterungen; ++i) {
    std::string_view part = fieldText(r, CSatz::Erweiterungsteile[static_cast<std::size_t>(i)]);
    c.erweiterungen[static_cast<std::size_t>(i)].typ = part.substr(0, 2);
    c.erweiterungen[static_cast<std::size_t>(i)].text = part.substr(2);
  }

  running_.anzahl += 1;
  running_.DEM += c.BetragDEM;
  running_.EUR += c.BetragEUR;
  running_.KontoNr += c.KontoNrWert;
  running_.BLZ += c.BLZWert;
}

void DtausReader::readE(std::uint64_t offset) {
  const std::string& r = block_;
  e_.offset = offset;
  e_.anzahl = number(r, offset, ESatz::Anzahl);
  e_.DEM = number(r, offset, ESatz::SummeDEM);
  e_.KontoNr = number(r, offset, ESatz::SummeKontoNr);
  e_.BLZ = number(r, offset, ESatz::SummeBLZ);
  e_.EUR = number(r, offset, ESatz::SummeEUR);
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
  inLogicalFile_ = false;
}

DtausSummary scanDtausFile(const std::filesystem::path& prepared, const std::string& displayName) {
  DtausReader reader(prepared, displayName);
  DtausSummary summary;
  for (auto satz = reader.next(); satz != DtausReader::Satz::Ende; satz = reader.next()) {
    if (satz == DtausReader::Satz::A) {
      summary.logischeDateien += 1;
    } else if (satz == DtausReader::Satz::E) {
      summary.zahlungen += static_cast<long>(reader.summen().anzahl);
      summary.DEM += reader.summen().DEM;
      summary.EUR += reader.summen().EUR;
    }
  }
  return summary;
}

bool prepareDtausFile(const std::filesystem::path& source, const std::filesystem::path& temp) {
  const std::string name = source.string();
  std::ifstream in(source, std::ios::binary);
  if (!in) throw DtausFileRefused("Die Datei " + name + " kann nicht gelesen werden.");
  char head[5] = {};
  in.read(head, sizeof head);
  if (std::string_view(head, static_cast<std::size_t>(in.gcount())) != kASatzKennung)
    throw DtausFileRefused(refusal(name, "Fehler: A-Satz fehlt."));

  std::error_code ec;
  const auto length = std::filesystem::file_size(source, ec);
  if (ec) throw DtausFileRefused("Die Datei " + name + " kann nicht gelesen werden: " + ec.message());
  const bool removeLineBreaks = length % kBlockSize != 0;
  if (!removeLineBreaks) {
    in.close();
    std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) throw DtausFileRefused("Die Datei " + temp.string() + " kann nicht geschrieben werden: " + ec.message());
  } else {
    in.seekg(0);
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw DtausFileRefused("Die Datei " + temp.string() + " kann nicht geschrieben werden.");
    std::vector<char> buffer(1 << 16);
    std::string kept;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      kept.clear();
      std::copy_if(buffer.begin(), buffer.begin() + in.gcount(), std::back_inserter(kept),
                   [](char ch) { return ch != '\r' && ch != '\n'; });
      out.write(kept.data(), static_cast<std::streamsize>(kept.size()));
    }
    if (!out.flush()) throw DtausFileRefused("Die Datei " + temp.string() + " kann nicht geschrieben werden.");
  }

  const auto preparedLength = std::filesystem::file_size(temp, ec);
  if (ec || preparedLength % kBlockSize != 0)
    throw DtausFileRefused(refusal(
        name, "Fehler: Dateilänge (" + std::to_string(preparedLength) + " byte) falsch; muß durch 128 teilbar sein."));
  return removeLineBreaks;
}

}  // namespace fd::dtaus
