#pragma once
// The windows' ordering-account choice: f_Auftraggeber shown modally over the given parent;
// and the choice as an import on a worker thread asks it, on the window thread.
#include <QPointer>
#include <QWidget>

#include "Fremddatei/freeimport/OrderingAccountPort.h"
#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/session/ui/WorkerRun.h"

namespace fd::freeimport::ui {

class QtOrderingAccount : public OrderingAccountPort {
 public:
  // state: the user whose accounts are offered; ui tells the window's messages.
  QtOrderingAccount(const RunState& state, UiPort& ui, QWidget* parent) : state_(state), ui_(ui), parent_(parent) {}

  // The choice "Weiter >" took; nothing when the window was closed without one.
  std::optional<OrderingAccountChoice> chooseOrderingAccount() override;

 private:
  const RunState& state_;
  UiPort& ui_;
  QPointer<QWidget> parent_;
};

// The choice an import window hands to its worker run: asked on the window thread, where
// the window's own choice answers while the worker waits.
class OrderingAccountOnWindowThread : public OrderingAccountPort {
 public:
  // window: lives on the window thread for as long as the run lasts.
  OrderingAccountOnWindowThread(OrderingAccountPort& choice, QObject* window) : choice_(choice), window_(window) {}

  std::optional<OrderingAccountChoice> chooseOrderingAccount() override {
    return onWindowThread(window_, [&] { return choice_.chooseOrderingAccount(); });
  }

 private:
  OrderingAccountPort& choice_;
  QObject* window_;
};

}  // namespace fd::freeimport::ui
