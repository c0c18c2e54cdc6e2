/*
 * Builds the texts a person reads from one bank answer. evaluate takes the overall code and text
 * from the answer's HIRMG. It joins the per-segment messages into one line, leaving out summaries
 * and continuation notices. It then builds one block per answered order with each message's code,
 * parameters and the element its reference points to, where a message of 9000 or above marks the
 * order failed. notOffered wraps a code-20000 message into a made-up answer so that it takes the
 * same path, and withCode gives the shared "text (NNNN)" form.
 */
#include "Fremddatei/execution/hbci/Feedback.h"

#include <cstdio>

namespace fd::hbci {

namespace {

constexpr const char* kCrLf = "\r\n";
// Caps the joined segment line: seen counts skipped messages too, and once it passes 100 every
// further message breaks out at its first step, in each following order as well.
constexpr std::size_t kMaxSegmentMessages = 100;

bool isSummary(int code) { return code == 3060 || code == 9050; }

// Below 3000 is information, 3000 to 8999 a warning, 9000 and above critical; for example 3060
// gives Exclamation and 9050 Critical.
execution::Severity iconFor(int code) {
  if (code < 3000) return execution::Severity::Information;
  if (code < 9000) return execution::Severity::Exclamation;
  return execution::Severity::Critical;
}

// Falls back to the raw reference when the order's segment definition does not resolve it; a group
// name adds the group before the element.
std::string placeText(const OrderMessages& order, const ReturnMessage& m) {
  auto name = nameOfReference(order.orderName, order.orderVersion, m.reference);
  if (!name) return "Feld '" + m.reference + "'";
  if (name->group.empty()) return "Feld '" + name->element + "'";
  return "Gruppe '" + name->group + "' im Feld '" + name->element + "' ";
}

std::string formatEntry(const OrderMessages& order, const ReturnMessage& m) {
  char code[8];
  std::snprintf(code, sizeof code, "%04d", m.code);
  std::string out = std::string("Meldung\t") + m.text + kCrLf + "Code\t" + code;
  if (!m.parameters.empty()) {
    out += std::string(kCrLf) + "Parameter\t";
    for (std::size_t i = 0; i < m.parameters.size(); ++i) out += (i ? ", " : "") + m.parameters[i];
  }
  if (!m.reference.empty()) out += kCrLf + placeText(order, m);
  return out;
}

}  // namespace

// Pads to at least four digits: ("Auftrag ausgeführt", 10) gives "Auftrag ausgeführt (0010)",
// while 20000 stays "(20000)".
std::string withCode(const std::string& text, int code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", code);
  return text + " (" + digits + ")";
}

std::string Evaluation::meldung() const {
  std::string out = segmentMessages;
  for (const auto& block : orderBlocks) out += kCrLf + block;
  return out;
}

Evaluation evaluate(const BankAnswer& answer) {
  Evaluation e;
  e.code = answer.code();
  e.icon = iconFor(e.code);
  e.overall = withCode(answer.text(), e.code);

  std::size_t seen = 0;
  for (const auto& order : answer.orders)
    for (const auto& m : order.messages) {
      if (++seen > kMaxSegmentMessages) break;
      // 3040 with a touchdown point only says that more follows; the summaries repeat
      // what the single messages say.
      if ((m.code == 3040 && !m.parameters.empty()) || isSummary(m.code)) continue;
      if (e.hasSegmentMessages) e.segmentMessages += "; ";
      e.segmentMessages += withCode(m.text, m.code);
      e.hasSegmentMessages = true;
    }
  if (!e.hasSegmentMessages) e.segmentMessages = "Keine Rückmeldung vom Kreditinstitut!";

  // Under a summary code the single messages are left out here, because the summary already stands
  // for them.
  e.statusLine = isSummary(e.code) ? e.overall : e.segmentMessages + ";" + e.overall;

  // A code of 3000 or more that is not a summary fails the order with the overall text; under 3060
  // or 9050 the verdict falls to the order messages below.
  if (e.code >= 3000) {
    e.warning3060 = e.code == 3060;
    if (!isSummary(e.code)) {
      e.error = true;
      e.errorText = e.overall;
    }
  }
  for (const auto& order : answer.orders) {
    if (order.messages.empty()) continue;
    std::string block = "Auftrag '" + order.orderName + "':";
    for (const auto& m : order.messages) {
      block += kCrLf + formatEntry(order, m);
      // Any single message of 9000 or more fails the order even when the overall code is only a
      // summary.
      if (m.code >= 9000) {
        e.error = true;
        // A rejection under a summary (9050) names its reason only here.
        if (e.errorText.empty()) e.errorText = withCode(m.text, m.code);
      }
    }
    e.orderBlocks.push_back(std::move(block));
  }
  return e;
}

// The one message goes both into HIRMG and into an order entry with segment number 0, so evaluate
// gives code 20000, a critical icon, that text as the segment line, and an error because 20000 is
// not a summary.
Evaluation notOffered(const std::string& order) {
  BankAnswer answer;
  answer.global.push_back(ReturnMessage{20000, "", "Dieser Geschäftsvorfall wird vom HBCI Banksystem nicht unterstützt.", {}});
  answer.orders.push_back(OrderMessages{0, order, 0, answer.global});
  return evaluate(answer);
}

}  // namespace fd::hbci
