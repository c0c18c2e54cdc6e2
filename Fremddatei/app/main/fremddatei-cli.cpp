// fremddatei-cli: the module's operations for batch use and scripting.
#include <iostream>
#include <vector>

#include "Fremddatei/app/Cli.h"

int main(int argc, char** argv) {
  std::vector<fd::CliCommand> commands = fd::appCommands();
  std::vector<std::string> words(argv + 1, argv + argc);
  return fd::runCli(commands, words, std::cout, std::cerr, std::cin);
}
