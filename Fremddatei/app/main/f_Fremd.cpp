/*
 * Runs the module's main window, where the user picks DTAUS, a saved send format or the profile
 * assistant and continues into a ChildWindows chain. The constructor builds the widgets, places
 * the window and fills the format list. next takes the folder's import lock, hides the window
 * while the chain runs, then reloads the formats and shows the window again, unless the chain
 * ended the module. closeEvent runs finishSession unless endWithoutCleanup_ is set, and always
 * emits moduleEnded. Combo entry 0 is always DTAUS; later entries carry their profile file name as
 * item data.
 */
#include "Fremddatei/app/main/f_Fremd.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include "Fremddatei/session/SendFormats.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/store/ImportLock.h"
#include "Fremddatei/utilities/ui/xLoeschen.h"
#include "Fremddatei/utilities/ui/xOptionen.h"

namespace fd {

void ChildWindows::openOptions(RunState& state, QWidget* parent) {
  // exec runs the dialog modally and returns once it is closed.
  xOptionen window(state, parent);
  window.exec();
}

bool ChildWindows::openDeletion(RunState& state, UiPort& ui, QWidget* parent) {
  xLoeschen window(state, ui, parent);
  window.exec();
  // Read after exec, while the window object still exists.
  return window.deletedSendFormat();
}

namespace {
// The host's window measures are twips; the screen has 15 twips to the pixel at 96 dpi.
int pixels(long twips) { return static_cast<int>(twips / 15); }
}  // namespace

f_Fremd::f_Fremd(RunState& state, ChildWindows& children, UiPort& ui, QWidget* parent)
    : QMainWindow(parent), state_(state), children_(children), ui_(ui) {
  setObjectName("f_Fremd");
  setWindowTitle("Fremddatei senden");
  buildMenuAndToolbar();
  buildForm();
  placeWindow();
  // Must follow buildForm: centralWidget() is null until the form is set.
  applyWindowColour(centralWidget(), state_.start.windowColour);

  // Option1 starts checked, so a hidden assistant button can never be the selected one.
  option2_->setVisible(state_.rights.AusFremdProfileErstellen);
  // Must follow both builders, since it enables mnLoeschen_ and tool4_ and fills combo1_.
  loadSendFormats();
  clearModulePayments(state_.store);
}

void f_Fremd::buildMenuAndToolbar() {
  // The bar's menus and buttons are fixed: customising the toolbar is refused.
  setContextMenuPolicy(Qt::NoContextMenu);
  menuBar()->setObjectName("ActiveBar21");
  QMenu* extras = menuBar()->addMenu("&Extras");
  extras->setObjectName("PopExtras");

  auto* mnOptionen = extras->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "&Optionen...");
  mnOptionen->setObjectName("mnOptionen");
  mnLoeschen_ = extras->addAction("Sendeformat &löschen...");
  mnLoeschen_->setObjectName("mnLoeschen");
  extras->addSeparator();
  auto* mnEnde = extras->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), "&Beenden");
  mnEnde->setObjectName("mnEnde");

  auto* toolbar = addToolBar("Extras");
  toolbar->setObjectName("ActiveBar21Tools");
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  // The toolbar reuses the menu's Beenden and Optionen actions, so each has one signal. Deletion
  // has two separate actions, which is why loadSendFormats enables both.
  toolbar->addAction(mnEnde);
  toolbar->addAction(mnOptionen);
  tool4_ = toolbar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), "Sendeformat löschen");
  tool4_->setObjectName("Tool4");

  connect(mnOptionen, &QAction::triggered, this, [this] { children_.openOptions(state_, this); });
  connect(mnLoeschen_, &QAction::triggered, this, &f_Fremd::openDeletion);
  connect(tool4_, &QAction::triggered, this, &f_Fremd::openDeletion);
  // Beenden closes without finishSession.
  connect(mnEnde, &QAction::triggered, this, &f_Fremd::endAtOnce);
}

void f_Fremd::buildForm() {
  auto* form = new QWidget(this);
  setCentralWidget(form);
  auto* layout = new QVBoxLayout(form);

  auto* heading = new QLabel("Fremddatei senden", form);
  heading->setObjectName("LabelUeberschrift");
  QFont big = heading->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.6);
  heading->setFont(big);
  layout->addWidget(heading);

  auto* text = new QLabel(
      "Wählen Sie aus der Liste der verfügbaren Sendeformate das gewünschte Format aus und bestätigen Sie Ihre "
      "Auswahl mit 'Weiter >'.",
      form);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addSpacing(12);

  option1_ = new QRadioButton("&vorhande Sendeformate", form);
  option1_->setObjectName("Option1");
  option1_->setChecked(true);
  layout->addWidget(option1_);

  combo1_ = new QComboBox(form);
  combo1_->setObjectName("Combo1");
  combo1_->setMinimumWidth(380);
  auto* comboRow = new QHBoxLayout;
  comboRow->addSpacing(24);
  comboRow->addWidget(combo1_, 1);
  layout->addLayout(comboRow);

  datei1_ = new QListWidget(form);
  datei1_->setObjectName("Datei1");
  // Never placed in a layout. It holds the profile file names in the same order as combo entries 1
  // and up.
  datei1_->hide();

  option2_ = new QRadioButton("Assistent zum Erstellen von &Sendeprofilen für noch nicht bekannte Datenformate", form);
  option2_->setObjectName("Option2");
  layout->addWidget(option2_);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  command1_ = new QPushButton("&Weiter >", form);
  command1_->setObjectName("Command1");
  command1_->setDefault(true);
  auto* command3 = new QPushButton("&Abbrechen", form);
  command3->setObjectName("Command3");
  buttons->addStretch();
  buttons->addWidget(command1_);
  buttons->addWidget(command3);
  layout->addLayout(buttons);

  // The two radio buttons share a parent and so exclude each other; the combo box is usable only
  // while Option1 is on.
  connect(option1_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) combo1_->setEnabled(true);
  });
  connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    combo1_->setEnabled(false);
    command1_->setFocus();
  });
  connect(command1_, &QPushButton::clicked, this, &f_Fremd::next);
  // Abbrechen goes through close, so closeEvent still runs the clean-up.
  connect(command3, &QPushButton::clicked, this, &QWidget::close);
}

