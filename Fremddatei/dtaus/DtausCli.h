#pragma once
// The DTAUS commands of fremddatei-cli: "import dta" (the import run without windows),
// "dtaus show" (every record of a file, control sums checked) and "export dta" (one
// logical file of an ordering account's pending payments).
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

std::vector<CliCommand> dtausCommands();

}  // namespace fd
