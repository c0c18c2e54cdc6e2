#include "Fremddatei/results/ui/xDrucken.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/results/ui/PrintDialogParts.h"

namespace fd::results {

xDrucken::xDrucken(RunState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("xDrucken");
  setWindowTitle(QStringLiteral("Protokoll drucken"));
  auto* layout = new QVBoxLayout(this);
  addPrinterBox(this, layout);
  const RangeAndCopies range = addRangeAndCopies(this, layout);
  copies_ = range.copies;
  all_ = range.all;

  auto* currency = new QGroupBox(QStringLiteral("Währung"), this);
  auto* currencyRow = new QHBoxLayout(currency);
  OptionW1_ = new QRadioButton(QStringLiteral("DEM"), currency);
  OptionW1_->setObjectName("OptionW1");
  auto* eur = new QRadioButton(QStringLiteral("EUR"), currency);
  eur->setObjectName("OptionW2");
  eur->setChecked(true);
  currencyRow->addWidget(OptionW1_);
  currencyRow->addWidget(eur);
  layout->addWidget(currency);
  format_ = addFormatChoice(this, layout, state_.print.protocolFormat);

  CheckDV_ = new QCheckBox(QStringLiteral("Druckvorschau"), this);
  CheckDV_->setObjectName("CheckDV");
  // the host's setting decides; this module never changes it
  CheckDV_->setChecked(state_.settings.previewInitial != 0);
  layout->addWidget(CheckDV_);

  addPrintButtons(this, layout, [this] { store(); });

  state_.print.protocolConfirmed = false;
  applyWindowColour(this, state_.start.windowColour);
}

void xDrucken::store() {
  PrintSettings& p = state_.print;
  p.protocolConfirmed = true;
  p.protocolCopies = copiesOf(copies_);
  p.protocolRangeAll = all_->isChecked();
  p.protocolPreview = CheckDV_->isChecked();
  p.protocolCurrency = OptionW1_->isChecked() ? "DEM" : "EUR";
  p.protocolFormat = format_->checkedId();
}

}  // namespace fd::results
