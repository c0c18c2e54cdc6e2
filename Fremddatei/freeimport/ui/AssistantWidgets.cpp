#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

namespace fd::freeimport::ui {

QFont sampleFont() {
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

}  // namespace fd::freeimport::ui
