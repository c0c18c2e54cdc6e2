/*
 * The payment print dialog uses the same shared parts as the protocol dialog and adds a sort
 * group, with one radio button per sort entry and a descending box, plus a clerk-note box.
 * Everything is preset from a PaymentsPrintChoice. choice() reads the widgets back, and the sort
 * buttons' ids map straight back to the sort entry indices.
 */
#include "Fremddatei/results/ui/xDruckenZa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Fremddatei/results/ui/PrintDialogParts.h"
#include "Fremddatei/session/ui/WindowUtilities.h"

namespace fd::results {

xDruckenZa::xDruckenZa(const PaymentsPrintChoice& preset, long windowColour, QWidget* parent) : QDialog(parent) {
  setObjectName("xDruckenZa");
  setWindowTitle(QStringLiteral("Ausgeführte Zahlungen drucken"));
  auto* layout = new QVBoxLayout(this);
  addPrinterBox(this, layout);
  const RangeAndCopies range = addRangeAndCopies(this, layout, preset.copies, preset.rangeAll);
  copies_ = range.copies;
  all_ = range.all;
  format_ = addFormatChoice(this, layout, preset.format);

  auto* sort = new QGroupBox(QStringLiteral("Sortierung"), this);
  auto* grid = new QGridLayout(sort);
  OptionSort_ = new QButtonGroup(this);
  // Button ids equal the entry indices, so checkedId() gives the index back; entries fill columns
  // of six, so entry 8 sits at row 2, column 1.
  for (int i = 0; i < kSortEntries; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(kSortEntryCaptions[i]), sort);
    option->setObjectName(QStringLiteral("OptionSort%1").arg(i));
    OptionSort_->addButton(option, i);
    grid->addWidget(option, i % 6, i / 6);
  }
  // A preset outside 0..kSortEntries-1 falls back to entry 0, so some button is always checked and
  // checkedId() never returns -1.
  OptionSort_->button(preset.sortEntry >= 0 && preset.sortEntry < kSortEntries ? preset.sortEntry : 0)
      ->setChecked(true);
  CheckSort_ = new QCheckBox(QStringLiteral("Abstei&gend sortieren"), sort);
  CheckSort_->setObjectName("CheckSort");
  // Only the '-' direction ticks the box; any other preset means ascending.
  CheckSort_->setChecked(preset.direction == '-');
  // The box goes into row 6, below the six button rows, spanning two columns.
  grid->addWidget(CheckSort_, 6, 0, 1, 2);
  layout->addWidget(sort);

  Check1_ = new QCheckBox(QStringLiteral("Bearbeiterhinweis "), this);
  Check1_->setObjectName("Check1");
  Check1_->setChecked(preset.clerkNote);
  layout->addWidget(Check1_);

  addPrintButtons(this, layout);
  applyWindowColour(this, windowColour);
}

PaymentsPrintChoice xDruckenZa::choice() const {
  PaymentsPrintChoice c;
  c.copies = copiesOf(copies_);
  c.rangeAll = all_->isChecked();
  c.sortEntry = OptionSort_->checkedId();
  // The direction is '-' when descending and '+' otherwise, the same encoding the command line
  // uses.
  c.direction = CheckSort_->isChecked() ? '-' : '+';
  c.clerkNote = Check1_->isChecked();
  c.format = format_->checkedId();
  return c;
}

}  // namespace fd::results
