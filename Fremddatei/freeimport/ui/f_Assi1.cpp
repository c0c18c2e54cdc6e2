/*
 * Builds step 1 of the profile assistant: two radio buttons for the file type, a combo box of
 * start lines and a read-only two-column table of numbered sample lines. The constructor leaves
 * the table and the combo empty; load fills both from the shared AssistantState and has to run
 * before the step is used. Weiter writes the chosen skip count and layout back into that state
 * before emitting weiter.
 */
#include "Fremddatei/freeimport/ui/f_Assi1.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd::freeimport::ui {

f_Assi1::f_Assi1(AssistantState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("f_Assi1");
  setWindowTitle("Profil-Assistent - Schritt 1 von 3");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Wählen Sie den Dateityp, der Ihre Daten beschreibt:",
             "Dieses Dialogfeld ermöglicht es Ihnen, den Dateityp festzulegen.");

  auto* options = new QHBoxLayout;
  auto* kinds = new QVBoxLayout;
  separated_ = new QRadioButton("Getrennt");
  separated_->setObjectName("Option1");
  // Separated is preselected, so fixedWidth stays false unless Option2 is picked.
  separated_->setChecked(true);
  fixed_ = new QRadioButton("Feste Breite");
  fixed_->setObjectName("Option2");
  auto* separatedRow = new QHBoxLayout;
  separatedRow->addWidget(separated_);
  separatedRow->addWidget(new QLabel("- Zeichen wie z.B. Kommas oder Strichpunkt trennen Felder"), 1);
  auto* fixedRow = new QHBoxLayout;
  fixedRow->addWidget(fixed_);
  fixedRow->addWidget(new QLabel("- Felder sind in Spalten ausgereichtet. (SDF)"), 1);
  kinds->addLayout(separatedRow);
  kinds->addLayout(fixedRow);
  options->addLayout(kinds, 1);

  auto* startRow = new QVBoxLayout;
  startRow->addWidget(new QLabel("Import beginnen in Zeile"));
  startLine_ = new QComboBox;
  startLine_->setObjectName("Combo1");
  startRow->addWidget(startLine_);
  startRow->addStretch();
  options->addLayout(startRow);
  layout->addLayout(options);

  // Column 0 holds the 1-based line number and column 1 the line text; the rows are added by load.
  preview_ = new QTableWidget(0, 2);
  preview_->setObjectName("Grid1");
  preview_->setFont(sampleFont());
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setSelectionMode(QAbstractItemView::NoSelection);
  preview_->verticalHeader()->hide();
  preview_->horizontalHeader()->hide();
  preview_->setShowGrid(false);
  preview_->setWordWrap(false);
  layout->addWidget(preview_, 1);

  buttons_ = addStepButtons(this, layout);
  connect(buttons_.weiter, &QPushButton::clicked, this, [this] {
    // The combo entries are 1-based line numbers, so choosing "3" gives skip 2, meaning two lines
    // are passed over.
    state_.skip = startLine_->currentText().toInt() - 1;
    state_.fixedWidth = fixed_->isChecked();
    emit weiter();
  });
  connect(buttons_.zurueck, &QPushButton::clicked, this, &f_Assi1::abbrechen);
  connect(buttons_.abbrechen, &QPushButton::clicked, this, &f_Assi1::abbrechen);
  resize(640, 460);
}

void f_Assi1::load() {
  preview_->setRowCount(static_cast<int>(state_.sampleLines.size()));
  // Cleared first so that a repeated load does not append a second set of numbers.
  startLine_->clear();
  for (int row = 0; row < static_cast<int>(state_.sampleLines.size()); ++row) {
    const QString number = QString::number(row + 1);
    preview_->setItem(row, 0, new QTableWidgetItem(number));
    preview_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(state_.sampleLines[row])));
    startLine_->addItem(number);
  }
  preview_->resizeColumnsToContents();
  startLine_->setCurrentIndex(0);
  // With no sample lines the combo is empty, and weiter is disabled so that no skip can be
  // computed from an empty text.
  buttons_.weiter->setEnabled(!state_.sampleLines.empty());
}

}  // namespace fd::freeimport::ui
