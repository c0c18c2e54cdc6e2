/*
 * Shows the payment grids of one import run, one tab per order kind, each with a read-only table
 * and an "Alle markieren" button. Each tab's PaymentGridModel reads its rows by pointer from
 * data_, so every change of data_ goes through showRows, which resets the models and enables only
 * tabs with rows. Grids arrive from showGrids, or from reload, which loads them on a worker
 * thread. showGrids also keeps the store, channel and port that markAll uses to write the marked
 * totals. The selection of the grids, read back as ZahlungNr per tab, is what the execution takes.
 */
#include "Fremddatei/importing/ui/PaymentGrids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "Fremddatei/importing/MarkAllPayments.h"
#include "Fremddatei/session/ui/WorkerRun.h"

namespace fd::importing::ui {

using store::kOrderKinds;
using store::PaymentGrid;
using store::StoreConfig;
using store::storedAmount;
using store::Value;

namespace {

// Odd rows of the payment grids: the module's light yellow (Windows colour 12648447).
const QColor kOddRowColour(0xFF, 0xFF, 0xC0);

struct GridColumn {
  std::string caption;
  std::string field;  // column of the grid query
};

// Captions of the payment grids and the query columns they show.
const std::vector<GridColumn>& gridColumns() {
  // Built once on first use: ten fixed columns, the fourteen VWZ lines and six bookkeeping and key
  // columns, thirty in all.
  static const std::vector<GridColumn> columns = [] {
    std::vector<GridColumn> c{{"ausführen als", "AusfuehrungAls"}, {"Auftraggeber", "Bezeichnung"},
                              {"Termin", "TerminVon"},             {"Name", "E_NameEins"},
                              {"Konto-Nr.", "E_KontoNr"},          {"BLZ", "E_BLZ"},
                              {"Betrag (DEM)", "Betrag"},          {"Betrag (EUR)", "BetragEURO"},
                              {"Zahlweise", "zahlweisetext"},      {"Status", "status"}};
    for (int line = 1; line <= 14; ++line)
      c.push_back({"Verwendungszeck " + std::to_string(line), "VWZ" + std::to_string(line)});
    c.insert(c.end(), {{"Kategorie", "Kategorie"},
                       {"Unterkategorie", "UKategorie"},
                       {"Fibu-Konto", "FIBU"},
                       {"Kostenstelle", "Kostenstelle"},
                       {"ZahlungNr", "ZahlungNr"},
                       {"Auf_Nr", "Auf_Nr"}});
    return c;
  }();
  return columns;
}

// Salaries carry no bookkeeping data: their grid leaves these columns out.
bool shownOnTab(const GridColumn& column, const std::string& textschluessel) {
  static const std::array<std::string_view, 4> bookkeeping{"Kategorie", "UKategorie", "FIBU", "Kostenstelle"};
  // With text key 53000 the four bookkeeping columns drop out, leaving 26 of the 30; every other
  // key shows all of them.
  return textschluessel != "53000" ||
         std::find(bookkeeping.begin(), bookkeeping.end(), column.field) == bookkeeping.end();
}

// Null cells show empty; amounts are formatted in German style in the currency of their column and
// show empty when they cannot be read.
QString formatCell(const Value& value, std::string_view field) {
  if (value.isNull()) return {};
  if (field == "Betrag" || field == "BetragEURO") {
    const auto amount = storedAmount(value, field == "Betrag" ? Currency::DEM : Currency::EUR);
    return amount ? QString::fromStdString(formatGerman(*amount)) : QString();
  }
  if (field == "TerminVon") {
    // stored as "yyyy-mm-dd", shown as the host shows dates
    const std::string d = value.text();
    // Only a value of at least ten characters with a dash at index 4 is rewritten, from yyyy-mm-dd
    // to dd.mm.yyyy; anything else is shown as stored.
    if (d.size() >= 10 && d[4] == '-') return QString::fromStdString(d.substr(8, 2) + "." + d.substr(5, 2) + "." + d.substr(0, 4));
  }
  return QString::fromStdString(value.text());
}

}  // namespace

// The rows of one grid as loaded, shown column by column as the captions say.
class PaymentGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Wrapped in a model reset so attached views drop their old rows and columns; a null grid leaves
  // the model empty.
  void setGrid(const PaymentGrid* grid) {
    beginResetModel();
    grid_ = grid;
    shown_.clear();
    if (grid_)
      for (const auto& c : gridColumns())
        if (shownOnTab(c, grid_->textschluessel))
          // a grid that was never loaded has neither columns nor rows
          shown_.push_back({&c, grid_->columns.empty() ? 0 : grid_->column(c.field)});
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !grid_ ? 0 : static_cast<int>(grid_->rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!grid_ || !index.isValid()) return {};
    // The view's column is mapped through shown_ to the query column, so hidden bookkeeping
    // columns never shift the others.
    const auto& [column, source] = shown_[static_cast<std::size_t>(index.column())];
    const Value& value = grid_->rows[static_cast<std::size_t>(index.row())][source];
    if (role == Qt::DisplayRole) return formatCell(value, column->field);
    // Both amount columns, Betrag and BetragEURO, start with "Betrag" and are right-aligned.
    if (role == Qt::TextAlignmentRole && column->field.starts_with("Betrag"))
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Vertical headers and out-of-range sections fall back to the base class, which numbers the
    // rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(shown_.size()))
      return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(shown_[static_cast<std::size_t>(section)].first->caption);
  }

