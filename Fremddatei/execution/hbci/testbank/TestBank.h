#pragma once
// The test bank: a FinTS 3.0 / HBCI 2.2 PIN/TAN bank that serves national single and
// collective orders, which real banks switched off long ago. It answers one customer
// message at a time (handle() is the whole bank; the HTTPS server around it only moves
// bytes), checks every message strictly and answers faults with 9xxx codes, records every
// accepted order and keeps each DTAUS file it received.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/execution/hbci/Codec.h"
#include "Fremddatei/execution/hbci/Protocol.h"

namespace fd::hbci::testbank {

struct BankUser {
  std::string id;
  std::string pin;
  std::string customerId;  // the user id when not given
};

struct BankAccount {
  std::string kontoNr;
  std::string name;
  std::optional<long long> limitCents;  // per day ("T") unless limitDays is set ("Z")
  int limitDays = 0;
  std::string product = "Girokonto";
};

// An answer rule: the first rule whose segment and text match an accepted order decides
// how the bank answers it. The text is looked for in the recipient's name and the purpose
// lines, or in the bytes of a DTAUS file.
struct AnswerRule {
  enum class Action { Reject, Warn, Silent, Abort };
  std::string segment;  // "HKUEB" … or "*"
  std::string match;    // substring; empty matches every order
  Action action = Action::Reject;
  int code = 9210;
  std::string element;  // Bezugsdatenelement of a rejection, e.g. "7"
  std::string text;
};

struct BankInformation {
  std::string subject;
  std::string text;
};

struct BankConfig {
  std::string blz = "20041155";
  std::string name = "Testbank";
  std::vector<int> hbciVersions{220, 300};
  std::vector<BankUser> users;
  std::vector<BankAccount> accounts;
  // Parameter segments offered ("HIUEBS", 4); empty: the standard set of the framing.
  std::vector<std::pair<std::string, int>> parameterSegments;
  bool tanRequired = false;         // HIPINS marks the orders "J"
  std::vector<std::string> tanList;  // empty: any six digits
  std::vector<BankInformation> messages;
  std::vector<AnswerRule> rules;
  std::filesystem::path recordDir;  // empty: nothing recorded
  int storagePeriod = 360;
};

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One setting in the form of the configuration file or the command line:
// "user" "ID:PIN[:CUSTOMER]", "account" "KONTO:NAME[:LIMIT[:DAYS]]", "rule"
// "SEGMENT|MATCH|reject|CODE|ELEMENT|TEXT" (warn: CODE and TEXT; silent; abort), "segments"
// "HIUEBS:4,HISUBS:5", "message" "SUBJECT|TEXT", "versions" "220,300", "tan" "123456", "tanpflicht" "J".
void applySetting(BankConfig& config, std::string_view key, std::string_view value);
// Lines "key = value"; "#" starts a comment.
void readConfigFile(BankConfig& config, const std::filesystem::path& file);

class TestBank {
 public:
  explicit TestBank(BankConfig config);

  // One customer message in, the bank's answer out. Never throws for anything the
  // message holds.
  std::string handle(std::string_view request);

 private:
  struct Dialog {
    std::string id;
    int hbciVersion = 220;
    int lastMessage = 1;
    bool anonymous = true;
    std::string userId;
    std::string systemId = "0";
  };
  struct Request;
  struct Reply;

  std::string handleLocked(std::string_view request);
  std::string answer(const Request& request, Reply reply);
  std::string fault(std::string_view request, int code, const std::string& text);
  void initialise(Request& request, Reply& reply);
  void order(Request& request, const Segment& segment, Reply& reply);
  std::optional<ReturnMessage> checkOrder(const Segment& segment, long long& amountCents);
  std::optional<ReturnMessage> checkCollective(const Segment& segment, long long& amountCents, long& count);
  std::optional<ReturnMessage> checkOrderingAccount(const Segment& segment);
  bool limitExceeded(const std::string& kontoNr, long long amountCents);
  const AnswerRule* ruleFor(const Segment& segment, std::string_view text) const;
  std::vector<std::pair<std::string, int>> offeredSegments(const Framing& framing) const;
  std::vector<Segment> bankParameters(const Framing& framing) const;
  std::vector<Segment> userParameters(const Framing& framing, const BankUser& user) const;
  std::vector<std::string> allowedKeys(std::string_view order) const;
  const BankUser* findUser(std::string_view id) const;
  const BankAccount* findAccount(std::string_view kontoNr) const;
  void record(const std::string& json);
  std::string keepDtausFile(const std::string& bytes);

  BankConfig config_;
  std::mutex mutex_;
  std::map<std::string, Dialog> dialogs_;
  std::map<std::string, long long> usedToday_;
  std::set<std::string> usedTans_;  // account → sum accepted in this run
  long dialogCounter_ = 0;
  long dtausCounter_ = 0;
};

}  // namespace fd::hbci::testbank
