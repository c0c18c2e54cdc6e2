#include "Fremddatei/utilities/SendFormatDeletion.h"

#include "Fremddatei/session/SendFormats.h"

namespace fd::utilities {

void deleteSendFormat(const std::filesystem::path& dataFolder, const std::string& fileName) {
  // The name comes from a list the user picked from; it still must not reach outside the
  // data folder or delete anything but a profile.
  if (!isProfileFileName(fileName) || fileName == "." || fileName == ".." || fileName.find('\0') != std::string::npos)
    throw DeletionRefused("\"" + fileName + "\" ist keine Profildatei des Datenordners.");
  const std::filesystem::path file = dataFolder / fileName;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file)))
    throw DeletionRefused("Die Profildatei " + file.string() + " gibt es nicht.");

  // A read-only profile is deleted all the same.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  std::filesystem::remove(file);
}

}  // namespace fd::utilities
