#pragma once
// The DTAUS record layout: where every field of the A, C and E records sits. The reader
// and the writer both address fields only through the positions below, so that the two
// can never disagree about the layout.
//
// A file is a stream of 128-byte blocks. The A and E records are one block each; a C
// record is two blocks plus one block for every four extension parts beyond the second.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fd::dtaus {

inline constexpr std::size_t kBlockSize = 128;

// Every record begins with its length and type; these two mark A and E blocks.
inline constexpr std::string_view kASatzKennung = "0128A";
inline constexpr std::string_view kESatzKennung = "0128E";

// One field: the block of the record it lies in (1 for A and E records, 1 to 6 for C
// records), its first position counted from 1 within that block, its width, and whether
// it is numeric (right-aligned, zero-padded) or text (left-aligned, blank-padded).
struct Field {
  int block;
  int pos;
  int width;
  bool numeric;
  std::string_view name;  // how messages name the field
};

namespace ASatz {
inline constexpr Field Satzlaenge{1, 1, 4, true, "Satzlänge"};
inline constexpr Field Satzart{1, 5, 1, false, "Satzart"};
inline constexpr Field Kennzeichen{1, 6, 2, false, "Kennzeichen (GK/LK)"};
inline constexpr Field BLZ{1, 8, 8, true, "BLZ des Auftraggebers"};
inline constexpr Field Nullen{1, 16, 8, true, "Nullen"};
inline constexpr Field Name{1, 24, 27, false, "Name des Auftraggebers"};
inline constexpr Field Datum{1, 51, 6, true, "Erstellungsdatum"};
inline constexpr Field KontoNr{1, 61, 10, true, "Konto des Auftraggebers"};
inline constexpr Field Referenz{1, 71, 10, true, "Referenznummer"};
inline constexpr Field Ausfuehrungsdatum{1, 96, 8, false, "Ausführungsdatum"};
inline constexpr Field Waehrung{1, 128, 1, false, "Währungskennzeichen"};
}  // namespace ASatz

namespace CSatz {
inline constexpr Field Satzlaenge{1, 1, 4, true, "Satzlänge"};
inline constexpr Field Satzart{1, 5, 1, false, "Satzart"};
inline constexpr Field ErstBLZ{1, 6, 8, true, "BLZ des erstbeauftragten Instituts"};
inline constexpr Field BLZ{1, 14, 8, true, "BLZ des Empfängers"};
inline constexpr Field KontoNr{1, 22, 10, true, "Konto des Empfängers"};
inline constexpr Field Kundennummer{1, 32, 13, true, "interne Kundennummer"};
inline constexpr Field Textschluessel{1, 45, 2, true, "Textschlüssel"};
inline constexpr Field Ergaenzung{1, 47, 3, true, "Textschlüsselergänzung"};
inline constexpr Field BetragDEM{1, 51, 11, true, "Betrag (DEM)"};
inline constexpr Field AuftraggeberBLZ{1, 62, 8, true, "BLZ des Auftraggebers"};
inline constexpr Field AuftraggeberKontoNr{1, 70, 10, true, "Konto des Auftraggebers"};
inline constexpr Field BetragEUR{1, 80, 11, true, "Betrag (EUR)"};
inline constexpr Field Name{1, 94, 27, false, "Name des Empfängers"};
inline constexpr Field AuftraggeberName{2, 1, 27, false, "Name des Auftraggebers"};
inline constexpr Field VWZ1{2, 28, 27, false, "Verwendungszweck"};
inline constexpr Field Waehrung{2, 55, 1, false, "Währungskennzeichen"};
inline constexpr Field AnzahlErweiterungen{2, 58, 2, true, "Anzahl der Erweiterungsteile"};

// The reader forms the text key from positions 45-48 and a final "0" (key 51 with
// extension 123 reads back as 51120).
inline constexpr Field TextschluesselGelesen{1, 45, 4, false, "Textschlüssel"};

// The slots of extension parts 1 to 15: two in block 2, then four per block.
inline constexpr std::array<Field, 15> Erweiterungsteile = {{
    {2, 60, 29, false, "Erweiterungsteil 1"},   {2, 89, 29, false, "Erweiterungsteil 2"},
    {3, 1, 29, false, "Erweiterungsteil 3"},    {3, 30, 29, false, "Erweiterungsteil 4"},
    {3, 59, 29, false, "Erweiterungsteil 5"},   {3, 88, 29, false, "Erweiterungsteil 6"},
    {4, 1, 29, false, "Erweiterungsteil 7"},    {4, 30, 29, false, "Erweiterungsteil 8"},
    {4, 59, 29, false, "Erweiterungsteil 9"},   {4, 88, 29, false, "Erweiterungsteil 10"},
    {5, 1, 29, false, "Erweiterungsteil 11"},   {5, 30, 29, false, "Erweiterungsteil 12"},
    {5, 59, 29, false, "Erweiterungsteil 13"},  {5, 88, 29, false, "Erweiterungsteil 14"},
    {6, 1, 29, false, "Erweiterungsteil 15"},
}};
inline constexpr int kMaxErweiterungen = 15;
// The import takes purpose lines from the first 13 slots only (14 lines with VWZ1), as
// many as a stored payment can hold.
inline constexpr int kGelesenePurposeSlots = 13;

// Length field value: 187 bytes plus 29 per extension part.
constexpr int satzlaenge(int erweiterungen) { return 187 + 29 * erweiterungen; }
// Blocks a C record with n extension parts occupies.
constexpr int bloecke(int erweiterungen) { return erweiterungen <= 2 ? 2 : 2 + (erweiterungen - 2 + 3) / 4; }
}  // namespace CSatz

