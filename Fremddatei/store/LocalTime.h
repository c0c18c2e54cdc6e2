#pragma once
// The local date and time of day of this moment, each in the form a caller needs (the store's
// dates, an HBCI time stamp, a printed page's footer).
#include <string>

namespace fd::store {

struct LocalMoment {
  std::string date;
  std::string time;
};

// Both parts are read from one clock reading and formatted with strftime.
LocalMoment localNow(const char* dateFormat, const char* timeFormat);

}  // namespace fd::store
