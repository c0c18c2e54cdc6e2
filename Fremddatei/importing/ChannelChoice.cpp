/*
 * Counts how many of the ordering accounts behind the pending payments are set up for HBCI and how
 * many for Btx, and returns the channel that every one of them has.
 */
#include "Fremddatei/importing/ChannelChoice.h"

namespace fd::importing {

std::optional<Channel> ChooseChannel(const store::StoreConfig& config, Channel preference) {
  auto bestand = store::Database::open(config, "BestandPro.mdb");
  auto stamm = store::Database::open(config, "StammPro.mdb");
  store::Recordset accounts = bestand->openRecordset("select Auf_Nr from Zahlungen where Status = 'fremd' group by Auf_Nr");
  int total = 0, withHbci = 0, withBtx = 0;
  for (; !accounts.eof(); accounts.moveNext()) {
    ++total;
    store::Recordset flags = stamm->openRecordset("select HBCI, Btx from Auftraggeber where Auf_Nr = ?", {accounts["Auf_Nr"]});
    // a payment whose ordering account is gone fits no channel
    if (flags.eof()) continue;
    withHbci += flags["HBCI"].boolean() ? 1 : 0;
    withBtx += flags["Btx"].boolean() ? 1 : 0;
  }
  // With 3 accounts, all HBCI and 2 Btx, the result is HBCI. An account missing from Auftraggeber
  // counts only in total, so then no channel fits. With no pending payments total is 0, both
  // counts match and preference is returned.
  if (withHbci == total && withBtx == total) return preference;
  if (withHbci == total) return Channel::HBCI;
  if (withBtx == total) return Channel::TOnline;
  return std::nullopt;
}

}  // namespace fd::importing
