#include "Fremddatei/results/ui/xDruckenZa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/results/mDruck.h"
#include "Fremddatei/results/ui/PrintDialogParts.h"

namespace fd::results {

xDruckenZa::xDruckenZa(RunState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("xDruckenZa");
  setWindowTitle(QStringLiteral("Ausgeführte Zahlungen drucken"));
  auto* layout = new QVBoxLayout(this);
  addPrinterBox(this, layout);
  const RangeAndCopies range = addRangeAndCopies(this, layout);
  copies_ = range.copies;
  all_ = range.all;
  format_ = addFormatChoice(this, layout, state_.settings.paymentPrintFormat());

  auto* sort = new QGroupBox(QStringLiteral("Sortierung"), this);
  auto* grid = new QGridLayout(sort);
  OptionSort_ = new QButtonGroup(this);
  for (int i = 0; i < kSortEntries; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(kSortEntryCaptions[i]), sort);
    option->setObjectName(QStringLiteral("OptionSort%1").arg(i));
    OptionSort_->addButton(option, i);
    grid->addWidget(option, i % 6, i / 6);
  }
  const int stored = state_.settings.paymentSortEntry();
  OptionSort_->button(stored >= 0 && stored < kSortEntries ? stored : 0)->setChecked(true);
  CheckSort_ = new QCheckBox(QStringLiteral("Abstei&gend sortieren"), sort);
  CheckSort_->setObjectName("CheckSort");
  CheckSort_->setChecked(state_.settings.printSign == '-');
  grid->addWidget(CheckSort_, 6, 0, 1, 2);
  layout->addWidget(sort);

  Check1_ = new QCheckBox(QStringLiteral("Bearbeiterhinweis "), this);
  Check1_->setObjectName("Check1");
  Check1_->setChecked(state_.settings.clerkNote() == 1);
  layout->addWidget(Check1_);

  addPrintButtons(this, layout, [this] { store(); });

  state_.print.paymentsConfirmed = false;
  applyWindowColour(this, state_.start.windowColour);
}

void xDruckenZa::store() {
  PrintSettings& p = state_.print;
  p.paymentsConfirmed = true;
  p.paymentsCopies = copiesOf(copies_);
  p.paymentsRangeAll = all_->isChecked();
  p.paymentsSort = OptionSort_->checkedId();
  p.paymentsSortDirection = CheckSort_->isChecked() ? '-' : '+';
  p.paymentsClerkNote = Check1_->isChecked() ? 1 : 0;
  p.paymentsClerkNoteFlag = Check1_->isChecked();
  p.paymentsFormat = format_->checkedId();
  // what the payment reports read, kept beyond the run
  state_.settings.paymentPrintFormat() = static_cast<std::int16_t>(p.paymentsFormat);
  state_.settings.paymentSortEntry() = static_cast<std::int16_t>(p.paymentsSort);
  state_.settings.printSign = p.paymentsSortDirection;
  state_.settings.clerkNote() = static_cast<std::int16_t>(p.paymentsClerkNote);
}

bool showPaymentPrintOptions(RunState& state, QWidget* parent) {
  xDruckenZa dialog(state, parent);
  dialog.exec();
  return state.print.paymentsConfirmed;
}

}  // namespace fd::results
