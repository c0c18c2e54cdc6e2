#pragma once
// The payment file of a T-Online job for the banks that take the ZKA layouts: the marked
// payments of the job, written in the bank's character set (Windows-1252 bytes, capitals)
// with CR LF line ends, in one of two layouts chosen by the bank group.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/execution/ExecutionChannel.h"

namespace fd::execution::tonline {

// Longest line the bank's input page takes.
inline constexpr std::size_t kBtxLineLength = 840;

// A bank group's row in table gruppe (DialogePro.mdb): the layout of its job files and the
// dialogue of its pages.
struct BankGroup {
  std::string name;                               // Gruppe
  std::string ausfuehrung;                        // "ZKA" for the ZKA layouts
  int anzahlVwz = 2;                              // purpose lines the bank takes per payment
  int anzahlDatensaetze = 6;                      // payments per line of the fixed layout (7 or else 6)
  std::string loginTemplate = "&KNR_MV&#&PIN1&";  // Ueberweisungen: the log-in, "#" between sends
  std::string endokRow = "3";                     // ENDOK: row of the bank's confirmation line
};

// The five characters of the text key: its first two digits and "000", except for "54"
// (capital-forming payments), which becomes "5400" and the last digit of the year.
std::string zkaTextKey(std::string_view textschluessel, int year);

// Fixed layout: per payment its running number (3), bank code (8), account (10), name (27),
// amount in cents (11), two purpose lines (27 each), text key (5) and, with six records per
// line, six blanks; a line ends after every recordsPerLine records and after the last.
std::string zkaFixedLayout(const std::vector<JobPayment>& payments, int recordsPerLine, int year);

// Variable layout: the fields one after the other, a line ending before a field that would
// pass 840 characters and after every 20 payments; the name and the purpose lines trimmed,
// "!" after the name and after the purpose lines, "§" between purpose lines. For
// "INFORMATIK KOOPERATION" the text key is two fields (2 and 3 characters).
std::string zkaVariableLayout(const std::vector<JobPayment>& payments, const BankGroup& group, int year);

// The job file for the group: the variable layout for three or more purpose lines, the
// fixed layout otherwise (also for groups outside the ZKA standard).
std::string zkaJobFile(const std::vector<JobPayment>& payments, const BankGroup& group, int year);

// The job file's lines as the decoder types them: split at the line ends, and any line
// longer than 840 characters (a DTAUS file written without line ends) in 840-character
// pieces.
std::vector<std::string> dataLines(std::string_view fileBytes);

}  // namespace fd::execution::tonline
