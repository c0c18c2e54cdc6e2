/*
 * Checks ChooseChannel against a table of cases. For each case the Auftraggeber and Zahlungen
 * tables are emptied, one account and one pending 'fremd' payment are stored for each entry, and
 * the channel returned is compared as stored text, with an empty string when none comes back.
 */
#include "Fremddatei/importing/ChannelChoice.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fd::importing {
namespace {

using store::Value;

TEST(ChooseChannel, FollowsTheAccountsAndThePreference) {
  struct Case {
    // Each account gives its HBCI and Btx flags; a preference of 'T' maps to T-Online and any
    // other letter to HBCI.
    std::vector<std::pair<bool, bool>> accounts;  // HBCI, Btx
    char preference;
    std::string channel;
  };
  // With accounts (true,true) and (true,false) only HBCI fits both, so it wins over the T-Online
  // preference; with (true,false) and (false,true) no channel fits.
  const std::vector<Case> cases{
      {{}, 'H', "HBCI"},                               // nothing pending
      {{{true, true}, {true, true}}, 'T', "T-Online"},  // both fit: preference decides
      {{{true, true}}, 'H', "HBCI"},
      {{{true, true}, {true, false}}, 'T', "HBCI"},
      {{{false, true}, {true, true}}, 'H', "T-Online"},
      {{{true, false}, {false, true}}, 'H', ""},  // no channel fits both
      {{{false, false}}, 'T', ""},
  };
  test::TempDataFolder folder;
  auto stamm = folder.open("StammPro.mdb");
  auto bestand = folder.open("BestandPro.mdb");
  for (const auto& c : cases) {
    stamm->execute("delete from Auftraggeber");
    bestand->execute("delete from Zahlungen");
    for (auto [hbci, btx] : c.accounts) {
      stamm->execute("insert into Auftraggeber (HBCI, Btx) values (?, ?)", {Value(hbci), Value(btx)});
      // The payment points to the account just inserted through lastInsertRowId, which is what
      // ties it to that account's flags.
      bestand->execute("insert into Zahlungen (Auf_Nr, Status) values (?, 'fremd')", {Value(stamm->lastInsertRowId())});
    }
    // host rows and executed payments do not count
    bestand->execute("insert into Zahlungen (Auf_Nr, Status) values (999, 'ausfremd')");
    const auto channel = ChooseChannel(folder.config(), c.preference == 'T' ? Channel::TOnline : Channel::HBCI);
    // On failure the message names the case by its account count and preference.
    EXPECT_EQ(channel ? std::string(storedText(*channel)) : std::string(), c.channel)
        << c.accounts.size() << c.preference;
  }
}

}  // namespace
}  // namespace fd::importing
