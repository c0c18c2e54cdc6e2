#pragma once
// "fremddatei-cli drucken protokoll|zahlungen … --pdf FILE": the result overview's print
// runs into a PDF file, for scripts and tests.
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

std::vector<CliCommand> printCommands();

}  // namespace fd
