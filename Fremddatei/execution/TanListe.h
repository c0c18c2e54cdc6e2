#pragma once
// The TAN for a T-Online job: the next free TAN of the ordering account's active TAN list,
// reserved for this run, or a TAN the person types when the account has no list (or its
// list is used up). TANs are kept scrambled in table TANs (variant B of mschluesseln) and
// are handed out only as Secret.
#include <optional>

#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/mschluesseln.h"
#include "Fremddatei/store/Database.h"

namespace fd::execution {

// Below this many free TANs the person is told to activate a new list in time.
inline constexpr int kTanWarnungAb = 5;

// The TAN for a job of the account aufNr: the first free active TAN of its list by Zaehler,
// marked as taken (with a warning when fewer than five remain), else asked through the
// port with the account, class and sum. nullopt when the person cancelled the TAN window
// (status "Ausführung nach TAN-Eingabe abgebrochen").
std::optional<Secret> chooseTan(const store::StoreConfig& config, long aufNr, JobClass jobClass, Money summe,
                                ExecutionPort& port, const Scrambling& scrambling = Scrambling::fromProfile());

}  // namespace fd::execution
