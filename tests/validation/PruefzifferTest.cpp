// The check-digit engine: published test accounts of the Bundesbank where our method is the
// published one, the special rules of each method, and the engine's handling of its input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Fremddatei/validation/Pruefziffer.h"

namespace fd::validation {
namespace {

// One check-digit case: method code, account text, expected verdict and a reason shown on failure.
// blz defaults to empty because only some methods, 52 and 53 in these lists, use the bank code.
struct Fall {
  short methode;
  const char* konto;
  bool gueltig;
  const char* warum;
  const char* blz = "";
};

// Runs each case through PruefzifferPruefen. SCOPED_TRACE labels any failure with method, account
// and reason, so the failing entry in a long list can be found.
void pruefeFaelle(const std::vector<Fall>& faelle) {
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << "Methode " << f.methode << ", Konto " << f.konto << ": "
                                    << f.warum);
    // The result is a difference and not a flag: 0 means valid and any other value invalid,
    // whatever its sign.
    const short differenz = PruefzifferPruefen(f.methode, f.konto, f.blz);
    if (f.gueltig) {
      EXPECT_EQ(differenz, 0);
    } else {
      EXPECT_NE(differenz, 0);
    }
  }
}

// Methods 00 to 59. The cases include published valid accounts, the same accounts with one digit
// changed, and the rules each method adds. Examples are number ranges or lengths that skip the
// check (08 below 60000, 45 with a leading 0, 59 with eight digits), remainders that decide the
// digit (02 against 06), and shifted or transformed positions (17, 24, 26, 27). For 52 and 53 the
// same account must fail under another bank code, a seven-digit bank code, or an extra leading
// digit.
TEST(PruefzifferMethoden00bis59, PublizierteTestkontenUndSonderregeln) {
  pruefeFaelle({
      {0, "9290701", true, "Bundesbank-Testkonto"},
      {0, "539290858", true, "Bundesbank-Testkonto"},
      {0, "1501824", true, "Bundesbank-Testkonto"},
      {0, "1501832", true, "Bundesbank-Testkonto"},
      {0, "9290702", false, "Prüfziffer verändert"},
      {2, "60", false, "Rest 1 macht die Nummer unbrauchbar, welche Prüfziffer auch steht"},
      {2, "61", false, "Rest 1 macht die Nummer unbrauchbar, welche Prüfziffer auch steht"},
      {6, "60", true, "Rest 1 ergibt die Prüfziffer 0"},
      {6, "61", false, "Rest 1 erlaubt nur die Prüfziffer 0"},
      {8, "59999", true, "unter 60000 ohne Prüfung"},
      {8, "60000", false, "ab 60000 wie Methode 00"},
      {10, "12345008", true, "Bundesbank-Testkonto"},
      {10, "87654008", true, "Bundesbank-Testkonto"},
      {10, "87654009", false, "Prüfziffer verändert"},
      {13, "77397250", true, "erste Variante falsch, zweite (ohne Unterkonto) richtig"},
      {16, "9488395911", true, "Rest 1 und gleiche letzte Ziffern"},
      {16, "9488395910", false, "Rest 1 und verschiedene letzte Ziffern"},
      {17, "0446786040", true, "Bundesbank-Testkonto, Prüfziffer an Stelle 3"},
      {17, "0446786140", false, "Prüfziffer verändert"},
      {24, "138301", true, "Bundesbank-Testkonto"},
      {24, "1306118605", true, "Bundesbank-Testkonto"},
      {24, "3307118608", true, "Bundesbank-Testkonto, führende 3 zählt als 0"},
      {24, "9307118603", true, "Bundesbank-Testkonto, führende 9 löscht drei Stellen"},
      {24, "9307118604", false, "Prüfziffer verändert"},
      {26, "98125183", true, "beginnt mit 00: um zwei Stellen verschoben geprüft"},
      {27, "7462725203", true, "ab 1000000000 über die Transformationstabelle"},
      {0, "7462725203", false, "dieselbe Nummer nach Methode 00 falsch"},
      {35, "0000108443", true, "Bundesbank-Testkonto"},
      {35, "0000107451", true, "Bundesbank-Testkonto"},
      {35, "0000102921", true, "Bundesbank-Testkonto"},
      {35, "0000102349", true, "Bundesbank-Testkonto"},
      {35, "0000101709", true, "Bundesbank-Testkonto"},
      {35, "0000101599", true, "Bundesbank-Testkonto: Rest 10 mit gleichen letzten Ziffern"},
      {35, "0000108441", false, "Prüfziffer verändert"},
      {35, "0000101598", false, "Rest 10 mit verschiedenen letzten Ziffern"},
      {45, "0123456789", true, "führende 0: ohne Prüfung"},
      {52, "43001500", true, "Bundesbank-Beispiel, Altnummer 1172-43-1500", "13051172"},
      {52, "48726458", true, "Bundesbank-Testkonto", "13051172"},
      {52, "43001501", false, "Ziffer nach der Prüfziffer verändert", "13051172"},
      {52, "43001500", false, "andere Bankleitzahl", "13051173"},
      {52, "43001500", false, "Bankleitzahl nicht achtstellig", "1305117"},
      {52, "143001500", false, "mehr als acht Stellen", "13051172"},
      {53, "382432256", true, "Bundesbank-Beispiel, Altnummer 2082-32-432256", "16052072"},
      {53, "382432257", false, "Ziffer nach der Prüfziffer verändert", "16052072"},
      {53, "1382432256", false, "mehr als neun Stellen", "16052072"},
      {56, "0290545005", true, "Bundesbank-Testkonto"},
      {56, "9718304037", true, "Bundesbank-Testkonto, beginnt mit 9"},
      {56, "0290545006", false, "Prüfziffer verändert"},
      {59, "12345678", true, "acht Stellen: ohne Prüfung"},
      {59, "539290858", true, "neun Stellen: wie Methode 00"},
      {59, "539290859", false, "neun Stellen: wie Methode 00"},
  });
}