// The text keys (first two digits) of the payments the module stores: credit transfers,
// salaries, capital-forming payments (50 and above), direct debits and debits by order.
inline constexpr std::array<std::string_view, 5> kTextschluessel = {"51", "53", "54", "05", "04"};
// The A record's mark of a file of credit transfers and of a file of direct debits.
inline constexpr std::string_view kGutschrift = "GK";
inline constexpr std::string_view kLastschrift = "LK";
// The largest amount in cents the eleven-digit amount fields hold.
inline constexpr std::uint64_t kGroessterBetrag = 99'999'999'999;

// The parts of an extension part: its two-character type and 27 characters of text.
inline constexpr std::string_view kErweiterungName = "01";       // continuation of the name
inline constexpr std::string_view kErweiterungVerwendung = "02";  // further purpose line
inline constexpr std::string_view kErweiterungAuftraggeber = "03";  // ordering party name
inline constexpr std::size_t kErweiterungTextBreite = 27;

namespace ESatz {
inline constexpr Field Satzlaenge{1, 1, 4, true, "Satzlänge"};
inline constexpr Field Satzart{1, 5, 1, false, "Satzart"};
inline constexpr Field Anzahl{1, 11, 7, true, "Anzahl der C-Sätze"};
inline constexpr Field SummeDEM{1, 18, 13, true, "Summe der DEM-Beträge"};
inline constexpr Field SummeKontoNr{1, 31, 17, true, "Summe der Kontonummern"};
inline constexpr Field SummeBLZ{1, 48, 17, true, "Summe der Bankleitzahlen"};
inline constexpr Field SummeEUR{1, 65, 13, true, "Summe der EUR-Beträge"};
}  // namespace ESatz

// The bytes of a field within a record (a string of whole blocks). The record must be
// long enough to hold the field's block.
std::string_view fieldText(std::string_view record, const Field& field);

// A numeric field as a number. Blanks around the digits are accepted (an all-blank field is
// 0); nullopt when anything else than digits is left.
std::optional<std::uint64_t> fieldNumber(std::string_view record, const Field& field);

// Writes a text field: cut to the width, padded with blanks.
void putText(std::string& record, const Field& field, std::string_view text);
// Writes a numeric field zero-padded; throws std::out_of_range when the value does not fit.
void putNumber(std::string& record, const Field& field, std::uint64_t value);

// A record of n blank blocks.
std::string blankRecord(int blocks);

}  // namespace fd::dtaus
