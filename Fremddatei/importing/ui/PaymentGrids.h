#pragma once
// The five order-kind tabs of every import window: one payment grid per text key with its
// "Alle markieren" button. The import windows embed it, fill it at the end of a run and
// hand its selection to the execution.
//
// Object names (tab i = 0..4 in the order 51000, 05000, 53000, 54000, 04000):
//   "PaymentTabs"  the tab strip; captions "Überw", "Last", "Löhne", "VWL", "Abbuch"
//   "Grid1_<i>"    the payment grid of tab i (rows selectable, several at once)
//   "Command1_<i>" its button "Alle markieren"
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/store/Totals.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace fd::importing::ui {

class PaymentGridModel;

class PaymentGridsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PaymentGridsWidget(QWidget* parent = nullptr);
  ~PaymentGridsWidget() override;

  // The rows to show, read from the store: the totals rebuilt (progress on the ui's bar
  // "Panel") and the grids of the state's chosen channel loaded. A failure is told on ui
  // (critical icon) and leaves nothing to show. It touches no widget, so an import on a
  // worker thread ends with it and hands the rows to showGrids.
  static std::optional<store::PaymentGrids> load(const RunState& state, UiPort& ui);
  // After an execution: the rows read again (only what is still pending) on a worker thread,
  // the window taking no clicks meanwhile. A failure is told on the port the grids were
  // shown with; without one (never filled) there is nothing to bring up to date.
  void reload(const RunState& state);
  // Shows grids loaded elsewhere; "Alle markieren" then works on the given store and channel
  // and reports its errors on ui, which must outlive this widget.
  void showGrids(store::PaymentGrids grids, const store::StoreConfig& config, std::optional<Channel> channel, UiPort& ui);

  bool hasPayments() const;
  // The rows as loaded, for tab i.
  const store::PaymentGrid& rows(int tab) const;

  // "Alle markieren" of tab i: selects every payment of the tab and marks the totals of
  // their accounts in Bestand for the execution planning.
  void markAll(int tab);
  // What "Ausführen" does first: "Alle markieren" on every tab that has payments.
  void markAllTabs();

  // ZahlungNr of the selected payments of tab i, in grid order.
  std::vector<long> selectedPayments(int tab) const;
  // ZahlungNr of the selected payments of all tabs, tab by tab.
  std::vector<long> markedPayments() const;

  QTabWidget* tabs() const { return tabs_; }
  QTableView* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QPushButton* markButton(int tab) const { return buttons_.at(static_cast<std::size_t>(tab)); }

 signals:
  // After "Alle markieren" of a tab has marked the totals.
  void paymentsMarked(int tab);
  // The selection of any grid changed.
  void selectionChanged();

 private:
  void showRows();

  QTabWidget* tabs_ = nullptr;
  std::array<QTableView*, store::kOrderKinds.size()> grids_{};
  std::array<QPushButton*, store::kOrderKinds.size()> buttons_{};
  std::array<PaymentGridModel*, store::kOrderKinds.size()> models_{};
  store::PaymentGrids data_;
  store::StoreConfig config_;
  std::optional<Channel> channel_;
  UiPort* ui_ = nullptr;
};

}  // namespace fd::importing::ui