// Methods 60 to 98, in the same pattern. Unchecked ranges appear as plain numbers: 68 between
// 400000000 and 499999999, 69 from 9300000000 to 9399999999, 95 from 396000000 to 499999999.
// Several methods have a second variant tried when the first fails (68, 69, 86). Some lengths
// decide on their own: 75 rejects eight digits and accepts ten without a check, 78 accepts eight
// without a check.
TEST(PruefzifferMethoden60bis98, PublizierteTestkontenUndSonderregeln) {
  pruefeFaelle({
      {60, "0034567891", true, "Stellen 9 und 10 zählen nicht"},
      {60, "9934567891", true, "Stellen 9 und 10 zählen nicht"},
      {60, "9934567890", false, "Prüfziffer verändert"},
      {61, "2063099200", true, "Bundesbank-Testkonto"},
      {61, "0260760481", true, "Bundesbank-Testkonto mit Artziffer 8"},
      {61, "0260760482", false, "Unterkonto gehört bei Artziffer 8 zur Prüfung"},
      {63, "123456600", true, "Bundesbank-Testkonto"},
      {63, "1234566", true, "Bundesbank-Testkonto ohne Unterkonto"},
      {63, "1123456600", false, "erste Ziffer nicht 0"},
      {64, "1206473010", true, "Bundesbank-Testkonto"},
      {64, "5016511020", true, "Bundesbank-Testkonto"},
      {64, "5016521020", false, "Prüfziffer verändert"},
      {65, "1234567400", true, "Bundesbank-Testkonto"},
      {65, "1234567590", true, "Bundesbank-Testkonto mit Kontoart 9"},
      {66, "9332071", true, "Summe durch 11 teilbar: Prüfziffer 1"},
      {66, "9332070", false, "Summe durch 11 teilbar: Prüfziffer 1"},
      {68, "8889654328", true, "Bundesbank-Testkonto, zehnstellig"},
      {68, "987654324", true, "Bundesbank-Testkonto, zweite Variante"},
      {68, "987654328", true, "Bundesbank-Testkonto"},
      {68, "8889654329", false, "Prüfziffer verändert"},
      {68, "450000000", true, "400000000 bis 499999999 ohne Prüfung"},
      {69, "9721134869", true, "Bundesbank-Testkonto, nur Variante 2"},
      {69, "1234567900", true, "Bundesbank-Testkonto"},
      {69, "1234567006", true, "Bundesbank-Testkonto"},
      {69, "9350000000", true, "9300000000 bis 9399999999 ohne Prüfung"},
      // The half-decade variant applies to numbers of any length here, so the published
      // wrong accounts 1011, 26265 and 6160000024 (not six digits long) pass.
      {74, "1016", true, "Bundesbank-Testkonto"},
      {74, "26260", true, "Bundesbank-Testkonto"},
      {74, "242243", true, "Bundesbank-Testkonto, Halbdekade"},
      {74, "242248", true, "Bundesbank-Testkonto"},
      {74, "18002113", true, "Bundesbank-Testkonto"},
      {74, "1821200043", true, "Bundesbank-Testkonto"},
      {74, "18002118", false, "Bundesbank-Testkonto (falsch)"},
      {75, "12345678", false, "acht Stellen werden nicht vergeben"},
      {75, "1234567890", true, "zehn Stellen: ohne Prüfung"},
      {76, "406916965", false, "Rest 10 ist keine Prüfziffer"},
      {77, "10338", true, "Bundesbank-Testkonto"},
      {77, "13844", true, "Bundesbank-Testkonto"},
      {77, "65354", true, "Bundesbank-Testkonto"},
      {77, "69258", true, "Bundesbank-Testkonto"},
      {77, "0000000000", true, "Summe 0"},
      {77, "10339", false, "letzte Ziffer verändert"},
      {78, "7581499", true, "Bundesbank-Testkonto"},
      {78, "9999999981", true, "Bundesbank-Testkonto"},
      {78, "12345678", true, "acht Stellen: ohne Prüfung"},
      {79, "3230012688", true, "Bundesbank-Testkonto"},
      {79, "4230028872", true, "Bundesbank-Testkonto"},
      {79, "5440001898", true, "Bundesbank-Testkonto"},
      {79, "6330001063", true, "Bundesbank-Testkonto"},
      {79, "7000149349", true, "Bundesbank-Testkonto"},
      {79, "8000003577", true, "Bundesbank-Testkonto"},
      {79, "1550167850", true, "Bundesbank-Testkonto, Prüfziffer an Stelle 2"},
      {79, "9011200140", true, "Bundesbank-Testkonto, Prüfziffer an Stelle 2"},
      {79, "0230012688", false, "führende 0"},
      {81, "646440", true, "Bundesbank-Testkonto"},
      {81, "1359100", true, "Bundesbank-Testkonto"},
      {82, "123897", true, "Bundesbank-Testkonto"},
      {82, "3199500501", true, "Bundesbank-Testkonto, 99 an Stelle 3-4: Regel T10"},
      {86, "340968", true, "Bundesbank-Testkonto"},
      {86, "1001171", true, "Bundesbank-Testkonto"},
      {86, "1009588", true, "Bundesbank-Testkonto"},
      {86, "123897", true, "Bundesbank-Testkonto, zweite Variante"},
      {86, "340960", true, "Bundesbank-Testkonto, zweite Variante"},
      {89, "1098506", true, "Bundesbank-Testkonto, siebenstellig"},
      {89, "32028008", true, "Bundesbank-Testkonto, Bereich mit Regel T10"},
      {89, "218433000", true, "Bundesbank-Testkonto, Bereich mit Regel T10"},
      {94, "6782533003", true, "Bundesbank-Testkonto"},
      {94, "6782533004", false, "Prüfziffer verändert"},
      {95, "0068007003", true, "Bundesbank-Testkonto"},
      {95, "0847321750", true, "Bundesbank-Testkonto"},
      {95, "6450060494", true, "Bundesbank-Testkonto"},
      {95, "6454000003", true, "Bundesbank-Testkonto"},
      {95, "450000000", true, "396000000 bis 499999999 ohne Prüfung"},
      {96, "0000254100", true, "Bundesbank-Testkonto"},
      {96, "9421000009", true, "Bundesbank-Testkonto"},
      {96, "0000000208", true, "Bundesbank-Testkonto"},
      {96, "0101115152", true, "Bundesbank-Testkonto"},
      {96, "0301204301", true, "Bundesbank-Testkonto"},
      {97, "24010019", true, "Bundesbank-Testkonto"},
      {97, "13580160", true, "führende neun Stellen durch 11 teilbar: Prüfziffer 0"},
      {97, "13580161", false, "führende neun Stellen durch 11 teilbar: Prüfziffer 0"},
      {98, "9619439213", true, "Bundesbank-Testkonto"},
      {98, "3009800016", true, "Bundesbank-Testkonto"},
      {98, "9619509976", true, "Bundesbank-Testkonto"},
      {98, "5989800173", true, "Bundesbank-Testkonto"},
      {98, "9619319999", true, "Bundesbank-Testkonto"},
      {98, "6719430018", true, "Bundesbank-Testkonto"},
  });
}

