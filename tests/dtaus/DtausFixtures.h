#pragma once
// DTAUS files built byte by byte for the tests (positions written out here, independent of
// the module's layout table), a bank directory with a few banks, and a screen port whose
// recipient editor answers from a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/session/RunState.h"
#include "tests/support/ScriptedRecipientEditor.h"
#include "tests/support/TestSupport.h"

namespace fd::test {

// A number zero-padded to width.
std::string num(unsigned long long value, int width);

// A 128-byte block of blanks with texts placed at 1-based positions.
std::string block(const std::vector<std::pair<int, std::string>>& fields);

struct Posten {
  std::string blz = "37040044";
  std::string konto = "532013000";
  std::string name = "MUSTERMANN";
  std::string vwz1 = "RECHNUNG 1";
  std::string key = "51000";  // five characters: 2 key, 3 extension
  unsigned long long dem = 0;  // cents
  unsigned long long eur = 0;  // cents
  std::vector<std::string> ext;  // extension parts, 29 characters each ("02" + text)
};

std::string aSatz(const std::string& blz, const std::string& konto, const std::string& name, bool euro);
std::string cSatz(const Posten& p);
std::string eSatz(unsigned long long count, unsigned long long dem, unsigned long long kontoSum,
                  unsigned long long blzSum, unsigned long long eur);
// An A record, the C records and an E record with matching control sums. The A record
// marks the file "LK" when every payment is a direct debit, else "GK".
std::string logicalFile(const std::vector<Posten>& posten, bool euroMark = true,
                        const std::string& agBlz = "10020030", const std::string& agKonto = "1234567",
                        const std::string& agName = "FIRMA AUFTRAGGEBER");
// An extension part: type and text padded to 27.
std::string ext(const std::string& type, const std::string& text);

// Banks the directory knows: 37040044 (method 00), 10020030, 60020030 ("BW BANK ...").
void addBanks(const TempDataFolder& data);
void addBank(const TempDataFolder& data, long blz, const std::string& name, int pz);

// An account number of bank method 00 with a correct and one with a wrong check digit.
std::string validKonto00();
std::string invalidKonto00();

// The fixtures' ordering account (1234567 at 10020030), set up for HBCI; returns its Auf_Nr.
long addHbciOrderingAccount(const TempDataFolder& data, const std::string& bezeichnung = "Girokonto");

// Marks every ordering account for HBCI so that the channel choice succeeds.
void enableHbciForAll(const TempDataFolder& data);

// Messages and the recipient editor of an import, both scripted.
class EditorUi : public ScriptedUi, public ScriptedRecipientEditor {
 public:
  importing::ImportPorts ports() { return {*this, *this}; }
};

}  // namespace fd::test
