#pragma once
// Reading DTAUS files: the check of a chosen file (a regular file, A record first, whole
// records) and a reader that walks its logical files record by record, checking the
// structure, the text keys and the control sums of every E record.
//
// Line breaks that stand between records (files written with a line break after every
// record) are passed over while reading, whatever the file's length; the file itself is
// never copied. The reader streams the file block by block and holds one record at a time,
// so that files of any number of payments are read in constant memory. Every refusal names
// the file and the byte offset of the record at fault, counted in the file as it is;
// nothing the file holds can make it loop or read past the end.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fremddatei/dtaus/DtausLayout.h"

namespace fd::dtaus {

// A file that is no readable DTAUS file. what() is one German sentence naming the file and
// the offset; detail() the fault alone.
class DtausFormatError : public std::runtime_error {
 public:
  DtausFormatError(const std::string& file, std::uint64_t offset, const std::string& detail);
  const std::string& file() const { return file_; }
  std::uint64_t offset() const { return offset_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string file_;
  std::uint64_t offset_;
  std::string detail_;
};

// Bytes of a file as text for messages and the terminal: decoded from the Windows code
// page, with control characters (and the code page's unassigned bytes) written as \xNN, so
// that a file can never drive the terminal it is shown on.
std::string printableText(std::string_view fileBytes);

// The A record of a logical file.
struct Auftraggeber {
  std::uint64_t offset = 0;
  std::string Kennzeichen;   // "GK" / "LK"
  std::string BLZ;           // 8 digits as in the file
  std::string Name;          // 27 bytes as in the file (blank-padded)
  std::string Datum;         // DDMMYY
  std::string KontoNr;       // leading zeros removed
  std::string Referenz;
  std::string Ausfuehrungsdatum;
  bool euroKennzeichen = false;  // position 128 is "1"
};

struct Erweiterung {
  std::string typ;   // "01", "02", "03" or whatever the file holds
  std::string text;  // 27 bytes
};

// One C record.
struct Zahlung {
  std::uint64_t offset = 0;
  std::string raw;  // all blocks of the record as read
  std::string ErstBLZ;
  std::string BLZ;      // 8 digits as in the file
  std::string KontoNr;  // leading zeros removed
  std::uint64_t KontoNrWert = 0;
  std::uint64_t BLZWert = 0;
  std::string Kundennummer;
  std::string Textschluessel;  // positions 45-48 and "0"
  std::uint64_t BetragDEM = 0;  // cents
  std::uint64_t BetragEUR = 0;  // cents
  std::string AuftraggeberBLZ;
  std::string AuftraggeberKontoNr;
  std::string Name;              // 27 bytes
  std::string AuftraggeberName;  // 27 bytes
  std::string VWZ1;              // 27 bytes
  char Waehrung = ' ';
  std::vector<Erweiterung> erweiterungen;

  // VWZ1 and the purpose texts of the "02" parts in the first 13 slots, in slot order.
  std::vector<std::string> verwendungszwecke() const;
};

// The E record with its control sums.
struct Summen {
  std::uint64_t offset = 0;
  std::uint64_t anzahl = 0;
  std::uint64_t DEM = 0;  // cents
  std::uint64_t KontoNr = 0;
  std::uint64_t BLZ = 0;
  std::uint64_t EUR = 0;  // cents
};

// The 128-byte blocks of a file, with the carriage returns and line feeds between them
// passed over.
class DtausBlocks {
 public:
  // Refuses (DtausFileRefused) what is no regular file before opening it: a FIFO would
  // block the read for good.
  explicit DtausBlocks(const std::filesystem::path& file);
  // Reads the next block into `into` and its offset in the file into `offset`; returns the
  // number of bytes read: kBlockSize, fewer at a cut-off end, 0 at the end of the file.
  std::size_t next(std::string& into, std::uint64_t& offset);
  // Bytes read into blocks so far (the file's length without the line breaks).
  std::uint64_t contentBytes() const { return content_; }

 private:
  std::ifstream in_;
  std::uint64_t position_ = 0;  // offset of the next byte in the file
  std::uint64_t content_ = 0;
};

class DtausReader {
 public:
  // Opens a chosen file (see checkDtausFile). displayName is how messages name it (the file
  // the user chose); the path's name when empty.
  explicit DtausReader(const std::filesystem::path& file, std::string displayName = {});

  enum class Satz { A, C, E, Ende };
  // Reads the next record: an A record opens a logical file, C records follow, an E record
  // closes it after its control sums were checked. Ende after the last E record.
  // Throws DtausFormatError for a file that breaks the structure.
  Satz next();

  const Auftraggeber& auftraggeber() const { return a_; }
  const Zahlung& zahlung() const { return c_; }
  const Summen& summen() const { return e_; }
  const std::string& displayName() const { return name_; }

 private:
  bool readBlock(std::string& into);
  [[noreturn]] void fail(std::uint64_t offset, const std::string& detail) const;
  std::uint64_t number(std::string_view record, std::uint64_t offset, const Field& field) const;
  void readA(std::uint64_t offset);
  void readC(std::uint64_t offset);
  void readE(std::uint64_t offset);
  void checkTextKey(std::uint64_t offset, std::string_view key) const;

  DtausBlocks blocks_;
  std::string name_;
  std::uint64_t blockOffset_ = 0;  // where the block read last begins in the file
  bool inLogicalFile_ = false;
  bool sawA_ = false;
  std::string block_;
  Auftraggeber a_;
  Zahlung c_;
  Summen e_;
  Summen running_;  // sums over the C records of the open logical file
};

// What the E records of a file state, after the whole file was read and checked.
struct DtausSummary {
  long logischeDateien = 0;
  long zahlungen = 0;
  std::uint64_t DEM = 0;  // cents
  std::uint64_t EUR = 0;  // cents
};
DtausSummary scanDtausFile(const std::filesystem::path& file, const std::string& displayName = {});

// A chosen file that is not a DTAUS file at all: the lines of the message that says so.
class DtausFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The checks of a chosen file before it is read record by record: a regular file that
// begins with an A record and, without the line breaks between its records, holds whole
// 128-byte blocks. Refuses with the message lines the import shows.
void checkDtausFile(const std::filesystem::path& file);

}  // namespace fd::dtaus
