#pragma once
// Records of the Bundesbank's bank-code file for tests: 168 fixed-width characters each,
// texts in Windows-1252 bytes.
#include <string>

#include "tests/support/TestSupport.h"

namespace fd::test {

inline std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// One record; kurz is the short name (27), ort the city (35), method two characters.
inline std::string bankFileRecord(const std::string& blz, char merkmal, const std::string& kurz,
                                  const std::string& ort, const std::string& method = "00",
                                  const std::string& plz = "10115") {
  std::string r = blz + merkmal + padded(kurz + " lang", 58) + padded(plz, 5) + padded(ort, 35) + padded(kurz, 27) +
                  "12345" + padded("TESTDEFFXXX", 11) + method + "000001" + "U" + "0" + "00000000";
  return r;
}

// A small directory: two Sparkassen places, a cooperative bank with an unchecked method,
// a commercial bank, a lettered method code.
inline std::string smallBankFile() {
  return bankFileRecord("10050000", '1', "Berliner Sparkasse", "Berlin", "00") + "\r\n" +
         bankFileRecord("10050000", '2', "Berliner Sparkasse", "Potsdam", "00") + "\r\n" +
         bankFileRecord("10050000", '2', "Berliner Sparkasse", "Potsdam", "00") + "\r\n" +
         bankFileRecord("10090000", '1', "Berliner Volksbank", "Berlin", "09") + "\r\n" +
         bankFileRecord("20040000", '1', "Commerzbank Hamburg", "Hamburg", "13") + "\r\n" +
         bankFileRecord("60020030", '1', "BW Bank Stuttgart", "Stuttgart", "A2") + "\r\n" +
         bankFileRecord("70050000", '1', "Bayern LB M\xfcnchen", "M\xfcnchen", "01") + "\r\n";
}

}  // namespace fd::test
