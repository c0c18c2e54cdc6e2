// The check-digit engine's entry: prepares the account number once and hands it to the
// method of the bank's code in the chosen rule set's table.
#include "Fremddatei/validation/Pruefziffer.h"

#include "Fremddatei/validation/PruefzifferRechnen.h"

namespace fd::validation {
namespace {

std::string_view ohneLeerzeichen(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool istZiffer(char c) { return c >= '0' && c <= '9'; }

// Fills the digit table from the right. Fails for text that is no account number: empty,
// anything but digits, or more than ten significant digits (which the ten-place digit
// table cannot hold).
bool aufbereiten(std::string_view text, std::string_view blz, pz::Konto& k) {
  text = ohneLeerzeichen(text);
  if (text.empty()) return false;
  std::size_t erste = 0;  // first significant digit; "0" keeps its one digit
  while (erste + 1 < text.size() && text[erste] == '0') ++erste;
  const std::string_view zahl = text.substr(erste);
  if (zahl.size() > 10) return false;
  const std::size_t stellen = zahl.size();
  for (std::size_t n = 0; n < stellen; ++n) {
    const unsigned ziffer = static_cast<unsigned char>(zahl[n]) - unsigned{'0'};
    if (ziffer > 9) return false;
    k.ziffer[stellen - n] = static_cast<std::uint8_t>(ziffer);
    k.Wert = k.Wert * 10 + ziffer;
  }
  k.Stellen = static_cast<int>(stellen);
  k.text = text;
  k.blz = blz;
  return true;
}

// The rule sets as tables indexed by MethodCode::tableIndex(); an empty slot is a code
// without implementation.
pz::Methodentabelle tabelle2002() {
  pz::Methodentabelle t{};
  for (int code = 0; code <= 99; ++code)
    t[static_cast<std::size_t>(code)] = code < 60 ? pz::mPrueffziffer(code) : pz::mPrueffziffer1(code);
  return t;
}

const pz::Methodentabelle kStand2002 = tabelle2002();
const pz::Methodentabelle kAktuell = pz::methodenAktuell(kStand2002);

pz::Methode methodeFuer(MethodCode methode, Pruefzifferregeln regeln) {
  const int index = methode.tableIndex();
  if (index < 0) return nullptr;
  const pz::Methodentabelle& t = regeln == Pruefzifferregeln::Aktuell ? kAktuell : kStand2002;
  return t[static_cast<std::size_t>(index)];
}

}  // namespace

short PruefzifferPruefen(MethodCode methode, std::string_view konto, std::string_view blz,
                         Pruefzifferregeln regeln) {
  pz::Konto k;
  if (!aufbereiten(konto, blz, k)) return 1;
  const pz::Methode m = methodeFuer(methode, regeln);
  return m ? m(k) : short{0};
}

bool istUmgesetzt(MethodCode methode, Pruefzifferregeln regeln) { return methodeFuer(methode, regeln) != nullptr; }

KontoCheck checkKontoInput(std::string_view konto, MethodCode methode, std::string_view blz,
                           Pruefzifferregeln regeln) {
  const std::string_view text = ohneLeerzeichen(konto);
  if (text.empty()) return {1, true, "Keine Kontonummer angegeben."};
  for (char c : text) {
    if (!istZiffer(c)) return {1, true, "Die Kontonummer darf nur Ziffern enthalten."};
  }
  if (text.size() > 10) return {1, true, "Die Kontonummer hat mehr als zehn Stellen."};
  if (!istUmgesetzt(methode, regeln)) {
    return {0, false,
            "Die Prüfziffermethode " + methode.text() + " ist in den Prüfzifferregeln " + displayName(regeln) +
                " nicht umgesetzt."};
  }
  const short differenz = PruefzifferPruefen(methode, text, blz, regeln);
  if (differenz != 0) {
    return {differenz, true, "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!"};
  }
  return {};
}

}  // namespace fd::validation
