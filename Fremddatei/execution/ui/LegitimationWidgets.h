#pragma once
// What the legitimation windows share: the heading block, the row of buttons and the
// message box of a Notice.
#include <QString>

#include "Fremddatei/execution/ExecutionChannel.h"

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace fd::execution::ui {

void showNotice(QWidget* parent, const Notice& notice);

// A bold heading and the explaining lines below it.
void addHeading(QBoxLayout* layout, QWidget* parent, const QString& heading, const QStringList& lines);

// A label with an object name, for the values a window shows (LName, LKontoNr, ...).
QLabel* valueLabel(QWidget* parent, const char* objectName, const QString& text);

// A push button with an object name, added to the right of layout.
QPushButton* addButton(QBoxLayout* layout, QWidget* parent, const char* objectName, const QString& caption);

// The "Sicherheitshinweis: …" paragraph above the buttons.
void addSecurityHint(QBoxLayout* layout, QWidget* parent, const QString& text);

// The right-aligned row "&Weiter >" (Command1) and "&Abbrechen" (named cancelName).
struct WeiterAbbrechen {
  QPushButton* weiter;
  QPushButton* abbrechen;
};
WeiterAbbrechen addWeiterAbbrechen(QBoxLayout* layout, QWidget* parent, const char* cancelName);

}  // namespace fd::execution::ui
