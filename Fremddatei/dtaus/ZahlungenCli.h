#pragma once
// "zahlungen": the pending payments per order kind as the import windows' payment tabs list
// them after a run, with the count and totals of each kind.
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

std::vector<CliCommand> zahlungenCommands();

}  // namespace fd
