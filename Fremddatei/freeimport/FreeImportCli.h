#pragma once
// The free-format commands of fremddatei-cli: "import profile" runs variableLaenge or
// festeLaenge without windows, with the ordering account and text key given as options;
// "profil zeigen" reads a profile as the importers do and shows what it says.
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

std::vector<CliCommand> freeimportCommands();

}  // namespace fd
