#pragma once
// fremddatei-cli execute: the planning and the execution driver without windows. PINs,
// TANs and choices are asked on the terminal (secrets without echo) or read from a file
// descriptor the caller opened, never from the command line or the environment.
#include <vector>

#include "Fremddatei/session/Cli.h"
#include "Fremddatei/execution/ExecutionDriver.h"

namespace fd {

// The channels are those the program has built in; a channel missing there leaves its jobs
// unexecuted.
std::vector<CliCommand> executionCommands(const execution::ChannelRegistry& channels);

}  // namespace fd
