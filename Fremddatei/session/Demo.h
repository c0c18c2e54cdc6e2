#pragma once
// A small host installation for trying the module out: user groups with their rights,
// ordering accounts for HBCI and T-Online, HBCI contacts, TAN lists, an import profile
// with a matching data file. Adding it twice adds nothing: every piece that is already
// there (by its key) is left as it stands.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Fremddatei/store/Database.h"

namespace fd {

struct DemoOptions {
  // The form in which a TAN is kept in table TANs; the execution layer scrambles them.
  std::function<std::string(const std::string&)> storedTan = [](const std::string& tan) { return tan; };
};

// The data file that the demo profile reads, in the data folder.
inline constexpr const char* kDemoDataFile = "Beispiel Lieferanten.csv";
inline constexpr const char* kDemoProfileFile = "00000001.@fr";
// The demo's HBCI contact "Muster Commerzbank" talks to fremddatei-testbank on this address;
// scripts/run starts it there with the certificate kept in this subfolder of the data folder.
inline constexpr const char* kDemoBankUrl = "https://127.0.0.1:47110/fints";
inline constexpr const char* kDemoBankFolder = "testbank";

// Adds what is missing to the data folder (whose databases must exist) and returns one line
// per piece that was added.
std::vector<std::string> createDemoData(const store::StoreConfig& config, const DemoOptions& options = {});

}  // namespace fd
