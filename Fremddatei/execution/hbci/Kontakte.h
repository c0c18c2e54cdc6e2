#pragma once
// HBCI contacts in the host's table Kontakt: one row per ordering account the contact
// serves, with the bank server's address and the CA file that checks its certificate.
// PINs are never part of a contact; they are asked for at each execution.
#include <filesystem>
#include <string>
#include <vector>

#include "Fremddatei/store/Database.h"

namespace fd::hbci {

struct NewContact {
  std::string name;
  std::string url;
  std::string blz;
  std::string benutzer;
  std::string kunde;  // the user id when empty
  int version = 220;
  std::filesystem::path caFile;  // empty: the system's certificate store
  std::string speichermedium = "PIN/TAN";
  std::vector<long> konten;      // Auf_Nr of the ordering accounts it serves
};

class ContactRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks and adds the contact for each ordering account (which is switched to HBCI).
// Throws ContactRefused with a German sentence for bad input; nothing is added then.
void addContact(const store::StoreConfig& config, const NewContact& contact);

struct ContactRow {
  std::string name, url, blz, benutzer, kunde, speichermedium, caFile, kontoNr;
  int version = 0;
};
std::vector<ContactRow> listContacts(const store::StoreConfig& config);

}  // namespace fd::hbci
