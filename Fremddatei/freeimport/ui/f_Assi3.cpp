/*
 * Builds step 3 of the profile assistant for both the fixed-width and the separated variant, which
 * differ only in the flag and object name they pass. The upper grid has one row per column found
 * in step 2, with its number, its assigned data type and, for fixed width, its position info. The
 * lower grid shows the non-blank record lines cut into those columns, one grid column per mapping
 * row. Selecting a row in either grid updates the type list and shows the format frame for that
 * row's type. Weiter collects everything into a MappingDraft for finishMapping, which writes the
 * profile.
 */
#include "Fremddatei/freeimport/ui/f_Assi3.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fremddatei/store/TextOps.h"

namespace fd::freeimport::ui {

namespace {

// Columns of the mapping grid; kInfo exists only for fixed width, where the grid has three
// columns.
enum GridColumn { kSpalte = 0, kBezeichnung = 1, kInfo = 2 };

// Converts using the view's explicit length, so the text need not be null-terminated.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

template <std::size_t N>
QComboBox* comboOf(const char* name, const std::string_view (&entries)[N], std::string_view initial) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  for (std::string_view entry : entries) combo->addItem(qt(entry));
  // The initial entry is matched by exact text; if it is not in the list, findText gives -1 and
  // the box starts with no selection.
  combo->setCurrentIndex(combo->findText(qt(initial)));
  return combo;
}

// The code fields end up inside a ";"-separated profile line: a ";" would split it.
QLineEdit* codeField(const QString& name, const std::string& initial) {
  auto* field = new QLineEdit(QString::fromStdString(initial));
  field->setObjectName(name);
  // The validator must match the whole text, so a typed or pasted ";" is refused; it only checks
  // user edits, so the initial value is taken as given.
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("[^;]*"), field));
  return field;
}

// A line counts as blank when nothing is left after store::Trimmed.
bool isBlank(const std::string& line) { return store::Trimmed(line).empty(); }

}  // namespace

MappingStep::MappingStep(AssistantState& state, UiPort& ui, ProfileAssistantPort& dialogs,
                         std::filesystem::path programFolder, bool fixedWidth, QWidget* parent)
    : QDialog(parent),
      state_(state),
      ui_(ui),
      dialogs_(dialogs),
      programFolder_(std::move(programFolder)),
      fixedWidth_(fixedWidth) {
  setWindowTitle("Profil-Assistent - Schritt 3 von 3");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Profil-Assistent - Schritt 3 von 3",
             "Dieses Dialogfeld ermöglicht es Ihnen, jede Spalte zu markieren und den Datentyp festzulegen.");

  auto* upper = new QHBoxLayout;
  mapping_ = new QTableWidget(0, fixedWidth_ ? 3 : 2);
  mapping_->setObjectName("SGrid2");
  QStringList headings{"Spalte", "Bezeichnung"};
  if (fixedWidth_) headings << "Info";
  mapping_->setHorizontalHeaderLabels(headings);
  mapping_->verticalHeader()->hide();
  mapping_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mapping_->setSelectionBehavior(QAbstractItemView::SelectRows);
  mapping_->setSelectionMode(QAbstractItemView::SingleSelection);
  mapping_->horizontalHeader()->setStretchLastSection(true);
  upper->addWidget(mapping_, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Datentyp:"));
  types_ = new QComboBox;
  types_->setObjectName("Kombi1");
  // The type list is filled only here, from the record kind known at construction.
  for (const std::string& type : dataTypesFor(state_.recordKind)) types_->addItem(QString::fromStdString(type));
  right->addWidget(types_);
  right->addWidget(buildFormatFrames());
  right->addStretch();
  upper->addLayout(right);
  layout->addLayout(upper, 1);

  sample_ = new QTableWidget;
  sample_->setObjectName("SGrid1");
  sample_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sample_->setSelectionBehavior(QAbstractItemView::SelectColumns);
  sample_->setSelectionMode(QAbstractItemView::SingleSelection);
  sample_->verticalHeader()->hide();
  layout->addWidget(sample_, 1);

  auto buttons = addStepButtons(this, layout);
  // Only the new row of currentCellChanged is used; it is -1 when the grid has no current cell,
  // which hides every frame.
  connect(mapping_, &QTableWidget::currentCellChanged, this, [this](int row) { selectRow(row); });
  // A click into the sample selects that column's row; the sample taking the focus does not.
  connect(sample_, &QTableWidget::cellClicked, this, [this](int, int column) { selectRow(column); });
  // A header click passes the sample column, and its index equals the mapping row.
  connect(sample_->horizontalHeader(), &QHeaderView::sectionClicked, this, &MappingStep::selectRow);
  // activated fires only on a user's choice and not on the setCurrentIndex calls in selectRow, so
  // moving between rows does not reassign a type.
  connect(types_, &QComboBox::activated, this, [this] { chooseType(types_->currentText()); });
  connect(buttons.weiter, &QPushButton::clicked, this, &MappingStep::finish);
  connect(buttons.zurueck, &QPushButton::clicked, this, [this] {
    ui_.tell("Achtung: Beim Ändern der Spalten verlieren Sie die bisher gewählten Feldzuweisungen!",
             Icon::Exclamation, "Zurück");
    // zurueck follows the notice in every case.
    emit zurueck();
  });
  connect(buttons.abbrechen, &QPushButton::clicked, this, &MappingStep::abbrechen);
  resize(760, 560);
}

