/*
 * Checks RecipientEditor, the logic of the window for correcting one import record's recipient.
 * The editor works on shared RunState, BankDirectory, ScriptedUi and ImportRecord objects. The
 * fixture imports the small bank file, opens the directory and turns checks on. editor() builds a
 * fresh editor over those same objects, so changes to state or record made before the call reach
 * the next editor. Input arrives as RecipientFields and weiter validates it, reporting through the
 * scripted UI. On success it writes fixed-width values into the result record. leaveBLZ and
 * fieldsFromRecord fill the fields from the directory and from the stored record.
 */
#include <gtest/gtest.h>

#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/RecipientEditor.h"
#include "tests/validation/BankFileFixture.h"

namespace fd::validation {
namespace {

class RecipientEditorTest : public ::testing::Test {
 protected:
  test::TempDataFolder data;
  // Records every message shown in shown and answers questions from the queued answers.
  test::ScriptedUi ui;
  RunState state;
  store::ImportRecord record;
  // Optional so it can be filled in SetUp after the import has created the tables.
  std::optional<BankDirectory> directory;

  void SetUp() override {
    test::writeFile(data.path() / "blz.txt", test::smallBankFile());
    importBankDirectory(data.config(), data.path() / "blz.txt");
    directory = BankDirectory::open(data.config());
    // Checks are on for every test unless a test turns them off.
    state.PruefungAn = true;
  }

  // Each call yields a new editor over the same state, directory, UI and record.
  RecipientEditor editor() { return RecipientEditor(state, *directory, ui, record); }

  // The fields are name, address, account, bank code and bank name. 9290701 passes method 00,
  // which the directory gives 10050000.
  static RecipientFields valid() { return {"Max Mustermann", "Berlin", "9290701", "10050000", ""}; }
};

TEST_F(RecipientEditorTest, ShowsTheIbanOfTheAccountBeingEdited) {
  struct Case {
    const char* konto;
    const char* blz;
    const char* iban;
  } cases[] = {
      {"9290701", "10050000", "DE60 1005 0000 0009 2907 01"},
      {" 9290701 ", "10050000", "DE60 1005 0000 0009 2907 01"},
      {"9290701", "1005000", ""},    // bank code not complete yet
      {"9290701", "10050001", ""},   // not in the directory
      {"", "10050000", ""},
  };
  // The account is trimmed and padded to ten digits (0009290701) before the IBAN is built. An
  // empty account, an incomplete bank code or an unknown one gives empty text.
  for (const Case& c : cases) EXPECT_EQ(editor().iban({"Max", "", c.konto, c.blz, ""}), c.iban) << c.konto << " " << c.blz;
}

TEST_F(RecipientEditorTest, ChecksInOrderKeepTheWindowOpen) {
  struct Case {
    RecipientFields fields;
    std::string message;
  } cases[] = {
      {{"   ", "", "", "", ""}, "Name ist ein Pflichtfeld!"},
      {{"Max", "", "", "10050000", ""}, "Kontonummer ist ein Pflichtfeld!"},
      {{"Max", "", "0000000000", "10050000", ""}, "Kontonummer darf nicht '0' sein"},
      {{"Max", "", "9290701", " ", ""}, "BLZ ist ein Pflichtfeld! BLZ muß 8-stellig eingegeben werden!"},
      {{"Max", "", "9290701", "1005000", ""}, "Stellenzahl falsch! BLZ muß 8-stellig eingegeben werden!"},
      {{"Max", "", "9290701", "10050001", ""}, "Falsche Bankleitzahl!"},
  };
  // One editor takes every case. Each failing weiter shows exactly one message, so validation
  // stops at the first failing field, in the order listed.
  RecipientEditor open = editor();
  for (auto& c : cases) {
    ui.shown.clear();
    EXPECT_FALSE(open.weiter(c.fields)) << c.message;
    ASSERT_EQ(ui.shown.size(), 1u) << c.message;
    EXPECT_EQ(ui.shown[0].text, c.message);
    EXPECT_EQ(ui.shown[0].title, "Speichern...");
    EXPECT_EQ(ui.shown[0].icon, Icon::Exclamation);
  }
  // After only failed attempts the verdict stays Skipped and nothing has been written to the
  // result record.
  EXPECT_EQ(open.result().verdict, EditorVerdict::Skipped);
  EXPECT_EQ(open.result().record.Name, "");
}

TEST_F(RecipientEditorTest, WeiterSavesFixedWidthFieldsWithTheDirectorysBankName) {
  RecipientFields f = valid();
  f.Anschrift = "Ein Ortsname, der viel zu lang ist";
  record.Textschluessel = "51000";
  RecipientEditor open = editor();
  // Name, Ort and Bank are padded or cut to 27 characters and KontoNr padded to 10. "Ein Ortsname,
  // der viel zu l" is the first 27 characters of the address.
  ASSERT_TRUE(open.weiter(f));
  EXPECT_TRUE(ui.shown.empty());
  const EditorResult& saved = open.result();
  EXPECT_EQ(saved.verdict, EditorVerdict::Corrected);
  EXPECT_EQ(saved.record.Name, "Max Mustermann             ");
  EXPECT_EQ(saved.record.Ort, "Ein Ortsname, der viel zu l");
  EXPECT_EQ(saved.record.KontoNr, "9290701   ");
  EXPECT_EQ(saved.record.BLZ, "10050000");
  // The bank name comes from the directory, not from the fields, and weiter also writes it back
  // into f.
  EXPECT_EQ(saved.record.Bank, "Berliner Sparkasse         ");
  EXPECT_EQ(saved.record.Textschluessel, "51000");  // the fields the editor does not show stay
  EXPECT_EQ(f.Bank, "Berliner Sparkasse");
}

TEST_F(RecipientEditorTest, WrongCheckDigitAsksWhenChecksAreOn) {
  RecipientFields f = valid();
  f.KontoNr = "9290702";

  RecipientEditor open = editor();
  // Answers are consumed in order. No keeps the window open and leaves the verdict Skipped.
  ui.answers = {Answer::No};
  EXPECT_FALSE(open.weiter(f));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].title, "Prüfziffernberechnung");
  EXPECT_EQ(ui.shown[0].text,
            "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!\n\n Trotzdem speichern?");
  EXPECT_EQ(ui.shown[0].buttons, Buttons::YesNo);
  EXPECT_EQ(ui.shown[0].defaultAnswer, Answer::No);
  EXPECT_EQ(open.result().verdict, EditorVerdict::Skipped);

