// fremddatei-cli: the module's operations for batch use and scripting.
#include <iostream>
#include <vector>

#include "Fremddatei/app/Cli.h"
#include "Fremddatei/validation/ValidationCli.h"

int main(int argc, char** argv) {
  std::vector<fd::CliCommand> commands = fd::appCommands();
  for (auto& c : fd::validationCommands()) commands.push_back(std::move(c));
  std::vector<std::string> words(argv + 1, argv + argc);
  return fd::runCli(commands, words, std::cout, std::cerr, std::cin);
}
