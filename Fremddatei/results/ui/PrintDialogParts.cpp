/*
 * Builds the widget groups that both print dialogs share and adds each one to the caller's layout.
 * These are a printer box whose labels showPrinter finds again by object name, and a
 * range-and-copies group returned as RangeAndCopies. A format radio group is added whose ids are
 * the format numbers, along with the Drucken and Abbrechen buttons wired to accept and reject.
 */
#include "Fremddatei/results/ui/PrintDialogParts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Fremddatei/results/ui/mDruck.h"

namespace fd::results {

void showPrinter(QWidget* dialog) {
  const PrinterLabel printer = printerLabel();
  // Looks the labels up by object name, so it works on any dialog built with addPrinterBox and
  // does nothing for a label it cannot find.
  if (auto* name = dialog->findChild<QLabel*>("LabelDrucker")) name->setText(QString::fromStdString(printer.name));
  if (auto* place = dialog->findChild<QLabel*>("LabelDruckerOrt"))
    place->setText(QString::fromStdString(printer.location));
}

void addPrinterBox(QDialog* dialog, QBoxLayout* layout) {
  auto* box = new QGroupBox(QStringLiteral("Drucker"), dialog);
  auto* row = new QHBoxLayout(box);
  auto* labels = new QVBoxLayout;
  // Both labels start as "kein Drucker" and are overwritten by the showPrinter call at the end of
  // addPrinterBox.
  auto* name = new QLabel(QStringLiteral("kein Drucker"), box);
  name->setObjectName("LabelDrucker");
  auto* place = new QLabel(QStringLiteral("kein Drucker"), box);
  place->setObjectName("LabelDruckerOrt");
  labels->addWidget(name);
  labels->addWidget(place);
  row->addLayout(labels, 1);
  auto* setup = new QPushButton(QStringLiteral("&Einrichten..."), box);
  setup->setObjectName("Command3");
  row->addWidget(setup);
  layout->addWidget(box);
  // The connection is tied to the dialog's lifetime. After the setup it reads the printer again,
  // so a changed printer shows at once.
  QObject::connect(setup, &QPushButton::clicked, dialog, [dialog] {
    setUpPrinter(dialog);
    showPrinter(dialog);
  });
  showPrinter(dialog);
}

RangeAndCopies addRangeAndCopies(QDialog* dialog, QBoxLayout* layout, int copies, bool rangeAll) {
  auto* box = new QGroupBox(QStringLiteral("Bereich"), dialog);
  auto* row = new QHBoxLayout(box);
  RangeAndCopies parts;
  parts.all = new QRadioButton(QStringLiteral("Alles"), box);
  parts.all->setObjectName("OptionB1");
  parts.selection = new QRadioButton(QStringLiteral("Auswahl"), box);
  parts.selection->setObjectName("OptionB2");
  (rangeAll ? parts.all : parts.selection)->setChecked(true);
  row->addWidget(parts.all);
  row->addWidget(parts.selection);
  row->addStretch();
  row->addWidget(new QLabel(QStringLiteral("Exemplare"), box));
  parts.copies = new QLineEdit(QString::number(copies), box);
  parts.copies->setObjectName("Exemplare");
  // The validator limits typed input to 1 to 99 but still allows an empty field while editing,
  // which copiesOf turns into 1.
  parts.copies->setValidator(new QIntValidator(1, 99, parts.copies));
  parts.copies->setMaximumWidth(50);
  row->addWidget(parts.copies);
  layout->addWidget(box);
  return parts;
}

// An empty or non-numeric text gives toInt 0, which becomes 1; "5" gives 5.
int copiesOf(const QLineEdit* field) { return std::max(1, field->text().toInt()); }

QButtonGroup* addFormatChoice(QDialog* dialog, QBoxLayout* layout, int preset) {
  auto* box = new QGroupBox(QStringLiteral("Format"), dialog);
  auto* row = new QHBoxLayout(box);
  // The group belongs to the dialog, not the box; being exclusive by default, it lets only one
  // format be checked.
  auto* group = new QButtonGroup(dialog);
  const char* names[] = {"Liste", "Kurzform", "Einzelzahlungen"};
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(names[i]), box);
    option->setObjectName(QStringLiteral("OptionF%1").arg(i));
    // The button id equals the index, so the group's checked id is the format number 0, 1 or 2.
    group->addButton(option, i);
    row->addWidget(option);
  }
  // A preset outside 0 to 2 falls back to Liste, so one button is always checked from the start.
  group->button(preset >= 0 && preset <= 2 ? preset : 0)->setChecked(true);
  layout->addWidget(box);
  return group;
}

void addPrintButtons(QDialog* dialog, QBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  auto* print = new QPushButton(QStringLiteral("&Drucken"), dialog);
  print->setObjectName("Command1");
  // As the default button, Drucken is triggered by Enter.
  print->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), dialog);
  cancel->setObjectName("Command2");
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(print, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace fd::results
