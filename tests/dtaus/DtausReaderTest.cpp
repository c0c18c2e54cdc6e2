// Reading DTAUS files: preparation, the records of several logical files, the purpose lines
// of the extension parts, and the refusal of damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Fremddatei/dtaus/DtausReader.h"
#include "tests/dtaus/DtausFixtures.h"

namespace fd::dtaus {
namespace {

using test::Posten;

// Each test writes its files into a fresh temporary folder.
class DtausReaderTest : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    auto path = folder.path() / name;
    test::writeFile(path, bytes);
    return path;
  }
  // Every C record of a prepared file.
  std::vector<Zahlung> payments(const std::filesystem::path& file) {
    // Reads the file record by record until Ende and keeps the payment of each C record.
    DtausReader reader(file);
    std::vector<Zahlung> result;
    for (auto s = reader.next(); s != DtausReader::Satz::Ende; s = reader.next())
      if (s == DtausReader::Satz::C) result.push_back(reader.zahlung());
    return result;
  }
  test::TempDataFolder folder;
};

TEST_F(DtausReaderTest, TwoLogicalFilesAreSummedFromTheirERecords) {
  Posten a;
  a.eur = 1000;
  Posten b;
  b.eur = 5;
  b.konto = "0000012";
  // The first logical file has two payments, the second has one under ordering account 987654 at
  // 60020030: 1000 + 5 + 1000 = 2005 cents.
  auto file = write("zwei.dta", test::logicalFile({a, b}) + test::logicalFile({a}, true, "60020030", "987654"));
  DtausSummary s = scanDtausFile(file);
  EXPECT_EQ(s.logischeDateien, 2);
  EXPECT_EQ(s.zahlungen, 3);
  EXPECT_EQ(s.EUR, 2005u);
  EXPECT_EQ(s.DEM, 0u);

  // next returns the records in file order: A, C, C, E, A, C, E, then Ende. The reader's accessors
  // describe the record last returned.
  DtausReader reader(file);
  ASSERT_EQ(reader.next(), DtausReader::Satz::A);
  EXPECT_EQ(reader.auftraggeber().BLZ, "10020030");
  EXPECT_EQ(reader.auftraggeber().KontoNr, "1234567");
  EXPECT_TRUE(reader.auftraggeber().euroKennzeichen);
  ASSERT_EQ(reader.next(), DtausReader::Satz::C);
  ASSERT_EQ(reader.next(), DtausReader::Satz::C);
  EXPECT_EQ(reader.zahlung().KontoNr, "12");  // leading zeros removed
  ASSERT_EQ(reader.next(), DtausReader::Satz::E);
  ASSERT_EQ(reader.next(), DtausReader::Satz::A);
  EXPECT_EQ(reader.auftraggeber().KontoNr, "987654");
  ASSERT_EQ(reader.next(), DtausReader::Satz::C);
  ASSERT_EQ(reader.next(), DtausReader::Satz::E);
  EXPECT_EQ(reader.next(), DtausReader::Satz::Ende);
}

// A line break after every block is passed over whatever the file's length comes to: 64
// blocks with CR LF make 65 × 128 bytes, which once passed for a file without breaks.
TEST_F(DtausReaderTest, LineBreaksBetweenRecordsArePassedOverWhateverTheLength) {
  for (std::size_t payments : {30u, 31u, 32u}) {  // with A and E: 62, 64 and 66 blocks
    // The empty break gives the file without breaks as a baseline.
    for (const std::string lineBreak : {"\r\n", "\n", ""}) {
      SCOPED_TRACE(std::to_string(payments) + " payments, line break of " + std::to_string(lineBreak.size()) +
                   " bytes");
      std::vector<Posten> posten(payments);
      for (auto& p : posten) p.eur = 100;
      const std::string clean = test::logicalFile(posten);
      std::string withBreaks;
      // A break follows every block, the last one included.
      for (std::size_t i = 0; i < clean.size(); i += 128) withBreaks += clean.substr(i, 128) + lineBreak;
      auto source = write("umbruch.txt", withBreaks);
      EXPECT_NO_THROW(checkDtausFile(source));
      DtausSummary s = scanDtausFile(source);
      EXPECT_EQ(s.zahlungen, static_cast<long>(payments));
      EXPECT_EQ(s.EUR, 100u * payments);
    }
  }
}

TEST_F(DtausReaderTest, OffsetsInMessagesCountTheFileAsItIs) {
  Posten p;
  p.eur = 100;
  std::string clean = test::logicalFile({p, p});
  // The second C record starts at 128 + 256; its byte 50 lies in the DEM amount field at position
  // 51.
  clean[128 + 256 + 50] = 'X';  // amount field of the second C record
  std::string withBreaks = clean.substr(0, 128) + "\r\n" + clean.substr(128, 256) + "\r\n" + clean.substr(384, 256) +
                           "\r\n" + clean.substr(640) + "\r\n";
  auto source = write("kaputt.txt", withBreaks);
  try {
    scanDtausFile(source);
    FAIL() << "a letter in an amount accepted";
  } catch (const DtausFormatError& e) {
    // The error names the start of that record as counted in the file with its breaks: 128 + 2 +
    // 256 + 2 = 388, not 384.
    EXPECT_EQ(e.offset(), 128u + 2 + 256 + 2);
  }
}