QGroupBox* MappingStep::buildFormatFrames() {
  // A default MappingFormats supplies the initial value of every format field.
  const MappingFormats defaults;
  auto* frames = new QGroupBox;
  frames->setFlat(true);
  auto* stack = new QVBoxLayout(frames);
  stack->setContentsMargins(0, 0, 0, 0);

  // Builds one amount frame and hands its combo back through the reference, so both amount frames
  // share one layout and differ only in names and notes.
  auto amountFrame = [&](const char* frameName, const char* comboName, const std::string& initial,
                         const char* noteM, const char* noteP, QComboBox*& combo) {
    auto* frame = new QGroupBox("Betragsformat");
    frame->setObjectName(frameName);
    auto* box = new QVBoxLayout(frame);
    combo = comboOf(comboName, kAmountFormats, initial);
    box->addWidget(combo);
    box->addWidget(new QLabel(noteM));
    box->addWidget(new QLabel(noteP));
    stack->addWidget(frame);
    return frame;
  };
  betragFrame_ = amountFrame("B_Betrag", "Kombi3", defaults.betragFormat, "M = Mark oder EURO", "P = Pfennig oder Cent",
                             betragFormat_);
  skontoFrame_ = amountFrame("SB_Betrag", "Kombi9", defaults.skontoFormat, "M = EURO", "P = Cent", skontoFormat_);

  terminFrame_ = new QGroupBox("Datumsformat");
  terminFrame_->setObjectName("B_Termin");
  auto* dateBox = new QGridLayout(terminFrame_);
  const char* dateNames[] = {"Kombi4", "Kombi5", "Kombi6", "Kombi7", "Kombi8"};
  for (int i = 0; i < 5; ++i) {
    // The five boxes alternate part, separator, part, separator, part: indices 0, 2 and 4 list
    // kDateParts, 1 and 3 list kDateSeparators, and defaults.dateParts holds the initial value of
    // each.
    const bool isPart = i % 2 == 0;
    dateParts_[i] = isPart ? comboOf(dateNames[i], kDateParts, defaults.dateParts[i])
                           : comboOf(dateNames[i], kDateSeparators, defaults.dateParts[i]);
    dateBox->addWidget(dateParts_[i], 0, i);
    // Connected after comboOf has set the initial index, so no change arrives before datePreview_
    // exists; the preview is the five texts joined in order.
    connect(dateParts_[i], &QComboBox::currentIndexChanged, this, [this] {
      QString format;
      for (QComboBox* part : dateParts_) format += part->currentText();
      datePreview_->setText(format);
    });
  }
  // Starts from the default format and is rebuilt from the combos on each later change.
  datePreview_ = new QLabel(QString::fromStdString(defaults.dateFormat()));
  datePreview_->setObjectName("B_Datum");
  dateBox->addWidget(datePreview_, 1, 0, 1, 5);
  dateBox->addWidget(new QLabel("unbekannte Zeichen = aktuelles Datum"), 2, 0, 1, 5);
  stack->addWidget(terminFrame_);

  zahlweiseFrame_ = new QGroupBox("Zahlweise");
  zahlweiseFrame_->setObjectName("B_Zahlweise");
  auto* frequencyForm = new QFormLayout(zahlweiseFrame_);
  const char* frequencyLabels[] = {"einmalig = ",     "monatlich = ",    "2 - monatlich = ",
                                   "vieteljährlich =", "halbjährlich =", "jährlich ="};
  for (int i = 0; i < 6; ++i) {
    // Codes are indexed like the labels: 0 is einmalig and 5 is jährlich.
    zahlweise_[i] = codeField("x_zahlweise" + QString::number(i), defaults.zahlweiseCodes[i]);
    frequencyForm->addRow(QString::fromUtf8(frequencyLabels[i]), zahlweise_[i]);
  }
  frequencyForm->addRow(new QLabel("unbekannte(s) Zeiche(n) = einmalig"));
  stack->addWidget(zahlweiseFrame_);

  waehrungFrame_ = new QGroupBox("Währung");
  waehrungFrame_->setObjectName("B_Waehrung");
  auto* currencyForm = new QFormLayout(waehrungFrame_);
  waehrung_[0] = codeField("x_Waehrung0", defaults.dmCode);
  waehrung_[1] = codeField("x_Waehrung1", defaults.euroCode);
  otherCurrency_ = comboOf("Kombi2", kOtherCurrencies, defaults.otherCurrency);
  currencyForm->addRow("DM =", waehrung_[0]);
  currencyForm->addRow("EURO =", waehrung_[1]);
  currencyForm->addRow("unbekannte(s) Zeiche(n) =", otherCurrency_);
  stack->addWidget(waehrungFrame_);

  // Enter in a format field moves on to the next field.
  for (QWidget* field : frames->findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(field) || qobject_cast<QLineEdit*>(field)) field->installEventFilter(this);
  // An empty type matches none of the frames, so all of them stay hidden until a row with a
  // matching type is selected.
  showFrameFor({});
  return frames;
}

