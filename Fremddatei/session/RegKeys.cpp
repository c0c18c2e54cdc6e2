/*
 * Maps registry reads onto sections of the host's profile file, one section for each pair of root
 * key and subkey.
 */
#include "Fremddatei/session/RegKeys.h"

#include "Fremddatei/session/ProfileStrings.h"

namespace fd {

std::string GetRegValue(const std::string& rootKey, const std::string& subKey, const std::string& valueName) {
  std::string value = getProfileString(rootKey + "\\" + subKey, valueName, "");
  if (value.size() > 1023) value.resize(1023);
  return value;
}

bool ChipCardClass2Selected() {
  // Only the exact text "1" counts, so a missing value, which gives an empty text, means false.
  return GetRegValue("HKEY_LOCAL_MACHINE", "Software\\DataDesign\\DDBAC", "CardReaderClass2") == "1";
}

}  // namespace fd