// The expected values are computed digit minus found digit. Method 0 on "9290702" computes 1
// against a found 2, giving -1. Method 8 on "60000" computes 4 against 0, giving 4. A number made
// unusable by method 2 always gives 1.
TEST(PruefzifferEngine, ErgebnisIstBerechnetePrueffzifferMinusGefundene) {
  EXPECT_EQ(PruefzifferPruefen(0, "9290702", ""), 1 - 2);
  EXPECT_EQ(PruefzifferPruefen(8, "60000", ""), 4 - 0);
  EXPECT_EQ(PruefzifferPruefen(2, "61", ""), 1);  // unbrauchbar: immer 1
}

// For every code from 0 to 99, a short number must give the same result as its zero-padded
// ten-digit form, and surrounding spaces must not matter. The bank code is passed so that methods
// using it also take part.
TEST(PruefzifferEngine, KurzeNummernWieMitFuehrendenNullen) {
  for (short methode = 0; methode <= 99; ++methode) {
    SCOPED_TRACE(methode);
    const short erwartet = PruefzifferPruefen(methode, "0000012345", "13051172");
    EXPECT_EQ(PruefzifferPruefen(methode, "12345", "13051172"), erwartet);
    EXPECT_EQ(PruefzifferPruefen(methode, " 12345 ", "13051172"), erwartet);
  }
}

