// Fuzz target: checking and reading a DTAUS file. Whatever the bytes, the reader must end
// with its records or a refusal (DtausFileRefused, DtausFormatError): no crash, no endless
// loop, no read beyond a record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Fremddatei/dtaus/DtausReader.h"

using namespace fd::dtaus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("fuzz-dtaus-" + std::to_string(getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  const auto source = folder / "eingabe.dta";
  std::ofstream(source, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  try {
    checkDtausFile(source);
  } catch (const DtausFileRefused&) {
    return 0;
  }
  try {
    DtausReader reader(source, "eingabe.dta");
    std::uint64_t records = 0;
    for (auto satz = reader.next(); satz != DtausReader::Satz::Ende; satz = reader.next()) {
      if (++records > size / kBlockSize + 1) std::abort();  // more records than blocks: a loop
      if (satz == DtausReader::Satz::C) {
        const Zahlung& c = reader.zahlung();
        if (c.raw.size() != kBlockSize * static_cast<std::size_t>(CSatz::bloecke(static_cast<int>(c.erweiterungen.size()))))
          std::abort();
        if (c.verwendungszwecke().size() > 14) std::abort();
      }
    }
  } catch (const DtausFormatError&) {
  }
  return 0;
}