void f_Fremd::placeWindow() {
  const StartCommand& c = state_.start;
  if (c.fillsScreen()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Uses 800 x 600 when no primary screen exists.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    setGeometry(0, 0, area.width(), area.height());
    return;
  }
  // Integer division by 15: a width of 12000 twips gives 800 pixels, and 8000 gives 533.
  resize(pixels(c.width), pixels(c.height));
  move(pixels(c.left), pixels(c.top));
}

void f_Fremd::loadSendFormats() {
  // Remembers the file name of a chosen profile. The DTAUS entry stores nothing to restore.
  const QString chosen = combo1_->currentIndex() > 0 ? combo1_->currentData().toString() : QString();
  combo1_->clear();
  datei1_->clear();
  // DTAUS is always entry 0 and has no item data.
  combo1_->addItem(QString::fromUtf8(kDtaFormatName));
  for (const auto& format : listSendFormats(state_.dataFolder())) {
    const QString fileName = QString::fromStdString(format.fileName);
    datei1_->addItem(fileName);
    combo1_->addItem(QString::fromStdString(format.name), fileName);
    combo1_->setItemData(combo1_->count() - 1, fileName, Qt::ToolTipRole);
  }
  // Restores the choice by file name. If that profile was deleted, findData returns -1, and the
  // test again > 0 falls back to DTAUS.
  const int again = chosen.isEmpty() ? -1 : combo1_->findData(chosen);
  combo1_->setCurrentIndex(again > 0 ? again : 0);

  // More than one entry means at least one saved profile besides DTAUS.
  const bool profilesExist = combo1_->count() > 1;
  mnLoeschen_->setEnabled(profilesExist);
  tool4_->setEnabled(profilesExist);
}

void f_Fremd::next() {
  // The chain started here (chooser, import, execution) is this folder's one import: a run
  // of the command line or of another window into the same folder is refused meanwhile.
  std::optional<store::ImportLock> lock;
  // The optional lives outside the try, so the lock stays held through the whole chain until
  // next() returns. A refused lock is reported and nothing opens.
  try {
    lock.emplace(state_.dataFolder(), "Fremddatei senden, Fenster von " + state_.user);
    // Runs only once the lock is held, so no other run into this folder is disturbed.
    clearPendingPayments(state_.store);
  } catch (const std::exception& e) {
    ui_.tell(e.what(), Icon::Critical);
    return;
  }

  hide();
  WindowChainEnd end = WindowChainEnd::BackToMainWindow;
  try {
    // An exception from the chain is reported and treated as a return to the main window.
    end = openChosenFormat();
  } catch (const std::exception& e) {
    ui_.tell(e.what(), Icon::Critical);
  }

  if (end == WindowChainEnd::EndModule) {
    // Set before close so that closeEvent skips finishSession.
    endWithoutCleanup_ = true;
    close();  // hidden as it is, the window ends the module through moduleEnded
    return;
  }
  // the assistant may have written a new profile
  loadSendFormats();
  show();
}

WindowChainEnd f_Fremd::openChosenFormat() {
  // The assistant takes priority over whatever the combo box shows.
  if (option2_->isChecked()) {
    state_.formatName = kFreeFormatName;
    return children_.openAssistant(state_, this);
  }
  // Index 0 (DTAUS), or -1 when the list is empty, opens the DTAUS chain.
  if (combo1_->currentIndex() <= 0) {
    state_.formatName = kDtaFormatName;
    return children_.openDtaus(state_, this);
  }
  state_.formatName = combo1_->currentText().toStdString();
  // The profile path is the data folder joined with the file name stored as item data.
  state_.profileFile = state_.dataFolder() / combo1_->currentData().toString().toStdString();
  return children_.openFreeImport(state_, state_.profileFile, this);
}

void f_Fremd::openDeletion() {
  // Reloads the list only when the deletion window reports a deletion.
  if (children_.openDeletion(state_, ui_, this)) loadSendFormats();
}

void f_Fremd::endAtOnce() {
  // The rows of this run stay until the next start removes them.
  endWithoutCleanup_ = true;
  close();
}

void f_Fremd::closeEvent(QCloseEvent* event) {
  // A failing finishSession is reported, but the window still closes and the module still ends.
  if (!endWithoutCleanup_) {
    try {
      finishSession(state_);
    } catch (const std::exception& e) {
      ui_.tell(e.what(), Icon::Critical);
    }
  }
  event->accept();
  // Closing a hidden window (a child ended the module) does not end the program by itself.
  emit moduleEnded();
}

}  // namespace fd