 private:
  const PaymentGrid* grid_ = nullptr;
  // One entry per shown caption, in caption order; the index points into each row of grid_.
  std::vector<std::pair<const GridColumn*, std::size_t>> shown_;  // caption, query column
};

PaymentGridsWidget::PaymentGridsWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PaymentTabs");
  layout->addWidget(tabs_);

  for (std::size_t i = 0; i < kOrderKinds.size(); ++i) {
    const int tab = static_cast<int>(i);
    auto* page = new QWidget(tabs_);
    auto* pageLayout = new QVBoxLayout(page);

    auto* button = new QPushButton(QString::fromUtf8("Alle markieren"), page);
    // The object names carry the tab index so each button and grid can be found by name.
    button->setObjectName(QString("Command1_%1").arg(tab));
    pageLayout->addWidget(button, 0, Qt::AlignLeft);

    auto* grid = new QTableView(page);
    grid->setObjectName(QString("Grid1_%1").arg(tab));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::AlternateBase, kOddRowColour);
    grid->setPalette(palette);
    // Rows four pixels taller than the font leave room between lines.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    auto* model = new PaymentGridModel(grid);
    grid->setModel(model);
    // Selection changes of any grid are forwarded as this widget's own selectionChanged signal.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PaymentGridsWidget::selectionChanged);
    pageLayout->addWidget(grid);

    // The tab index is captured by value, so each button marks only its own tab.
    connect(button, &QPushButton::clicked, this, [this, tab] { markAll(tab); });

    tabs_->addTab(page, QString::fromUtf8(kOrderKinds[i].tabCaption));
    tabs_->setTabToolTip(tab, QString::fromUtf8(kOrderKinds[i].displayName));
    grids_[i] = grid;
    buttons_[i] = button;
    models_[i] = model;
  }
  // data_ must already hold one grid per order kind here, since showRows indexes it for each kind.
  showRows();
}

PaymentGridsWidget::~PaymentGridsWidget() = default;

std::optional<store::PaymentGrids> PaymentGridsWidget::load(const RunState& state, UiPort& ui) {
  try {
    return FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"));
  } catch (const std::exception& e) {
    ui.tell(e.what(), Icon::Critical);
    return std::nullopt;
  }
}