// Account "0" passes every listed method.
TEST(PruefzifferEngine, KontonummerNull) {
  for (short methode : {0, 1, 2, 6, 10, 16, 20, 94}) {
    EXPECT_EQ(PruefzifferPruefen(methode, "0", ""), 0) << methode;
  }
}

// Codes with no procedure accept any account. This includes codes outside 0 to 99 and both ends of
// the short range, so they never reject.
TEST(PruefzifferEngine, CodesOhneVerfahrenPruefenNicht) {
  for (short methode : {9, 49, 51, 54, 57, 83, 90, 91, 93, 99, 100, 255, -1, -32768, 32767}) {
    EXPECT_EQ(PruefzifferPruefen(methode, "1234567890", ""), 0) << methode;
    EXPECT_EQ(PruefzifferPruefen(methode, "1", ""), 0) << methode;
  }
}

// Text that is not an account gives 1 under every method, even 9 and 99, which check nothing. The
// form is judged before the method. The last entry is also too large for a 64-bit integer.
TEST(PruefzifferEngine, TextDerKeineKontonummerIstNieGueltig) {
  for (short methode : {0, 9, 52, 87, 99}) {
    SCOPED_TRACE(methode);
    for (const char* text : {"", "   ", "12a45", "-12345", "12 345", "1.5", "12345678901",
                             "99999999999999999999"}) {
      EXPECT_EQ(PruefzifferPruefen(methode, text, "13051172"), 1) << '"' << text << '"';
    }
  }
  // Leading zeros beyond ten places are still the same number.
  EXPECT_EQ(PruefzifferPruefen(0, "00000009290701", ""), 0);
}

