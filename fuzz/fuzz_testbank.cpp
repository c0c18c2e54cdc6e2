// Fuzz target: the test bank's handling of one customer message. Whatever the bytes, the
// bank answers with a well-formed bank message (faults as 9xxx codes): no crash, no hang,
// and its answer reads back with our own codec.
// fuzz-sources: Fremddatei/execution/hbci/testbank/TestBank.cpp Fremddatei/execution/hbci/Codec.cpp Fremddatei/execution/hbci/Protocol.cpp Fremddatei/store/Encoding.cpp Fremddatei/dtaus/DtausReader.cpp Fremddatei/dtaus/DtausLayout.cpp Fremddatei/store/Files.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Fremddatei/execution/hbci/testbank/TestBank.h"

using namespace fd::hbci;
using namespace fd::hbci::testbank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TestBank bank = [] {
    BankConfig c;
    applySetting(c, "user", "testuser:12345");
    applySetting(c, "account", "4711001:MUSTER HANDEL GMBH:5000");
    return TestBank(c);
  }();
  std::string answer = bank.handle(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    decodeMessage(answer);
  } catch (const CodecError&) {
    std::abort();  // the bank must always answer with a readable message
  }
  return 0;
}
