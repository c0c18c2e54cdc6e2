/*
 * The protocol print dialog is built from the shared print-dialog parts (printer box, range and
 * copies, format, buttons) plus a DEM/EUR currency pair and a preview box, all preset from the
 * given choice. choice() reads the same widgets back into a ProtocolPrintChoice, so the preset and
 * the result carry the same fields.
 */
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

xDrucken::xDrucken(const ProtocolPrintChoice& preset, long windowColour, QWidget* parent) : QDialog(parent) {
  setObjectName("xDrucken");
  setWindowTitle(QStringLiteral("Protokoll drucken"));
  auto* layout = new QVBoxLayout(this);
  addPrinterBox(this, layout);
  const RangeAndCopies range = addRangeAndCopies(this, layout, preset.copies, preset.rangeAll);
  copies_ = range.copies;
  // The widgets made by the shared helper are kept so that choice() can read them back.
  all_ = range.all;

  auto* currency = new QGroupBox(QStringLiteral("Währung"), this);
  auto* currencyRow = new QHBoxLayout(currency);
  OptionW1_ = new QRadioButton(QStringLiteral("DEM"), currency);
  OptionW1_->setObjectName("OptionW1");
  OptionW2_ = new QRadioButton(QStringLiteral("EUR"), currency);
  OptionW2_->setObjectName("OptionW2");
  (preset.currency == "DEM" ? OptionW1_ : OptionW2_)->setChecked(true);
  currencyRow->addWidget(OptionW1_);
  currencyRow->addWidget(OptionW2_);
  layout->addWidget(currency);
  format_ = addFormatChoice(this, layout, preset.format);

  CheckDV_ = new QCheckBox(QStringLiteral("Druckvorschau"), this);
  CheckDV_->setObjectName("CheckDV");
  CheckDV_->setChecked(preset.preview);
  layout->addWidget(CheckDV_);

  addPrintButtons(this, layout);
  applyWindowColour(this, windowColour);
}

ProtocolPrintChoice xDrucken::choice() const {
  ProtocolPrintChoice c;
  c.copies = copiesOf(copies_);
  c.rangeAll = all_->isChecked();
  c.preview = CheckDV_->isChecked();
  // The result's currency is always one of the two texts, whatever the preset held.
  c.currency = OptionW1_->isChecked() ? "DEM" : "EUR";
  // The format is the checked id of the button group that addFormatChoice made.
  c.format = format_->checkedId();
  return c;
}

}  // namespace fd::results
