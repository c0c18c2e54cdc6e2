// Fuzz target: a bank's answer to the dialog initialisation, as our HBCI client reads it
// (message frame, envelope, return messages, bank and user parameter data) and evaluates
// it. Whatever the bytes, the client ends with an answer or a CodecError: no crash, no
// endless loop.
// fuzz-sources: Fremddatei/execution/hbci/Codec.cpp Fremddatei/execution/hbci/Protocol.cpp Fremddatei/execution/hbci/Dialog.cpp Fremddatei/execution/hbci/Feedback.cpp Fremddatei/store/Encoding.cpp
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fremddatei/execution/hbci/Dialog.h"
#include "Fremddatei/execution/hbci/Feedback.h"

using namespace fd::hbci;

namespace {

class FixedAnswer : public Transport {
 public:
  explicit FixedAnswer(std::string answer) : answer_(std::move(answer)) {}
  std::string exchange(std::string_view) override { return answer_; }

 private:
  std::string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FixedAnswer transport(std::string(reinterpret_cast<const char*>(data), size));
  HbciDialog dialog(transport, DialogIdentity{"20041155", "testuser", "", 220}, fd::Secret(std::string("12345")));
  try {
    BankAnswer answer = dialog.initialise();
    Evaluation e = evaluate(answer);
    (void)e;
    dialog.findParameter("HIUEBS", 0);
    for (const auto& a : dialog.accounts()) (void)a;
  } catch (const CodecError&) {
  }
  return 0;
}
