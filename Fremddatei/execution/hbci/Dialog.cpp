/*
 * Runs one HBCI dialog over a Transport. exchange numbers each message, builds it with the PIN and
 * the optional TAN, and wipes the request after sending. It then checks that the answer belongs to
 * this dialog and message, and sorts the answer's segments into global messages, per-order
 * messages and data. The first answer fixes the dialog id for all later messages. initialise also
 * stores the account, information, TAN-order and parameter data that later queries read, send
 * carries one order, and end closes the dialog.
 */
#include "Fremddatei/execution/hbci/Dialog.h"

#include <algorithm>
#include <random>

namespace fd::hbci {

// The gravest code is the highest of the global messages, or 0 when there are none.
int BankAnswer::code() const {
  int gravest = 0;
  for (const auto& m : global) gravest = std::max(gravest, m.code);
  return gravest;
}

// On equal codes, the first message keeps its place.
std::string BankAnswer::text() const {
  const ReturnMessage* gravest = nullptr;
  for (const auto& m : global)
    if (!gravest || m.code > gravest->code) gravest = &m;
  return gravest ? gravest->text : std::string();
}

// Any global 9800 marks the dialog as aborted, and exchange then sets it closed.
bool BankAnswer::dialogAborted() const {
  return std::any_of(global.begin(), global.end(), [](const ReturnMessage& m) { return m.code == 9800; });
}

const OrderMessages* BankAnswer::messagesFor(int segmentNumber) const {
  for (const auto& o : orders)
    if (o.segmentNumber == segmentNumber) return &o;
  return nullptr;
}

namespace {

std::string controlReference() {
  // One generator per thread; each reference is a nine-digit number.
  static thread_local std::mt19937 random{std::random_device{}()};
  return std::to_string(std::uniform_int_distribution<long>(100000000, 999999999)(random));
}

// Limit DEG: kind, value, currency[, days] (the amount group written out flat).
void readLimit(const DataElement* limit, UpdAccount& account) {
  // A limit without a kind leaves every limit field of the account untouched.
  if (!limit || limit->empty() || (*limit)[0].value.empty()) return;
  account.limitKind = (*limit)[0].value;
  if (limit->size() > 1) {
    try {
      account.limitCents = parseAmount((*limit)[1].value);
    } catch (const CodecError&) {
      account.limitCents.reset();
    }
  }
  // Unreadable days become 0 through atoi.
  if (limit->size() > 3) account.limitDays = std::atoi((*limit)[3].value.c_str());
}

}  // namespace

HbciDialog::HbciDialog(Transport& transport, DialogIdentity identity, Secret pin)
    : transport_(transport), identity_(std::move(identity)), pin_(std::move(pin)),
      framing_(framingFor(identity_.hbciVersion)) {
  // Without a customer id, the user id is used in its place.
  if (identity_.customerId.empty()) identity_.customerId = identity_.userId;
}

HbciDialog::~HbciDialog() = default;

BankAnswer HbciDialog::exchange(std::vector<Segment> segments, std::string_view tan, bool sign) {
  // The number is raised even if the exchange later throws, so a retry never reuses a number.
  ++messageNumber_;
  MessageHead head;
  head.hbciVersion = framing_.hbciVersion;
  head.dialogId = dialogId_;
  head.messageNumber = messageNumber_;
  Signer signer{identity_.bankCode, identity_.userId, systemId_, false};
  std::string request = buildCustomerMessage(framing_, head, signer, std::move(segments),
                                             sign ? pin_.reveal() : std::string_view(), tan, controlReference());
  std::string wire;
  try {
    wire = transport_.exchange(request);
  } catch (...) {
    // The request holds the PIN in plain text, so it is wiped on the error path as well as after a
    // normal exchange.
    std::fill(request.begin(), request.end(), '\0');
    throw;
  }
  std::fill(request.begin(), request.end(), '\0');

  DecodedMessage m = decodeMessage(wire);
  // The answer must carry our message number, and if it names a reference message, that must be
  // ours too.
  if (m.head.messageNumber != messageNumber_ ||
      (!m.head.referenceDialogId.empty() && m.head.referenceMessageNumber != messageNumber_))
    throw CodecError("Antwort gehört zu einer anderen Nachricht (Nummer " + std::to_string(m.head.messageNumber) + ")");
  if (dialogId_ != "0" && m.head.dialogId != dialogId_)
    throw CodecError("Antwort gehört zu einem anderen Dialog (" + m.head.dialogId + ")");
  // While the id is still "0", the bank's answer supplies the dialog id.
  if (dialogId_ == "0") dialogId_ = m.head.dialogId;

  BankAnswer answer;
  bool sawHirmg = false;
  for (auto& s : openEnvelope(std::move(m.segments))) {
    // Signature head and tail segments carry no results and are skipped.
    if (s.id == "HNSHK" || s.id == "HNSHA") continue;
    if (s.id == "HIRMG") {
      sawHirmg = true;
      auto ms = readReturnMessages(s);
      answer.global.insert(answer.global.end(), ms.begin(), ms.end());
    } else if (s.id == "HIRMS") {
      // The reference of an HIRMS is the number of the customer segment it answers.
      answer.orders.push_back(OrderMessages{s.reference, "", 0, readReturnMessages(s)});
    } else {
      answer.data.push_back(std::move(s));
    }
  }
  // An answer without HIRMG is refused, even if it carries data.
  if (!sawHirmg) throw CodecError("Antwort ohne Rückmeldung zur Nachricht (HIRMG)");
  if (answer.dialogAborted()) open_ = false;
  return answer;
}

BankAnswer HbciDialog::initialise() {
  Segment hkidn = makeSegment("HKIDN", framing_.hkidn);
  // System id 0 with status 0: PIN/TAN needs no synchronisation.
  hkidn.add({"280", identity_.bankCode}).add({identity_.customerId}).add({"0"}).add({"0"});
  Segment hkvvb = makeSegment("HKVVB", framing_.hkvvb);
  hkvvb.add({"0"}).add({"0"}).add({"1"}).add({"FREMDDATEI"}).add({"1.0"});
  std::vector<Segment> segments{hkidn, hkvvb};
  if (framing_.fints) {
    Segment hktan = makeSegment("HKTAN", framing_.hktan);
    hktan.add({"4"}).add({"HKIDN"});
    segments.push_back(hktan);
  }
  std::vector<std::string> names;
  for (const auto& s : segments) names.push_back(s.id);
  BankAnswer answer = exchange(std::move(segments), {}, true);
  // Inner segments are numbered from 3, so the references map back as 3 → HKIDN, 4 → HKVVB and 5 →
  // HKTAN.
  for (auto& o : answer.orders)
    if (o.segmentNumber >= 3 && static_cast<std::size_t>(o.segmentNumber - 3) < names.size())
      o.orderName = names[static_cast<std::size_t>(o.segmentNumber - 3)];
  // The dialog counts as open only when no global code reaches 9000.
  open_ = answer.code() < 9000;
  takeOverParameters(answer);
  return answer;
}

void HbciDialog::takeOverParameters(const BankAnswer& answer) {
  for (const auto& s : answer.data) {
    if (s.id == "HIUPD") {
      UpdAccount a;
      a.kontoNr = s.text(2, 1);
      const DataElement* ktv = s.element(2);
      // The bank code is the last group element of the account group.
      a.blz = ktv && !ktv->empty() ? ktv->back().value : "";
      // From HIUPD version 6 on, the currency sits at position 6 and the limit at 10, instead of 4
      // and 8.
      bool fints = s.version >= 6;
      a.currency = s.text(fints ? 6 : 4);
      readLimit(s.element(fints ? 10 : 8), a);
      accounts_.push_back(std::move(a));
    } else if (s.id == "HIKIM") {
      information_.push_back({std::string(s.text(2)), std::string(s.text(3))});
    } else if (s.id == "HIPINS") {
      const DataElement* pins = s.element(5);
      // From group element 6 on, pairs of order name and J/N follow; orders marked "J" need a TAN.
      if (pins)
        for (std::size_t i = 5; i + 1 < pins->size(); i += 2)
          if ((*pins)[i + 1].value == "J") tanOrders_.push_back((*pins)[i].value);
    } else if (s.id.size() == 6 && s.id[0] == 'H' && s.id[1] == 'I' && s.id.back() == 'S') {
      bpd_.push_back(s);
    } else if (s.id == "HIBPA" || s.id == "HIKOM" || s.id == "HISHV") {
      bpd_.push_back(s);
    }
  }
}

BankAnswer HbciDialog::send(Segment order, std::string_view tan) {
  std::string name = order.id;
  int version = order.version;
  BankAnswer answer = exchange({std::move(order)}, tan, true);
  for (auto& o : answer.orders)
    if (o.segmentNumber == 3) {
      o.orderName = name;
      o.orderVersion = version;
    }
  return answer;
}

BankAnswer HbciDialog::end() {
  Segment hkend = makeSegment("HKEND", framing_.hkend);
  hkend.add({dialogId_});
  // The dialog is marked closed before the exchange, so it stays closed even when the exchange
  // throws.
  open_ = false;
  BankAnswer answer = exchange({hkend}, {}, true);
  for (auto& o : answer.orders)
    if (o.segmentNumber == 3) o.orderName = "HKEND";
  return answer;
}

int HbciDialog::findParameter(std::string_view name, int version) const {
  for (std::size_t i = 0; i < bpd_.size(); ++i)
    if (bpd_[i].id == name && (version == 0 || bpd_[i].version == version)) return static_cast<int>(i);
  return -1;
}

int HbciDialog::statementStoragePeriodDays() const {
  int index = findParameter("HIKAZS", 0);
  int days = index < 0 ? 0 : std::atoi(std::string(getNamed(parameter(index), "Parameter1", "Speicherzeitraum1")).c_str());
  // A missing, unreadable or non-positive storage period falls back to 30 days.
  return days > 0 ? days : 30;
}

bool HbciDialog::tanRequired(std::string_view order) const {
  return std::find(tanOrders_.begin(), tanOrders_.end(), order) != tanOrders_.end();
}

}  // namespace fd::hbci
