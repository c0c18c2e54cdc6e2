#pragma once
// The result overview without its window: "ergebnis" lists the send jobs of the last run
// with their outcome and messages as f_Ergebnis shows them. (Printing to PDF, "drucken",
// needs the renderer and is registered by results/ui/render.)
#include <vector>

#include "Fremddatei/session/Cli.h"

namespace fd {

std::vector<CliCommand> resultsCommands();

// For "init": writes the report definitions that the data folder lacks and says so.
void writeMissingReportDefinitions(CliContext& ctx);

}  // namespace fd