TEST_F(DtausReaderTest, TheCheckRefusesAFileWithoutARecordOrWithABadLength) {
  // An A record and one more byte make 129 bytes.
  auto odd = write("129.dta", test::aSatz("10020030", "1", "X", true) + "X");
  try {
    checkDtausFile(odd);
    FAIL() << "129 bytes accepted";
  } catch (const DtausFileRefused& e) {
    EXPECT_NE(std::string(e.what()).find("Fehler: Dateilänge (129 byte) falsch; muß durch 128 teilbar sein."),
              std::string::npos);
    EXPECT_NE(std::string(e.what()).find("129.dta"), std::string::npos);
  }
  // One block of X has a length that passes, but holds no A record.
  auto noA = write("keinA.dta", std::string(128, 'X'));
  try {
    checkDtausFile(noA);
    FAIL() << "file without A record accepted";
  } catch (const DtausFileRefused& e) {
    EXPECT_EQ(std::string(e.what()), "Keine, oder falsche DTAUS-Datei: " + noA.string() +
                                         "\nFehler: A-Satz fehlt.\nimportieren wird abgebrochen.");
  }
}

// Keys the payment store has no order kind for, and keys of the other kind than the A
// record announces, are refused with the record's offset.
TEST_F(DtausReaderTest, TextKeysMustBeKnownAndOfTheFilesKind) {
  struct Case {
    const char* key;
    const char* mark;
    const char* message;  // empty: accepted
  };
  // Keys 51000 and 54000 pass in a GK file and 05000 in an LK file. A blank or unknown key is
  // refused, and so is a key of the other kind than the mark.
  for (const Case& c : {Case{"51000", "GK", ""}, Case{"05000", "LK", ""}, Case{"54000", "GK", ""},
                        Case{"  000", "GK", "Der Textschlüssel \"  \" ist keiner"},
                        Case{"99000", "GK", "Der Textschlüssel \"99\" ist keiner"},
                        Case{"05000", "GK", "ist eine Lastschrift, der A-Satz kennzeichnet die Datei mit GK"},
                        Case{"51000", "LK", "ist eine Überweisung, der A-Satz kennzeichnet die Datei mit LK"}}) {
    SCOPED_TRACE(std::string(c.key) + " in " + c.mark);
    Posten p;
    p.key = c.key;
    p.eur = 100;
    std::string file = test::logicalFile({p});
    // Position 6 of the A record (offset 5) is overwritten with the case's mark.
    file.replace(5, 2, c.mark);
    auto source = write("schluessel.dta", file);
    try {
      scanDtausFile(source);
      // Reaching here means the file was accepted, which only the cases with an empty message may
      // be.
      EXPECT_STREQ(c.message, "");
    } catch (const DtausFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(*c.message, '\0') << e.what();
      // The refusal points at the C record, which starts after the 128-byte A record.
      EXPECT_EQ(e.offset(), 128u);
    }
  }
}

TEST_F(DtausReaderTest, ControlCharactersOfAFileAreShownEscaped) {
  // ESC and DEL become \x escapes in upper-case hex. The byte 0xE4 is instead converted to its
  // two-byte UTF-8 form, not escaped.
  EXPECT_EQ(printableText("A\x1b[2JB\x7f\xe4"), "A\\x1B[2JB\\x7F\xc3\xa4");
}

TEST_F(DtausReaderTest, AFifoOrAFolderIsRefusedBeforeItIsOpened) {
  const auto fifo = folder.path() / "pipe.dta";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path : {fifo, folder.path()}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(checkDtausFile(path), DtausFileRefused);
    // The braces construct a DtausReader directly; its constructor refuses the path just as
    // checkDtausFile does.
    EXPECT_THROW(DtausReader{path}, DtausFileRefused);
  }
}

TEST_F(DtausReaderTest, ExtensionPartsGiveThePurposeLinesOfTheFirstThirteenSlots) {
  Posten none;
  none.eur = 1;
  Posten full;
  // The full payment gets fifteen parts: one of type 01, thirteen of type 02 numbered 2 to 14, and
  // one of type 03.
  full.eur = 2;
  full.ext.push_back(test::ext("01", "KOELN"));
  for (int i = 2; i <= 14; ++i) full.ext.push_back(test::ext("02", "ZWECK " + std::to_string(i)));
  full.ext.push_back(test::ext("03", "ZWEITER NAME"));
  ASSERT_EQ(full.ext.size(), 15u);
  auto file = write("erw.dta", test::logicalFile({none, full}));
  auto read = payments(file);
  ASSERT_EQ(read.size(), 2u);

  EXPECT_EQ(read[0].erweiterungen.size(), 0u);
  // raw holds the C record's bytes: two blocks with no extension, six with fifteen parts.
  EXPECT_EQ(read[0].raw.size(), 256u);
  // Without extension parts, the only purpose line is the C record's own.
  EXPECT_EQ(read[0].verwendungszwecke().size(), 1u);

  EXPECT_EQ(read[1].raw.size(), 768u);
  ASSERT_EQ(read[1].erweiterungen.size(), 15u);
  EXPECT_EQ(read[1].erweiterungen[14].typ, "03");
  auto lines = read[1].verwendungszwecke();
  // slot 1 is the place; slots 2-13 give twelve "02" lines; slots 14 and 15 are not read
  ASSERT_EQ(lines.size(), 13u);
  // lines[0] is the C record's own purpose field, not an extension part.
  EXPECT_EQ(lines[0].substr(0, 10), "RECHNUNG 1");
  EXPECT_EQ(lines[1].substr(0, 7), "ZWECK 2");
  EXPECT_EQ(lines[12].substr(0, 8), "ZWECK 13");
}

