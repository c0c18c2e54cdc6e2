// The checks of the PIN and TAN windows.
#include "Fremddatei/execution/Legitimation.h"

#include <gtest/gtest.h>

namespace fd::execution {
namespace {

// ASCII letters, digits and backspace are taken. Umlauts and ß get their own refusal, other
// characters a beep, and Enter moves on.
TEST(LegitimationTest, PinFieldKeys) {
  for (char32_t key : {U'a', U'Z', U'0', U'9', U'\b'}) EXPECT_EQ(pinKey(key), PinKey::Accept);
  for (char32_t key : {U'ä', U'Ö', U'ß', U'Ü'}) EXPECT_EQ(pinKey(key), PinKey::RefuseUmlaut);
  for (char32_t key : {U' ', U'-', U'é', U'€'}) EXPECT_EQ(pinKey(key), PinKey::RefuseBeep);
  EXPECT_EQ(pinKey(U'\r'), PinKey::NextField);
}

TEST(LegitimationTest, PinChecksInOrder) {
  struct Case {
    const char* pin;
    const char* control;
    const char* message;  // nullptr: taken
  };
  // The cases follow the check order: '1234' with a matching control entry is refused as
  // mandatory, so the length is checked before the control entry.
  const Case cases[] = {
      {"", "", "PIN 1 ist ein Pflichtfeld!"},
      {"1234", "1234", "PIN 1 ist ein Pflichtfeld!"},  // four characters are too few
      {"12345", "", "Kontrolleingabe PIN 1 ist ein Pflichtfeld!"},
      {"12345", "12346", "Kontrolleingabe der PIN 1 ist nicht mit der Ersteingabe identisch.Bitte nochmals eingeben!"},
      {"12345", "12345", nullptr},
  };
  for (const auto& c : cases) {
    auto refusal = checkPinEntry(c.pin, c.control);
    if (!c.message) {
      EXPECT_FALSE(refusal) << c.pin;
      continue;
    }
    ASSERT_TRUE(refusal) << c.pin;
    EXPECT_EQ(refusal->text, c.message);
    EXPECT_EQ(refusal->title, "PIN Eingabe...");
  }
  EXPECT_EQ(checkPinEntry("12345", "12346")->severity, Severity::Critical);
  // The optional third argument numbers the field in the message.
  EXPECT_EQ(checkPinEntry("1", "", 2)->text, "PIN 2 ist ein Pflichtfeld!");
}

// Five characters are refused as missing and six are taken; the second argument numbers the field.
TEST(LegitimationTest, TanNeedsSixCharacters) {
  EXPECT_EQ(checkTanEntry("12345")->text, "TAN 1 ist ein Pflichtfeld!");
  EXPECT_EQ(checkTanEntry("", 2)->text, "TAN 2 ist ein Pflichtfeld!");
  EXPECT_FALSE(checkTanEntry("123456"));
}

}  // namespace
}  // namespace fd::execution
