#pragma once
// "Alle markieren": the marked totals an import window leaves in Bestand for the execution
// planning.
#include <optional>

#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Totals.h"

namespace fd::importing {

// "Alle markieren" of one grid: resets the key's marked totals in Bestand and adds every
// listed payment to its account's row (count as single or collective order by its kind
// and the channel, amount in the row's currency).
void MarkAllPayments(const store::StoreConfig& config, const store::PaymentGrid& grid, std::optional<Channel> channel);

}  // namespace fd::importing
