/*
 * Bank code search dialog over a BankSearch that runs on its own handle to BLZPro.mdb in the
 * store. The user searches either by bank code or by city and institute group, and each change of
 * a criterion runs a new search. Every search, sort and the first display go through showRows,
 * which points BankRowsModel at the search's rows and selects the first one. Choosing a row by
 * double click or "&Wählen" looks its bank code up in directory_, stores the result as chosen_ and
 * accepts; "&Abbrechen" rejects without touching chosen_.
 */
#include "Fremddatei/validation/ui/f_blz.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include "Fremddatei/session/ui/WindowUtilities.h"

namespace fd::validation {

namespace {

// An invalid colour for Normal tells callers to keep the default colour.
QColor styleColour(RowStyle style) {
  switch (style) {
    case RowStyle::Sparkasse: return Qt::red;
    case RowStyle::Geno: return Qt::blue;
    case RowStyle::BW: return Qt::darkBlue;
    case RowStyle::Normal: break;
  }
  return {};
}

// Pads to eight digits, so 1234567 is shown as "01234567".
QString bankCodeText(std::int32_t blz) { return QString::number(blz).rightJustified(8, '0'); }

}  // namespace

// The rows of the last search in the grid's columns "Stadt", "Bank", "BLZ", each row in
// its style's colour.
class BankRowsModel : public QAbstractTableModel {
 public:
  explicit BankRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

  // The model never owns the rows; passing null makes the model empty, and the reset makes views
  // drop their cached rows.
  void show(const std::vector<BankRow>* rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }

  // A valid parent asks for children, which a flat table has none of.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

  QVariant data(const QModelIndex& index, int role) const override {
    // rows_ is not checked for null, because views only ask for rows below rowCount, which is 0
    // while rows_ is null.
    const BankRow& row = (*rows_)[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      switch (index.column()) {
        case kStadt: return QString::fromStdString(row.stadt);
        case kBank: return QString::fromStdString(row.Bank);
        // The default branch covers the third column, the bank code.
        default: return bankCodeText(row.BLZ);
      }
    }
    if (role == Qt::ForegroundRole) {
      QColor colour = styleColour(rowStyle(row.BLZ, row.Bank));
      return colour.isValid() ? QVariant(colour) : QVariant();
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* titles[] = {"Stadt", "Bank", "BLZ"};
    // section is 0 to 2, matching the three columns.
    return QString::fromUtf8(titles[section]);
  }

 private:
  const std::vector<BankRow>* rows_ = nullptr;
};

f_blz::f_blz(const RunState& state, const BankDirectory& directory, QWidget* parent)
    : QDialog(parent), directory_(directory) {
  setObjectName("f_blz");
  setWindowTitle("Bankleitzahlen suchen");

  // The search is built on *db_, so the database must be opened first.
  db_ = store::Database::open(state.store, "BLZPro.mdb");
  search_ = std::make_unique<BankSearch>(*db_);

  auto* criteria = new QGroupBox(" Suchkriterien", this);
  BLZ_ = new QLineEdit(criteria);
  BLZ_->setObjectName("BLZ");
  BLZ_->setMaxLength(8);
  BLZ_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), BLZ_));  // pasted text too
  Ort_ = new QLineEdit(criteria);
  Ort_->setObjectName("Ort");
  Combo1_ = new QComboBox(criteria);
  Combo1_->setObjectName("Combo1");
  for (const InstituteGroupEntry& entry : kInstituteGroups) {
    // Each entry's group is stored as item data, which searchByCityAndGroup reads back as the
    // search criterion.
    Combo1_->addItem(QString::fromUtf8(entry.text), static_cast<int>(entry.group));
    // the groups with a row style show it in the list as well
    QColor colour = styleColour(entry.group == 5   ? RowStyle::Sparkasse
                                : entry.group == 6 ? RowStyle::Geno
                                                   : RowStyle::Normal);
    if (colour.isValid()) Combo1_->setItemData(Combo1_->count() - 1, colour, Qt::ForegroundRole);
  }
  // Selecting the first entry happens before the signal connections, so it starts no search.
  Combo1_->setCurrentIndex(0);

  auto* criteriaLayout = new QGridLayout(criteria);
  criteriaLayout->addWidget(new QLabel("Bankleitzahl", criteria), 0, 0);
  criteriaLayout->addWidget(BLZ_, 0, 1);
  criteriaLayout->addWidget(new QLabel("Ort", criteria), 1, 0);
  criteriaLayout->addWidget(Ort_, 1, 1);
  criteriaLayout->addWidget(new QLabel("Institutsgruppe", criteria), 2, 0);
  criteriaLayout->addWidget(Combo1_, 2, 1);

  model_ = new BankRowsModel(this);
  Grid1_ = new QTableView(this);
  Grid1_->setObjectName("Grid1");
  Grid1_->setModel(model_);
  Grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1_->verticalHeader()->hide();
  // A click on a column header sorts by that column through sortBy.
  Grid1_->horizontalHeader()->setSectionsClickable(true);
  // City and bank code take what their texts need; the bank's name gets the rest of the
  // width and follows the window when it is resized.
  Grid1_->horizontalHeader()->setStretchLastSection(false);
  Grid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Grid1_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

  Label5_ = new QLabel(QString::fromStdString(search_->standLabel()), this);
  Label5_->setObjectName("Label5");
  Command1_ = new QPushButton("&Abbrechen", this);
  Command1_->setObjectName("Command1");
  Command2_ = new QPushButton("&Wählen", this);
  Command2_->setObjectName("Command2");
  // Enter in the search fields is dropped, it must not press a button
  for (QPushButton* button : {Command1_, Command2_}) {
    button->setAutoDefault(false);
    pressOnEnterWhenFocused(button);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Label5_);
  buttons->addStretch();
  buttons->addWidget(Command2_);
  buttons->addWidget(Command1_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(criteria);
  layout->addWidget(Grid1_, 1);
  layout->addLayout(buttons);
  resize(640, 480);
  // The window colour is applied as given, without a default fallback.
  applyWindowColour(this, state.start.windowColour);

  BLZ_->installEventFilter(this);
  Ort_->installEventFilter(this);
  // Every edit of a criterion runs a new search, so the grid follows the typing.
  connect(BLZ_, &QLineEdit::textChanged, this, &f_blz::searchByBankCode);
  connect(Ort_, &QLineEdit::textChanged, this, &f_blz::searchByCityAndGroup);
  connect(Combo1_, &QComboBox::currentIndexChanged, this, &f_blz::searchByCityAndGroup);
  connect(Grid1_->horizontalHeader(), &QHeaderView::sectionClicked, this, &f_blz::sortBy);
  connect(Grid1_, &QTableView::doubleClicked, this, &f_blz::takeOver);
  connect(Command2_, &QPushButton::clicked, this, &f_blz::takeOver);
  connect(Command1_, &QPushButton::clicked, this, &QDialog::reject);
  // The grid first shows whatever rows the new search holds.
  showRows();
}

