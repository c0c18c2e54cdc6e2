#pragma once
// What a free-format import asks before its first record (unless the file names its
// ordering party itself): the ordering account and the order kind of the payments. The
// windows answer with f_Auftraggeber, the command line with --account and --key, the tests
// from a script.
#include <optional>
#include <string>

namespace fd::freeimport {

struct OrderingAccountChoice {
  long aufNr = 0;              // the ordering account (Auf_Nr)
  std::string textschluessel;  // the order kind's text key ("51000", ...)
};

class OrderingAccountPort {
 public:
  virtual ~OrderingAccountPort() = default;

  // The choice; nothing when the person cancelled (nothing is imported then).
  virtual std::optional<OrderingAccountChoice> chooseOrderingAccount() = 0;
};

}  // namespace fd::freeimport
