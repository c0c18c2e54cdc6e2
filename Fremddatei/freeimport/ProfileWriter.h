#pragma once
// Writes import profiles ("*.@fr") in the line format that readProfile() reads (see
// Profile.h): the profile assistant's last act.
#include <filesystem>
#include <string>

#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {

// The file name of profile number n: eight digits with leading zeros and ".@fr".
std::string profileFileName(int number);

// The smallest positive number whose profile file does not exist in folder. Names are
// compared without regard to case, as on the host's file system.
int smallestFreeProfileNumber(const std::filesystem::path& folder);

// The profile as text (UTF-8), lines ending in CR LF: name, kind;layout;skip, for separated
// files Spalten/Trennzeichen/Texterkennung, the column entries in order, then the fixed
// amount and currency when set. Throws std::invalid_argument when a value would break the
// line format (a line break anywhere, a ";" in a field that is not the last of its line).
std::string formatProfile(const Profile& profile);

// Writes the profile as ANSI text, readable by its owner only (the profiles of the host
// program are hidden files). The file is replaced as a whole, never left half-written.
// Characters the ANSI code page lacks are written as "?". Throws std::runtime_error naming
// the file when it cannot be written.
void writeProfile(const std::filesystem::path& file, const Profile& profile);

}  // namespace fd::freeimport
