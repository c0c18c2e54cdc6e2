#pragma once
// Command-line access to the account validation: loading the bank directory and checking
// accounts one by one or in bulk, finding banks.
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

// "blz import FILE [--stand TEXT]", "blz suchen ..." and "konto [BLZ KONTO] [--method NN]".
std::vector<CliCommand> validationCommands();

}  // namespace fd
