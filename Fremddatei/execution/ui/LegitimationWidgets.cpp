/*
 * Builds the shared pieces of the legitimation windows. Each helper creates its widgets with
 * parent as their Qt parent, so parent deletes them, and most helpers add them to the given
 * layout; valueLabel leaves placing its label to the caller.
 */
#include "Fremddatei/execution/ui/LegitimationWidgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace fd::execution::ui {

void showNotice(QWidget* parent, const Notice& notice) {
  // Critical maps to the critical icon and Exclamation to the warning icon; any other severity
  // gets the information icon.
  const QMessageBox::Icon icon = notice.severity == Severity::Critical      ? QMessageBox::Critical
                                 : notice.severity == Severity::Exclamation ? QMessageBox::Warning
                                                                            : QMessageBox::Information;
  QMessageBox box(icon, QString::fromStdString(notice.title), QString::fromStdString(notice.text), QMessageBox::Ok,
                  parent);
  // exec() blocks the calling thread until the box is confirmed or closed.
  box.exec();
}

void addHeading(QBoxLayout* layout, QWidget* parent, const QString& heading, const QStringList& lines) {
  auto* title = new QLabel(heading, parent);
  QFont bold = title->font();
  bold.setBold(true);
  // The heading is 1.3 times the label's default size: a 9-point font becomes 11.7 points.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  title->setFont(bold);
  layout->addWidget(title);
  for (const QString& line : lines) {
    auto* label = new QLabel(line, parent);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
}

QLabel* valueLabel(QWidget* parent, const char* objectName, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  return label;
}

QPushButton* addButton(QBoxLayout* layout, QWidget* parent, const char* objectName, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  layout->addWidget(button);
  return button;
}

void addSecurityHint(QBoxLayout* layout, QWidget* parent, const QString& text) {
  auto* hint = new QLabel(text, parent);
  hint->setWordWrap(true);
  layout->addWidget(hint);
}

WeiterAbbrechen addWeiterAbbrechen(QBoxLayout* layout, QWidget* parent, const char* cancelName) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Braced initialization runs left to right, so "Weiter" is added before "Abbrechen". The stretch
  // added first pushes both buttons to the right edge.
  WeiterAbbrechen row{addButton(buttons, parent, "Command1", "&Weiter >"),
                      addButton(buttons, parent, cancelName, "&Abbrechen")};
  layout->addLayout(buttons);
  return row;
}

}  // namespace fd::execution::ui