bool MappingStep::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return and Enter are consumed here, so they move the focus on instead of reaching the
    // dialog; all other events pass on.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void MappingStep::load() {
  std::vector<std::string> records;
  for (const std::string& line : state_.recordLines())
    if (!isBlank(line)) records.push_back(line);  // the importers pass over blank lines

  int rows = 0;
  if (fixedWidth_) {
    // The columns come from the boundaries of step 2, with the longest sample line passed as the
    // bound.
    columns_ = fixedColumns(state_.boundaries, longestLine(state_.sampleLines));
    // records_ is kept for the sample grid and for the length check in chooseType.
    records_ = splitFixed(records, columns_);
    rows = static_cast<int>(columns_.size());
  } else {
    // Separated columns have no positions, so the draft's fixedColumns stays empty.
    columns_.clear();
    // Example: a lastColumnIndex of 2 gives three rows.
    rows = state_.lastColumnIndex + 1;
    records_ = splitSeparated(records, rows, state_.separator, state_.qualifier);
  }

  mapping_->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    mapping_->setItem(row, kSpalte, new QTableWidgetItem(QString::number(row + 1)));
    // Replacing every item drops the types assigned before; an empty Bezeichnung means the column
    // has no type.
    mapping_->setItem(row, kBezeichnung, new QTableWidgetItem);
    if (fixedWidth_) mapping_->setItem(row, kInfo, new QTableWidgetItem(QString::fromStdString(columnInfo(columns_[row]))));
  }
  mapping_->resizeColumnToContents(kSpalte);

  showSampleColumns(sample_, records_, rows);

  // If this already was the current cell, setCurrentCell emits nothing, so the explicit selectRow
  // below still updates the type list and the frames; with no rows it hides all frames.
  if (rows > 0) mapping_->setCurrentCell(0, kBezeichnung);
  selectRow(rows > 0 ? 0 : -1);
}

// -1 when the grid has no current row.
int MappingStep::selectedRow() const { return mapping_->currentRow(); }

void MappingStep::selectRow(int row) {
  if (row < 0 || row >= mapping_->rowCount()) {
    showFrameFor({});
    return;
  }
  // setCurrentCell emits currentCellChanged, which calls selectRow again; by then the current row
  // equals row, so this guard ends the recursion.
  if (mapping_->currentRow() != row) mapping_->setCurrentCell(row, kBezeichnung);
  const QString type = mapping_->item(row, kBezeichnung)->text();
  // For an unassigned row the empty text is usually not found, and the type list then shows no
  // choice.
  types_->setCurrentIndex(types_->findText(type));
  showFrameFor(type);
}

