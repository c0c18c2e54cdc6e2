/*
 * Builds step 2 for separated files: combo boxes for the separator and the text qualifier above a
 * read-only table that shows the sample split with those choices. Each change in either combo
 * reruns load. load counts the columns on one sample line and splits every sample line into that
 * many columns. Weiter copies both choices and the last column index into the state.
 */
#include "Fremddatei/freeimport/ui/f_Assi2v.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fremddatei/freeimport/AssistantSamples.h"

namespace fd::freeimport::ui {

f_Assi2v::f_Assi2v(AssistantState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("f_Assi2v");
  setWindowTitle("Profil-Assistent - Schritt 2 von 3");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Dieses Dialogfeld ermöglicht es Ihnen, Trennzeichen festzulegen.", {});

  auto* form = new QFormLayout;
  separator_ = new QComboBox;
  separator_->setObjectName("Kombi2");
  separator_->addItems({";", ",", ":", "@", "§", QString::fromUtf8(kTabstop.data(), kTabstop.size())});
  qualifier_ = new QComboBox;
  qualifier_->setObjectName("Kombi1");
  qualifier_->addItems({"\"", "'", QString::fromUtf8(kKeinQualifier.data(), kKeinQualifier.size())});
  form->addRow(" Trennzeichen ", separator_);
  form->addRow("Texterkennungszeichen:", qualifier_);
  layout->addLayout(form);

  preview_ = new QTableWidget;
  preview_->setObjectName("SGrid1");
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->verticalHeader()->hide();
  layout->addWidget(preview_, 1);

  auto buttons = addStepButtons(this, layout);
  // Connected only after both combos are filled, because filling them changes the current index
  // and would run load before preview_ exists.
  connect(separator_, &QComboBox::currentIndexChanged, this, &f_Assi2v::load);
  connect(qualifier_, &QComboBox::currentIndexChanged, this, &f_Assi2v::load);
  connect(buttons.weiter, &QPushButton::clicked, this, [this] {
    state_.separator = separator_->currentText().toStdString();
    state_.qualifier = qualifier_->currentText().toStdString();
    state_.lastColumnIndex = lastColumnIndex_;
    emit weiter();
  });
  connect(buttons.zurueck, &QPushButton::clicked, this, &f_Assi2v::zurueck);
  connect(buttons.abbrechen, &QPushButton::clicked, this, &f_Assi2v::abbrechen);
  resize(680, 420);
}

void f_Assi2v::load() {
  const std::string separator = separator_->currentText().toStdString();
  const std::string qualifier = qualifier_->currentText().toStdString();
  const auto& lines = state_.sampleLines;
  // The separators are counted on the first line to import: lines above it may be headings.
  const std::size_t sampleLine = state_.skip < static_cast<int>(lines.size()) ? static_cast<std::size_t>(state_.skip) : 0;
  // Example: skip 2 with five sample lines counts on index 2, while a skip at or past the end
  // counts on the first line; with no sample lines there is nothing to count and one column
  // results.
  lastColumnIndex_ = lines.empty() ? 0 : countSeparators(lines[sampleLine], separator, qualifier);

  // Separators are counted, so a line with two of them yields three columns.
  const int columns = lastColumnIndex_ + 1;
  showSampleColumns(preview_, splitSeparated(lines, columns, separator, qualifier), columns);
}

}  // namespace fd::freeimport::ui
