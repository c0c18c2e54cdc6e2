#include "Fremddatei/execution/RidaLog.h"

#include "Fremddatei/store/Files.h"

namespace fd::execution {

void appendProtocolBlock(const std::filesystem::path& dataFolder, const std::vector<std::string>& lines) {
  std::string block = "\n" + std::string(43, '-') + "\nFremddatei senden...\n\n";
  for (const auto& line : lines) block += line + "\n";
  // One write of the whole block at the end of the file: the log only ever grows.
  store::OutputFile log(dataFolder / kLogFileName, store::OutputFile::Mode::Append);
  log.write(block);
  log.close();
}

}  // namespace fd::execution