TEST_F(DtausReaderTest, TextKeyIsReadFromItsFirstFourDigitsAndAZero) {
  Posten p;
  p.eur = 1;
  p.key = "51123";
  Posten vwl;
  vwl.eur = 1;
  vwl.key = "54006";
  auto read = payments(write("key.dta", test::logicalFile({p, vwl})));
  // As a worked case, 51123 is read as 5112 and a 0, giving 51120; 54006 gives 54000.
  EXPECT_EQ(read[0].Textschluessel, "51120");
  EXPECT_EQ(read[1].Textschluessel, "54000");
}

// Damaged files: each refusal names the file and the offset of the record at fault.
struct Damage {
  // Each damaged variant has a builder for its bytes, the offset the refusal must name and a piece
  // of its detail text.
  const char* name;
  std::function<std::string()> build;
  std::uint64_t offset;
  const char* detail;
};

TEST_F(DtausReaderTest, DamagedFilesAreRefusedWithTheRecordOffset) {
  Posten p;
  p.eur = 100;
  // The good file has A at 0, two C records of 256 bytes at 128 and 384, and E at 640: 768 bytes
  // in all.
  const std::string good = test::logicalFile({p, p});
  std::vector<Damage> cases = {
      {"missing E record", [&] { return good.substr(0, good.size() - 128); }, 640, "E-Satz fehlt"},
      {"cut after block 1 of a C record", [&] { return good.substr(0, 128 + 128); }, 128,
       "endet nach seinem ersten Teil"},
      {"extension blocks past the end",
       [&] {
         // Offset 128 + 57 is position 58 of the second block, the count of extension parts.
         std::string c = test::cSatz(p);
         c.replace(128 + 57, 2, "07");  // 7 parts need 4 blocks
         // The file ends after this C record's two blocks, so the two further blocks for parts 3
         // to 7 are missing.
         return test::aSatz("10020030", "1", "X", true) + c;
       },
       128, "Teile zu 128 Byte"},
      {"more than 15 extension parts",
       [&] {
         std::string c = test::cSatz(p);
         c.replace(128 + 57, 2, "16");
         // Four blank blocks after the C record give room for the parts, so only the count of 16
         // is at fault.
         return test::aSatz("10020030", "1", "X", true) + c + std::string(4 * 128, ' ');
       },
       128, "höchstens 15"},
      {"letters in the amount",
       [&] {
         std::string f = good;
         // Offset 128 + 79 is position 80 of the first C record, its EUR amount field.
         f.replace(128 + 79, 3, "1X0");
         return f;
       },
       128, "\"Betrag (EUR)\" enthält andere Zeichen als Ziffern"},
      {"letters in the E record count",
       [&] {
         std::string f = good;
         // Offset 640 + 10 is position 11 of the E record, its seven-digit count of C records.
         f.replace(640 + 10, 7, "00000A2");
         return f;
       },
       640, "\"Anzahl der C-Sätze\""},
      {"count does not match", [&] { return test::logicalFile({p}).substr(0, 384) + test::eSatz(2, 0, 532013000, 37040044, 100); },
       384, "Kontrollsumme falsch: \"Anzahl der C-Sätze\" im E-Satz ist 2, die C-Sätze ergeben 1"},
      {"amount sum does not match",
       [&] { return test::logicalFile({p}).substr(0, 384) + test::eSatz(1, 0, 532013000, 37040044, 99); }, 384,
       "\"Summe der EUR-Beträge\""},
      {"A record of the next file before the E record",
       [&] { return good.substr(0, good.size() - 128) + test::logicalFile({p}); }, 640, "E-Satz fehlt vor dem nächsten A-Satz"},
      {"garbage after the E record", [&] { return good + std::string(128, 'Z'); }, 768, "Nach dem E-Satz folgt kein A-Satz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = write("kaputt.dta", c.build());
    try {
      // The second argument is the name the refusal shows before "Satz ab Byte".
      scanDtausFile(file, "kaputt.dta");
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the next case.
      ADD_FAILURE() << "accepted";
    } catch (const DtausFormatError& e) {
      EXPECT_EQ(e.offset(), c.offset);
      EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
      EXPECT_NE(std::string(e.what()).find("kaputt.dta, Satz ab Byte " + std::to_string(c.offset)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace fd::dtaus
