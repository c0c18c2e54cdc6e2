/*
 * Builds the pieces every assistant window shares: the sample font, the button rows with their
 * object names and mnemonics, the heading block and the sample grid. Each add function appends to
 * the layout it is given, so the caller's order of calls is the order from top to bottom.
 */
#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace fd::freeimport::ui {

QFont sampleFont() {
  // Both branches end up with the TypeWriter hint and a fixed pitch, so each character takes one
  // cell of the ruler.
  QFont font = QFontDatabase::families().contains("Courier New") ? QFont("Courier New")
                                                                 : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(10);
  return font;
}

StepButtons addStepButtons(QWidget* window, QBoxLayout* layout) {
  StepButtons buttons;
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto make = [&](const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), window);
    button->setObjectName(name);
    // With autoDefault off, Enter does not go to whichever button has focus. Only weiter is made
    // the default button below.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
  };
  buttons.zurueck = make("Command1", "< &Zurück");
  buttons.weiter = make("Befehl2", "&Weiter >");
  buttons.abbrechen = make("Befehl1", "&Abbrechen");
  buttons.weiter->setDefault(true);
  layout->addLayout(row);
  return buttons;
}

QuestionButtons addQuestionButtons(QBoxLayout* layout) {
  QuestionButtons buttons;
  auto* row = new QHBoxLayout;
  row->addStretch();
  // Created without a parent; the layout gives them its widget once it is installed.
  buttons.weiter = new QPushButton("&Weiter >");
  buttons.weiter->setObjectName("Befehl2");
  buttons.weiter->setDefault(true);
  buttons.abbrechen = new QPushButton("&Abbrechen");
  buttons.abbrechen->setObjectName("Befehl1");
  row->addWidget(buttons.weiter);
  row->addWidget(buttons.abbrechen);
  layout->addLayout(row);
  return buttons;
}

void addHeading(QBoxLayout* layout, const QString& heading, const QString& text) {
  auto* title = new QLabel(heading);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  if (!text.isEmpty()) {
    auto* explanation = new QLabel(text);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
  }
}

void showSampleColumns(QTableWidget* grid, const SampleTable& table, int columns) {
  // clear() drops the old items and headings, so a shorter sample leaves no stale cells behind.
  grid->clear();
  grid->setColumnCount(columns);
  grid->setRowCount(static_cast<int>(table.size()));
  QStringList headings;
  for (int column = 1; column <= columns; ++column) headings << QString::number(column);
  grid->setHorizontalHeaderLabels(headings);
  for (int row = 0; row < static_cast<int>(table.size()); ++row)
    for (int column = 0; column < static_cast<int>(table[row].size()) && column < columns; ++column)
      grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(table[row][column])));
  grid->resizeColumnsToContents();
}

}  // namespace fd::freeimport::ui