void MappingStep::chooseType(const QString& type) {
  const int row = selectedRow();
  // Without a current row there is nothing to assign.
  if (row < 0) return;
  mapping_->item(row, kBezeichnung)->setText(type);
  types_->setCurrentIndex(types_->findText(type));
  // After the frames are updated, the sample values of this row's column are checked, and a
  // message is shown only when lengthWarning returns one.
  showFrameFor(type);
  // The assignment stays; the warning only says that longer data will be cut.
  if (auto warning = lengthWarning(type.toStdString(), columnValues(records_, static_cast<std::size_t>(row))))
    ui_.tell(*warning, Icon::Exclamation, "Profil erstellen...");
}

void MappingStep::showFrameFor(const QString& type) {
  // Types are matched by exact name, except that every type containing "Termin" shows the date
  // frame.
  betragFrame_->setVisible(type == "Betrag");
  skontoFrame_->setVisible(type == "Skontobetrag");
  terminFrame_->setVisible(type.contains("Termin"));
  zahlweiseFrame_->setVisible(type == "Zahlweise");
  waehrungFrame_->setVisible(type == QString::fromUtf8("Währung"));
}

MappingDraft MappingStep::draft() const {
  MappingDraft draft;
  draft.recordKind = state_.recordKind;
  draft.fixedWidth = fixedWidth_;
  draft.skip = state_.skip;
  // The column count is kept only for separated files; fixed width passes its positions in
  // fixedColumns instead.
  draft.columnCount = fixedWidth_ ? 0 : state_.lastColumnIndex + 1;
  draft.separator = state_.separator;
  draft.qualifier = state_.qualifier;
  // One type per row in row order, with an empty string for a row without a type.
  for (int row = 0; row < mapping_->rowCount(); ++row)
    draft.rowTypes.push_back(mapping_->item(row, kBezeichnung)->text().toStdString());
  draft.fixedColumns = columns_;

  MappingFormats& formats = draft.formats;
  formats.betragFormat = betragFormat_->currentText().toStdString();
  formats.skontoFormat = skontoFormat_->currentText().toStdString();
  // The five date parts are stored one by one, not as the preview text.
  for (int i = 0; i < 5; ++i) formats.dateParts[i] = dateParts_[i]->currentText().toStdString();
  for (int i = 0; i < 6; ++i) formats.zahlweiseCodes[i] = zahlweise_[i]->text().toStdString();
  formats.dmCode = waehrung_[0]->text().toStdString();
  formats.euroCode = waehrung_[1]->text().toStdString();
  formats.otherCurrency = otherCurrency_->currentText().toStdString();
  return draft;
}

void MappingStep::finish() {
  try {
    // The current profile path is passed in; an empty result ends the step without a signal and
    // leaves the state unchanged.
    auto written = finishMapping(draft(), ui_, dialogs_, programFolder_, state_.profilePath);
    if (!written) return;
    state_.profilePath = *written;
    // Records which variant wrote the profile.
    state_.writtenBy = fixedWidth_ ? "ASSI3" : "ASSI3V";
    emit profileWritten();
  } catch (const std::exception& error) {
    // A standard exception from writing is shown as a critical message, and the step stays open.
    ui_.tell(error.what(), Icon::Critical, "Weiter...");
  }
}

// Passes true, which selects the fixed-width layout with its Info column.
f_Assi3::f_Assi3(AssistantState& state, UiPort& ui, ProfileAssistantPort& dialogs,
                 std::filesystem::path programFolder, QWidget* parent)
    : MappingStep(state, ui, dialogs, std::move(programFolder), true, parent) {
  setObjectName("f_Assi3");
}

// Passes false, so the column count comes from the separator step.
f_Assi3v::f_Assi3v(AssistantState& state, UiPort& ui, ProfileAssistantPort& dialogs,
                   std::filesystem::path programFolder, QWidget* parent)
    : MappingStep(state, ui, dialogs, std::move(programFolder), false, parent) {
  setObjectName("f_Assi3v");
}

}  // namespace fd::freeimport::ui
