/*
 * Asks which of several HBCI contacts should execute the orders of one ordering account. Each
 * contact in the ContactChoice gets one row in a read-only, single-selection grid, in list order.
 * "Weiter >" turns the selected row into chosen_, an index into choice.contacts, and accepts.
 * Without a selection it shows a notice and the window stays open. There is no cancel button, but
 * closing the window rejects it and leaves chosen_ empty, so callers must check the optional as
 * well as the result.
 */
#include "Fremddatei/execution/ui/f_Kontakte.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fremddatei/execution/ui/LegitimationWidgets.h"

namespace fd::execution::ui {

f_Kontakte::f_Kontakte(const ContactChoice& choice, QWidget* parent) : QDialog(parent) {
  setObjectName("f_Kontakte");
  setWindowTitle("HBCI-Kontakte");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  addHeading(layout, this, "Bankverbindung", {});
  layout->addWidget(valueLabel(this, "LBankverbindung", QString::fromStdString(choice.bankverbindung)));
  auto* text = new QLabel(
      "orvantis hat festgstellt, dass die Auftraggeberbankverbindung in mehreren HBCI-Kontakten verfügbar ist. "
      "Wählen Sie in der nebenstehenden  Tabelle, welcher Kontakt zur Ausführung des Auftrages benutzt werden soll.",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);

  // One row per contact, in the order of choice.contacts; row i stands for contacts[i].
  grid_ = new QTableWidget(static_cast<int>(choice.contacts.size()), 2, this);
  grid_->setObjectName("Grid1");
  grid_->setHorizontalHeaderLabels({"Kontakt", "Speichermedium"});
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Single selection, so at most one row reaches weiter.
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  for (std::size_t i = 0; i < choice.contacts.size(); ++i) {
    const int row = static_cast<int>(i);
    grid_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(choice.contacts[i].hbciKontakt)));
    grid_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(choice.contacts[i].speichermedium)));
  }
  grid_->resizeColumnsToContents();
  grid_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* weiter = addButton(buttons, this, "Command1", "&Weiter >");
  weiter->setDefault(true);
  layout->addLayout(buttons);
  connect(weiter, &QPushButton::clicked, this, &f_Kontakte::weiter);
  resize(520, 320);
}

void f_Kontakte::weiter() {
  const auto rows = grid_->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    showNotice(this, {"Markieren Sie den Kontakt, welcher zur Ausführung des HBCI-Auftrages benutzt werden soll.",
                      "Weiter...", Severity::Critical});
    return;
  }
  // Sorting is not enabled on the grid, so the row number is also the index into choice.contacts.
  chosen_ = static_cast<std::size_t>(rows.front().row());
  accept();
}

}  // namespace fd::execution::ui
