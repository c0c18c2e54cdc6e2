#pragma once
// A scripted port for the profile assistant: names and amounts from queues, messages
// answered and recorded like ScriptedUi.
#include <deque>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fd::freeimport::test {

class AssistantUi : public fd::test::ScriptedUi {
 public:
  std::deque<std::string> names;    // an empty queue cancels the name dialog
  std::deque<std::string> amounts;  // an empty queue or entry cancels the amount dialog
  std::string currency = "EUR";
  std::vector<bool> currencyAsked;

  std::vector<std::string> offeredNames;  // what each name dialog showed at its opening

  std::string askProfileName(const std::string& typed = {}) override {
    offeredNames.push_back(typed);
    if (names.empty()) return {};
    std::string name = names.front();
    names.pop_front();
    return name;
  }
  bool askFixedAmount(bool askCurrency, std::string& amount, std::string& chosenCurrency) override {
    currencyAsked.push_back(askCurrency);
    if (amounts.empty() || amounts.front().empty()) return false;
    amount = amounts.front();
    amounts.pop_front();
    if (askCurrency) chosenCurrency = currency;
    return true;
  }
};

}  // namespace fd::freeimport::test
