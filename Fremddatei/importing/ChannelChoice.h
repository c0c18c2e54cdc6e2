#pragma once
// Which channel executes the payments an import left pending.
#include <optional>

#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"

namespace fd::importing {

// The execution channel of the pending ("fremd") payments from their ordering accounts:
// the one channel all of them are set up for, `preference` when both fit, nothing when no
// channel fits all accounts.
std::optional<Channel> ChooseChannel(const store::StoreConfig& config, Channel preference);

}  // namespace fd::importing
