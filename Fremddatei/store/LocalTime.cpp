/*
 * Reads the clock once and formats that local time twice with strftime, into buffers of 32 bytes
 * each.
 */
#include "Fremddatei/store/LocalTime.h"

#include <ctime>

namespace fd::store {

LocalMoment localNow(const char* dateFormat, const char* timeFormat) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char date[32], time[32];
  std::strftime(date, sizeof date, dateFormat, &local);
  std::strftime(time, sizeof time, timeFormat, &local);
  return {date, time};
}

}  // namespace fd::store
