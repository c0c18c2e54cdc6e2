/*
 * Reads today's local date, formats a Datum as fixed-width digit strings, compares days and maps
 * two-digit years to a century.
 */
#include "Fremddatei/store/Datum.h"

#include <cstdio>
#include <ctime>
#include <tuple>

namespace fd::store {

Datum Datum::heute() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Datum{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

std::string Datum::ddmmyy() const {
  char text[16];
  // Each field is cut to its last digits, so 3 December 2026 prints as 031226.
  std::snprintf(text, sizeof text, "%02d%02d%02d", tag % 100, monat % 100, jahr % 100);
  return text;
}

std::string Datum::ddmmyyyy() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%04d", tag % 100, monat % 100, jahr % 10000);
  return text;
}

std::string Datum::iso() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", jahr % 10000, monat % 100, tag % 100);
  return text;
}

// 24 gives 2024, 25 gives 1925.
int fullYear(int twoDigitYear) { return twoDigitYear + (twoDigitYear < 25 ? 2000 : 1900); }

bool Datum::nach(const Datum& other) const {
  // Compares year first, then month, then day.
  return std::tie(jahr, monat, tag) > std::tie(other.jahr, other.monat, other.tag);
}

}  // namespace fd::store