// The dialog's own destructor still lays out the grid while it hides it, after the search
// and its rows are gone: the model lets go of them first.
f_blz::~f_blz() { model_->show(nullptr); }

bool f_blz::eventFilter(QObject* watched, QEvent* event) {
  if (watched != BLZ_ && watched != Ort_) return QDialog::eventFilter(watched, event);
  // On focus-in the other criterion is cleared; whenever that changes a field or the group, its
  // signal starts a fresh search.
  if (event->type() == QEvent::FocusIn) {
    // a search is by bank code or by city and group, never both
    if (watched == BLZ_) {
      Combo1_->setCurrentIndex(0);
      Combo1_->setEnabled(false);
      Ort_->clear();
    } else {
      Combo1_->setEnabled(true);
      BLZ_->clear();
    }
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter is dropped here so that it presses no button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    if (watched == BLZ_) {
      QString text = key->text();
      bool typed = !text.isEmpty() && text[0].unicode() >= 32;  // not backspace, Tab or a control key
      // Any printable key other than a single digit is refused with a beep.
      if (typed && !(text.size() == 1 && text[0] >= '0' && text[0] <= '9')) {
        QApplication::beep();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void f_blz::searchByBankCode() {
  search_->byBankCode(BLZ_->text().toStdString());
  showRows();
}

void f_blz::searchByCityAndGroup() {
  // A city search can take a while, so a wait cursor shows until it has finished.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  search_->byCityAndGroup(Ort_->text().toStdString(), static_cast<short>(Combo1_->currentData().toInt()));
  showRows();
  QApplication::restoreOverrideCursor();
}

void f_blz::sortBy(int column) {
  // Header sections are in SortColumn order, so a column index converts directly.
  search_->sortBy(static_cast<SortColumn>(column));
  showRows();
}

void f_blz::showRows() {
  model_->show(&search_->rows());
  // Selecting the first row gives takeOver a current row without a click.
  if (model_->rowCount() > 0) Grid1_->setCurrentIndex(model_->index(0, 0));
}

void f_blz::takeOver() {
  const std::vector<BankRow>& rows = search_->rows();
  // With no rows, nothing is chosen and the dialog stays open.
  if (rows.empty()) return;
  // Without a current index, the first row is taken.
  int row = Grid1_->currentIndex().isValid() ? Grid1_->currentIndex().row() : 0;
  std::int32_t blz = rows[static_cast<std::size_t>(row)].BLZ;
  // The bank code is stored as the padded eight-digit text, as f_Empfdat puts it into its field.
  ChosenBank chosen{bankCodeText(blz).toStdString(), {}};
  directory_.BankSuchen(blz, chosen.bank);
  chosen_ = std::move(chosen);
  accept();
}

}  // namespace fd::validation