// Random text, digits and bytes through every code: runs under the sanitizers in the debug
// build, so any out-of-range access or overflow fails here.
TEST(PruefzifferEngine, BeliebigeEingabeOhneAbsturz) {
  // The fixed seed makes every run draw the same inputs.
  std::mt19937 zufall(4711);
  // The digits appear twice so they are drawn more often than the space, x, tab, minus and the
  // non-ASCII byte 0xff.
  const std::string zeichen = "0123456789 0123456789x\t-\xff";
  for (int runde = 0; runde < 3000; ++runde) {
    // Account lengths run from 0 to 14 and bank-code lengths from 0 to 9. This covers empty,
    // over-ten-digit and non-eight-digit inputs.
    std::string konto(zufall() % 15, '0');
    for (char& c : konto) c = zeichen[zufall() % zeichen.size()];
    std::string blz(zufall() % 10, '0');
    for (char& c : blz) c = zeichen[zufall() % zeichen.size()];
    // The codes run from -1 to 100 to include one invalid code at each end. The result is
    // discarded, since only the absence of a crash is tested.
    for (short methode = -1; methode <= 100; ++methode) {
      (void)PruefzifferPruefen(methode, konto, blz);
    }
  }
}

// checkKontoInput gives a reason text for each form error. It counts characters, so "00012345678"
// is rejected for eleven places, while PruefzifferPruefen above accepts longer zero-padded text.
TEST(KontoEingabe, FormfehlerMitGrund) {
  struct Eingabe {
    const char* text;
    const char* grund;
  };
  for (const Eingabe& e : {Eingabe{"", "Keine Kontonummer angegeben."},
                           Eingabe{"  ", "Keine Kontonummer angegeben."},
                           Eingabe{"12a4", "Die Kontonummer darf nur Ziffern enthalten."},
                           Eingabe{"12 34", "Die Kontonummer darf nur Ziffern enthalten."},
                           Eingabe{"12345678901", "Die Kontonummer hat mehr als zehn Stellen."},
                           Eingabe{"00012345678", "Die Kontonummer hat mehr als zehn Stellen."}}) {
    // Method 09 checks nothing, so only the form can reject these.
    const KontoCheck c = checkKontoInput(e.text, 9, "");
    // Any nonzero result counts as a rejection, but the reason must match exactly.
    EXPECT_NE(c.result, 0) << e.text;
    EXPECT_EQ(c.reason, e.grund) << e.text;
  }
}

TEST(KontoEingabe, PruefzifferUrteil) {
  // Surrounding spaces are trimmed before the check. A valid account gives result 0 and an empty
  // reason.
  EXPECT_EQ(checkKontoInput(" 9290701 ", 0, "").result, 0);
  EXPECT_TRUE(checkKontoInput("9290701", 0, "").reason.empty());
  const KontoCheck falsch = checkKontoInput("9290702", 0, "");
  EXPECT_NE(falsch.result, 0);
  EXPECT_EQ(falsch.reason,
            "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!");
  // The third argument reaches methods that use the bank code: method 52 accepts this account only
  // with bank code 13051172.
  EXPECT_EQ(checkKontoInput("43001500", 52, "13051172").result, 0);
}

}  // namespace
}  // namespace fd::validation
