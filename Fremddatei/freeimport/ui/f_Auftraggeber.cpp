/*
 * Lists the user's ordering accounts from StammPro.mdb in a read-only grid where one row can be
 * selected, and lists the order kinds in a combo box. A header click re-sorts through accounts_
 * and reloads the rows. "Weiter >" passes the selected row's account number and the kind's name to
 * AcceptChoice, and the window closes only when that returns a choice.
 */
#include "Fremddatei/freeimport/ui/f_Auftraggeber.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fremddatei/session/ui/WindowUtilities.h"

namespace fd::freeimport::ui {

f_Auftraggeber::f_Auftraggeber(const RunState& state, UiPort& ui, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), accounts_(state.user) {
  setObjectName("f_Auftraggeber");
  setWindowTitle("Auftraggeber");
  setModal(true);

  // The grid has one column per entry of kAccountColumns, and reload() reads each cell from the
  // recordset field named by the same entry.
  grid_ = new QTableWidget(0, static_cast<int>(kAccountColumns.size()), this);
  grid_->setObjectName("Grid1");
  QStringList captions;
  for (const auto& c : kAccountColumns) captions << QString::fromUtf8(c.caption);
  grid_->setHorizontalHeaderLabels(captions);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  // Header clicks go to sortByColumn, which reloads the rows through accounts_ rather than sorting
  // the cells in place.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &f_Auftraggeber::sortByColumn);

  zahlart_ = new QComboBox(this);
  zahlart_->setObjectName("ComboZahlart");
  // Each item shows the kind and its key; the item's data is the text the key is read from.
  for (const store::OrderKind& kind : Zahlarten())
    zahlart_->addItem(QString::fromUtf8(kind.displayName) + "\t(" + QString::fromUtf8(kind.textschluessel) + ")",
                      QString::fromUtf8(kind.displayName));
  // The first kind is preselected, so "Weiter >" has a kind text to pass on whenever Zahlarten()
  // yields any.
  zahlart_->setCurrentIndex(0);
  auto* zahlartLabel = new QLabel("Zahlungsart", this);

  auto* weiter = new QPushButton("&Weiter >", this);
  weiter->setObjectName("Command1");
  weiter->setDefault(true);
  auto* abbrechen = new QPushButton("&Abbrechen", this);
  abbrechen->setObjectName("Command2");
  connect(weiter, &QPushButton::clicked, this, &f_Auftraggeber::weiter);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);

  auto* kind = new QHBoxLayout;
  kind->addWidget(zahlartLabel);
  kind->addWidget(zahlart_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(weiter);
  buttons->addWidget(abbrechen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(kind);
  layout->addLayout(buttons);
  resize(760, 420);
  applyWindowColour(this, state_.start.windowColour);

  reload();
}

// Rebuilds every row and opens the store anew on each call. An error is told, and the rows read
// before it stay in the grid.
void f_Auftraggeber::reload() {
  grid_->setRowCount(0);
  try {
    auto stamm = store::Database::open(state_.store, "StammPro.mdb");
    int row = 0;
    for (auto rs = accounts_.open(*stamm); !rs.eof(); rs.moveNext(), ++row) {
      grid_->insertRow(row);
      for (std::size_t c = 0; c < kAccountColumns.size(); ++c)
        grid_->setItem(row, static_cast<int>(c),
                       new QTableWidgetItem(QString::fromStdString(rs[kAccountColumns[c].field].text())));
    }
  } catch (const std::exception& e) {
    ui_.tell(e.what(), Icon::Critical);
  }
  // Column widths follow the contents even after a failed read.
  grid_->resizeColumnsToContents();
}

void f_Auftraggeber::sortByColumn(int column) {
  if (column >= 0 && accounts_.sortBy(static_cast<std::size_t>(column))) reload();
}

std::optional<long> f_Auftraggeber::selectedAufNr() const {
  const auto rows = grid_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  // Column 4 is taken as the account number, so it must stay at that index in kAccountColumns;
  // toLong gives 0 for text that is not a number.
  constexpr int kAufNrColumn = 4;
  return grid_->item(rows.front().row(), kAufNrColumn)->text().toLong();
}

void f_Auftraggeber::weiter() {
  const std::string text = zahlart_->currentData().toString().toStdString();
  // With no selection, nullopt is passed on. choice_ is overwritten on every click, and the window
  // stays open while AcceptChoice returns nothing.
  choice_ = AcceptChoice(selectedAufNr(), text, ui_);
  if (choice_) accept();
}

}  // namespace fd::freeimport::ui
