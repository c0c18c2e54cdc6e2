#pragma once
// fremddatei-cli kontakt anlegen / kontakt liste.
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd::hbci {

std::vector<CliCommand> kontaktCommands();

}  // namespace fd::hbci
