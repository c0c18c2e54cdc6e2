#pragma once
// The execution protocol log "rida.log" in the data folder. Every execution appends one
// block; the file is never truncated or rewritten. The lines come from the driver's status
// line, which never carries a PIN, TAN or passphrase.
#include <filesystem>
#include <string>
#include <vector>

namespace fd::execution {

inline constexpr const char* kLogFileName = "rida.log";

// Appends an empty line, 43 "-", "Fremddatei senden...", an empty line and then the lines.
// The file is created (owner-only) when missing; a symbolic link in its place is refused
// rather than followed. Throws store::FileError naming the file and the cause when it
// cannot be written.
void appendProtocolBlock(const std::filesystem::path& dataFolder, const std::vector<std::string>& lines);

}  // namespace fd::execution
