#pragma once
// One HBCI dialog of a customer with the bank: initialisation with identification and
// processing preparation (HKIDN, HKVVB), the orders, one per message, and the end (HKEND).
// It keeps what the bank sent at the start: the bank parameter data (BPD), the user
// parameter data (UPD) and the bank's information messages (HIKIM).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/execution/hbci/Codec.h"
#include "Fremddatei/execution/hbci/Protocol.h"
#include "Fremddatei/execution/hbci/Transport.h"
#include "Fremddatei/store/Secret.h"

namespace fd::hbci {

// The messages of one customer segment, as the bank's HIRMS gave them.
struct OrderMessages {
  int segmentNumber = 0;
  std::string orderName;  // the customer segment answered, e.g. "HKUEB"
  int orderVersion = 0;
  std::vector<ReturnMessage> messages;
};

// The answer to one message: HIRMG, the HIRMS per segment and the data segments.
struct BankAnswer {
  std::vector<ReturnMessage> global;
  std::vector<OrderMessages> orders;
  std::vector<Segment> data;

  // The overall return code: the gravest message of HIRMG; its text.
  int code() const;
  std::string text() const;
  bool dialogAborted() const;  // 9800
  // The messages for the order segment that was sent (empty when the bank sent none).
  const OrderMessages* messagesFor(int segmentNumber) const;
};

struct UpdAccount {
  std::string kontoNr, blz, currency;
  std::optional<long long> limitCents;
  std::string limitKind;  // E, T, W, M, Z
  int limitDays = 0;
};

struct BankInformation {
  std::string subject, text;
};

struct DialogIdentity {
  std::string bankCode;
  std::string userId;
  std::string customerId;  // the user id when empty
  int hbciVersion = 220;
};

class HbciDialog {
 public:
  HbciDialog(Transport& transport, DialogIdentity identity, Secret pin);
  ~HbciDialog();

  // Throws TransportError for the line and CodecError for an answer that is no valid bank
  // message; an answer with errors is returned (open() then says whether it stands).
  BankAnswer initialise();
  // Sends one order segment; tan is added to the signature when the bank asks for one.
  BankAnswer send(Segment order, std::string_view tan = {});
  BankAnswer end();
  bool open() const { return open_; }

  const Framing& framing() const { return framing_; }
  int hbciVersion() const { return framing_.hbciVersion; }

  // Bank parameter data: the index of a parameter segment by name and version (0 = any),
  // or -1; the segment itself.
  int findParameter(std::string_view name, int version) const;
  const Segment& parameter(int index) const { return bpd_.at(static_cast<std::size_t>(index)); }
  // Days the bank keeps statements ("Speicherzeitraum1" of HIKAZS), 30 when it names none.
  int statementStoragePeriodDays() const;
  // Whether HIPINS asks for a TAN with this order.
  bool tanRequired(std::string_view order) const;

  const std::vector<UpdAccount>& accounts() const { return accounts_; }
  const std::vector<BankInformation>& bankInformation() const { return information_; }
  const std::string& dialogId() const { return dialogId_; }

 private:
  BankAnswer exchange(std::vector<Segment> segments, std::string_view tan, bool sign);
  void takeOverParameters(const BankAnswer& answer);

  Transport& transport_;
  DialogIdentity identity_;
  Secret pin_;
  Framing framing_;
  std::string dialogId_ = "0";
  std::string systemId_ = "0";
  int messageNumber_ = 0;
  bool open_ = false;
  std::vector<Segment> bpd_;
  std::vector<std::string> tanOrders_;
  std::vector<UpdAccount> accounts_;
  std::vector<BankInformation> information_;
};

}  // namespace fd::hbci