  ui.answers = {Answer::Yes};
  // The same editor saves the wrong digit once the question is answered Yes.
  EXPECT_TRUE(open.weiter(f));
  EXPECT_EQ(open.result().record.KontoNr, "9290702   ");
  EXPECT_EQ(open.result().verdict, EditorVerdict::Corrected);

  // With checks off, an editor built afterwards saves a wrong digit without asking.
  state.PruefungAn = false;
  ui.shown.clear();
  f.KontoNr = "9290703";
  RecipientEditor unchecked = editor();
  EXPECT_TRUE(unchecked.weiter(f));
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(unchecked.result().record.KontoNr, "9290703   ");
}

TEST_F(RecipientEditorTest, SkipNeedsNoChecks) {
  RecipientEditor open = editor();
  RecipientFields f = valid();
  ASSERT_TRUE(open.weiter(f));  // saved, then set aside after all
  // Skipping after a successful save turns the verdict back to Skipped and shows no message.
  open.ueberspringen();
  EXPECT_EQ(open.result().verdict, EditorVerdict::Skipped);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(RecipientEditorTest, LeavingTheBankCodeShowsTheBankOrQuestionMarks) {
  RecipientFields f = valid();
  f.Bank = "alt";
  f.BLZ = "";
  editor().leaveBLZ(f);
  EXPECT_EQ(f.Bank, "alt");
  f.BLZ = "20040000";
  editor().leaveBLZ(f);
  EXPECT_EQ(f.Bank, "Commerzbank Hamburg");
  f.BLZ = "20040001";
  editor().leaveBLZ(f);
  EXPECT_EQ(f.Bank, "???");
}

TEST_F(RecipientEditorTest, OpensWithTheRecordAsItWillBeStored) {
  // The record holds Windows-1252 bytes padded as stored.
  record.Name = "M\xfcller & S\xf6hne GmbH       ";  // as read from an ANSI file
  record.Ort = "Stra\xdf" "e #5";
  record.KontoNr = "9290701   ";
  record.BLZ = "10050000";
  record.Bank = "Berliner Sparkasse         ";
  // fieldsFromRecord trims the padding and spells umlauts and ß as two letters. It turns '#' into
  // a space, which is why "Strasse  5" has two spaces.
  RecipientFields f = editor().fieldsFromRecord();
  EXPECT_EQ(f.NameEins, "Mueller & Soehne GmbH");
  EXPECT_EQ(f.Anschrift, "Strasse  5");
  EXPECT_EQ(f.KontoNr, "9290701");
  EXPECT_EQ(f.Bank, "Berliner Sparkasse");

  // With keepUmlauts set, the umlauts are kept and come back as UTF-8 text.
  state.keepUmlauts = true;
  EXPECT_EQ(editor().fieldsFromRecord().NameEins, "M\u00fcller & S\u00f6hne GmbH");
}

}  // namespace
}  // namespace fd::validation
