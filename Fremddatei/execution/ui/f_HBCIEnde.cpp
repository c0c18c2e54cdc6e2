/*
 * Shows the HBCI security reminder with a check box that turns it off for later runs. The box
 * starts from the current start-up setting. The override of done writes its state back on every
 * way the window closes, so the choice is stored whether the person clicks OK or closes the window
 * another way.
 */
#include "Fremddatei/execution/ui/f_HBCIEnde.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Fremddatei/execution/ui/LegitimationWidgets.h"

namespace fd::execution::ui {

f_HBCIEnde::f_HBCIEnde(RunState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("f_HBCIEnde");
  setWindowTitle("HBCI Sicherheitshinweis");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      "Das Belassen des Sicherheitsmediums (Chipkarte oder Schlüsseldiskette) kann ein Sicherheitsrisiko darstellen. ",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* check = new QCheckBox("Diese Meldung zukünftig nicht mehr anzeigen", this);
  check->setObjectName("Check1");
  check->setToolTip("Unterdrückt die Meldung bei zukünftigen Programmstarts");
  // Non-zero means suppressed. When ausfuehren opens this window the setting is 0, so the box
  // starts unchecked there.
  check->setChecked(state_.start.suppressSecurityNotice != 0);
  layout->addWidget(check);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = addButton(buttons, this, "Command1", "OK");
  ok->setDefault(true);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Reached by OK, Escape and the close button alike. It finds the box by the object name "Check1",
// so renaming that object breaks this lookup.
void f_HBCIEnde::done(int result) {
  // kept in the settings record at exit like the other start-up settings
  state_.start.suppressSecurityNotice = findChild<QCheckBox*>("Check1")->isChecked() ? 1 : 0;
  QDialog::done(result);
}

}  // namespace fd::execution::ui
