#pragma once
// The free-format command of fremddatei-cli: "import profile" runs variableLaenge or
// festeLaenge without windows, with the ordering account and text key given as options.
#include <vector>

#include "Fremddatei/app/Cli.h"

namespace fd {

std::vector<CliCommand> freeimportCommands();

}  // namespace fd