void PaymentGridsWidget::reload(const RunState& state) {
  if (!ui_) return;
  // The window is disabled only around the worker run and is re-enabled whether or not the run
  // threw, since the exception is caught in between.
  window()->setEnabled(false);
  WorkerRun worker;
  std::optional<store::PaymentGrids> grids;
  try {
    grids = worker.run(*ui_, [&state](UiPort& port) { return load(state, port); });
  } catch (const std::exception& e) {  // load tells its own failures; this is the thread's
    ui_->tell(e.what(), Icon::Critical);
  }
  window()->setEnabled(true);
  // When load failed nothing changes on screen; the rows shown before stay.
  if (grids) showGrids(std::move(*grids), state.store, state.chosenChannel, *ui_);
}

void PaymentGridsWidget::showGrids(store::PaymentGrids grids, const StoreConfig& config, std::optional<Channel> channel,
                                   UiPort& ui) {
  // The models must be reset after data_ changes, which showRows does below.
  data_ = std::move(grids);
  config_ = config;
  channel_ = channel;
  ui_ = &ui;
  showRows();
}

void PaymentGridsWidget::showRows() {
  int firstWithRows = -1;
  for (std::size_t i = 0; i < kOrderKinds.size(); ++i) {
    models_[i]->setGrid(&data_[i]);
    const bool any = !data_[i].rows.empty();
    grids_[i]->setEnabled(any);
    buttons_[i]->setEnabled(any);
    tabs_->setTabEnabled(static_cast<int>(i), any);
    // Remembers the first tab with rows for the current tab chosen after the loop.
    if (any && firstWithRows < 0) firstWithRows = static_cast<int>(i);
    if (any) grids_[i]->resizeColumnsToContents();
  }
  tabs_->setCurrentIndex(std::max(firstWithRows, 0));  // without payments the first tab, not the last
}

bool PaymentGridsWidget::hasPayments() const {
  return std::any_of(data_.begin(), data_.end(), [](const PaymentGrid& g) { return !g.rows.empty(); });
}

const PaymentGrid& PaymentGridsWidget::rows(int tab) const { return data_.at(static_cast<std::size_t>(tab)); }

void PaymentGridsWidget::markAll(int tab) {
  const auto i = static_cast<std::size_t>(tab);
  // An empty tab neither selects, writes nor emits, so markAllTabs touches only tabs with
  // payments.
  if (data_.at(i).rows.empty()) return;
  // The selection is made before the write and stays even when MarkAllPayments throws.
  grids_[i]->selectAll();
  try {
    MarkAllPayments(config_, data_[i], channel_);
  } catch (const std::exception& e) {
    // the database's own message ends this action; the window stays usable
    if (ui_) ui_->tell(e.what(), Icon::Critical);
    return;
  }
  // Emitted only after the totals were written.
  emit paymentsMarked(tab);
}

void PaymentGridsWidget::markAllTabs() {
  for (int tab = 0; tab < static_cast<int>(kOrderKinds.size()); ++tab) markAll(tab);
}

std::vector<long> PaymentGridsWidget::selectedPayments(int tab) const {
  const auto i = static_cast<std::size_t>(tab);
  const PaymentGrid& grid = data_.at(i);
  std::vector<long> numbers;
  // Returns early because a grid that was never loaded has no columns in which to look up
  // ZahlungNr.
  if (grid.rows.empty()) return numbers;
  const std::size_t zahlungNr = grid.column("ZahlungNr");
  QModelIndexList selected = grids_[i]->selectionModel()->selectedRows();
  // Sorted by row so the numbers follow grid order whatever order the selection model reports.
  std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : selected)
    numbers.push_back(static_cast<long>(grid.rows[static_cast<std::size_t>(row.row())][zahlungNr].integer()));
  return numbers;
}

std::vector<long> PaymentGridsWidget::markedPayments() const {
  std::vector<long> all;
  for (int tab = 0; tab < static_cast<int>(kOrderKinds.size()); ++tab) {
    auto part = selectedPayments(tab);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace fd::importing::ui
