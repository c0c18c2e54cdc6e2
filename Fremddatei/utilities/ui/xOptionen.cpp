/*
 * A dialog for the preferred transfer channel and the check-digit rules, with a fixed note on
 * purpose lines. It starts from the values in RunState: any channel other than T-Online starts
 * with HBCI selected, and any rules other than Aktuell start with Stand 2002. store writes both
 * choices back to RunState but only saves the rules as a profile string. Übernehmen stores and
 * stays open, OK stores and closes, and Abbrechen closes without storing, though changes already
 * stored by Übernehmen remain.
 */
#include "Fremddatei/utilities/ui/xOptionen.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/ui/WindowUtilities.h"

namespace fd {

namespace {
QLabel* label(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}
}  // namespace

xOptionen::xOptionen(RunState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("xOptionen");
  setWindowTitle("Optionen");

  auto* layout = new QVBoxLayout(this);
  auto* channel = new QGroupBox(this);
  auto* channelLayout = new QVBoxLayout(channel);
  channelLayout->addWidget(
      label("Wählen Sie hier das bevorzugte Übertragungsverfahren für den Versand von Fremddateien", channel));
  // The two pairs of radio buttons sit in different group boxes, so Qt's per-parent auto-exclusion
  // keeps each pair a separate choice.
  hbci_ = new QRadioButton("HBCI", channel);
  hbci_->setObjectName("Option1");
  tOnline_ = new QRadioButton("T-Online", channel);
  tOnline_->setObjectName("Option2");
  channelLayout->addWidget(hbci_);
  channelLayout->addWidget(tOnline_);
  layout->addWidget(channel);

  // Which definitions of the check-digit methods the imports and the editor apply.
  auto* rules = new QGroupBox("Prüfzifferregeln", this);
  auto* rulesLayout = new QVBoxLayout(rules);
  rulesLayout->addWidget(label("Wählen Sie hier, nach welchen Regeln der Bundesbank Kontonummern geprüft werden", rules));
  stand2002_ = new QRadioButton("Stand 2002", rules);
  stand2002_->setObjectName("Option3");
  aktuell_ = new QRadioButton("aktuell (Bundesbank)", rules);
  aktuell_->setObjectName("Option4");
  rulesLayout->addWidget(stand2002_);
  rulesLayout->addWidget(aktuell_);
  layout->addWidget(rules);

  auto* info = new QGroupBox("Anzahl Verwendungszweckzeilen", this);
  auto* infoLayout = new QVBoxLayout(info);
  for (const char* text : {"In den meisten Fällen können über T-Online nur 2 Verwendungszweckzeilen übertragen werden.",
                           "Nachfolgend eine Liste der Kreditinstitute bei denen 14 VWZ-Zeilen übertragen werden können.",
                           "Dresdner Bank, Hypovereinsbank",
                           "Sparkassen der Rechenzentren DVG Karlsruhe, SRZ Rheinland, Informatik Kooperation",
                           "und Bayerische Sparkassen", "HBCI-Zahlungen sind davon nicht betroffen."})
    infoLayout->addWidget(label(QString::fromUtf8(text), info));
  layout->addWidget(info);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command7");
  ok->setDefault(true);
  // The & makes Alt+B the shortcut of this button.
  auto* apply = new QPushButton("Ü&bernehmen", this);
  apply->setObjectName("Command6");
  auto* cancel = new QPushButton("Abbrechen", this);
  cancel->setObjectName("Command2");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  layout->addLayout(buttons);

  connect(apply, &QPushButton::clicked, this, &xOptionen::store);
  // store runs before accept, so the state is updated before the dialog's caller sees the accepted
  // result.
  connect(ok, &QPushButton::clicked, this, [this] {
    store();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  (state_.channelPreference == Channel::TOnline ? tOnline_ : hbci_)->setChecked(true);
  (state_.pruefzifferregeln == Pruefzifferregeln::Aktuell ? aktuell_ : stand2002_)->setChecked(true);
  applyWindowColour(this, state_.start.windowColour);

  // The size is fixed first so that rect() is final before the dialog is centred on the primary
  // screen; without a primary screen, Qt chooses the position.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void xOptionen::store() {
  // Only a checked T-Online button gives TOnline; any other state stores HBCI.
  state_.channelPreference = tOnline_->isChecked() ? Channel::TOnline : Channel::HBCI;
  state_.pruefzifferregeln =
      aktuell_->isChecked() ? Pruefzifferregeln::Aktuell : Pruefzifferregeln::Stand2002;
  try {
    // The channel preference is not written to the profile here; only the rules are.
    writeProfileString(kProfileSection, kPruefzifferregelnKey, settingText(state_.pruefzifferregeln));
  } catch (const std::exception& e) {
    // the choice holds for this run all the same
    QMessageBox::warning(this, "Optionen", QString::fromStdString(e.what()));
  }
}

}  // namespace fd
