// Fuzz target: the profile reader, the line tokenizers and the conversions of column
// texts. The input is a profile, optionally followed by a NUL byte and data lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Fremddatei/freeimport/LineTokenizer.h"
#include "Fremddatei/freeimport/Profile.h"
#include "Fremddatei/freeimport/TextDecoding.h"

using namespace fd::freeimport;

// The input is split at its first NUL: the bytes before it form the profile and the bytes after it
// the data. Without a NUL the whole input is the profile and the data is empty; for example
// "P\0a\nb" gives the profile "P" and the data "a\nb".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string_view profileBytes = input.substr(0, nul);
  const std::string_view dataBytes = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  Profile profile;
  try {
    // A refused profile ends this input. Only ProfileError is caught, so any other exception
    // escapes to the fuzzer.
    profile = parseProfile(profileBytes);
  } catch (const ProfileError&) {
    return 0;
  }
  (void)missingMandatoryEntries(profile);

  const auto tokenizer = makeTokenizer(profile);
  const std::string text = toUtf8(dataBytes, detectEncoding(dataBytes));
  // A fixed reference day keeps the results of convertDate independent of when the target runs.
  const fd::store::Datum today{3, 12, 2026};
  std::size_t start = 0;
  // The condition is `<=` so that the text after the last newline, even an empty one, becomes a
  // line: "a\n" gives "a" and "". After the last line `start` passes the end of the text.
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    // A LineError abandons the remaining columns of this line only; the loop goes on with the next
    // line.
    try {
      tokenizer->setLine(std::string_view(text).substr(start, end - start));
      for (const auto& entry : profile.columns) {
        const std::string value = tokenizer->value(entry);
        const std::string_view format = entry.extras.empty() ? std::string_view() : std::string_view(entry.extras[0]);
        (void)convertAmount(value, format);
        (void)convertDate(value, format, today);
        (void)convertCurrency(value, entry.extras);
        (void)convertFrequency(value, entry.extras);
      }
    } catch (const LineError&) {
    }
    start = end + 1;
  }
  return 0;
}
