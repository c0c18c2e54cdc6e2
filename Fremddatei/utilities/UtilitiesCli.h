#pragma once
// The utilities of fremddatei-cli: "profil loeschen" deletes a send format (an import
// profile of the data folder) as xLoeschen does, "optionen" shows or sets the preferred
// transfer channel of xOptionen.
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

std::vector<CliCommand> utilitiesCommands();

}  // namespace fd
