#pragma once
// A scripted port for the profile assistant: names and amounts from queues, messages
// answered and recorded like ScriptedUi.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/freeimport/ProfileAssistantPort.h"
#include "tests/support/ScriptedRecipientEditor.h"
#include "tests/support/TestSupport.h"

namespace fd::freeimport::test {

class AssistantUi : public fd::test::ScriptedUi, public ProfileAssistantPort, public OrderingAccountPort {
 public:
  std::deque<std::string> names;    // an empty queue cancels the name dialog
  std::deque<std::string> amounts;  // an empty queue or entry cancels the amount dialog
  std::string currency = "EUR";
  std::vector<bool> currencyAsked;

  std::vector<std::string> offeredNames;  // what each name dialog showed at its opening

  std::optional<std::string> askProfileName(const std::string& typed) override {
    offeredNames.push_back(typed);
    if (names.empty()) return std::nullopt;
    std::string name = names.front();
    names.pop_front();
    return name;
  }
  std::optional<FixedAmount> askFixedAmount(bool askCurrency) override {
    currencyAsked.push_back(askCurrency);
    if (amounts.empty() || amounts.front().empty()) return std::nullopt;
    FixedAmount answer{amounts.front(), askCurrency ? currency : std::string()};
    amounts.pop_front();
    return answer;
  }

  // The import window at the assistant's end is opened, not run, here: its account choice
  // is cancelled and its editor sets records aside.
  std::optional<OrderingAccountChoice> chooseOrderingAccount() override { return std::nullopt; }
  fd::test::ScriptedRecipientEditor editor;
  FreeImportPorts importPorts() { return {*this, editor, *this}; }
};

}  // namespace fd::freeimport::test
