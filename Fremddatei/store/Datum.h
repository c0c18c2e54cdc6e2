#pragma once
// A calendar day as the DTAUS records and the import's file names write it. Operations
// take the day as a value so that runs on a given date can be repeated.
#include <string>

namespace fd::store {

struct Datum {
  int tag = 1;
  int monat = 1;
  int jahr = 2000;

  static Datum heute();  // local date

  std::string ddmmyy() const;    // "031226"
  std::string ddmmyyyy() const;  // "03122026"
  std::string iso() const;       // "2026-12-03", as dates are stored
  bool nach(const Datum& other) const;  // strictly later
};

// The century of a two-digit year, the same for import files and for the host's SQL date
// literals: 00-24 are 2000-2024, 25-99 are 1925-1999.
int fullYear(int twoDigitYear);

// The last day on which DEM payments could be executed.
inline constexpr Datum kLetzterDemTag{31, 12, 2001};

}  // namespace fd::store
