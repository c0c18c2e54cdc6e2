#pragma once
// The registry values the module reads. They are kept in the host's profile file
// (ProfileStrings.h) in a section named after the key, e.g.
//   [HKEY_LOCAL_MACHINE\Software\DataDesign\DDBAC]
//   CardReaderClass2=1
#include <string>

namespace fd {

// The value as text (at most 1023 bytes, as the host's 1024-byte buffer holds); a missing
// key or value gives an empty text.
std::string GetRegValue(const std::string& rootKey, const std::string& subKey, const std::string& valueName);

// True when the HBCI component is set up for class-2 card readers.
bool ChipCardClass2Selected();

}  // namespace fd
