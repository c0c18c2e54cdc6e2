/*
 * Builds the recipient editor dialog and leaves every check and save to editor_, a
 * RecipientEditor. The dialog reads its fields with fields(), lets editor_ act on them, and writes
 * back the bank name that editor_ may have changed. Key presses in the name, address, account and
 * bank code fields go through eventFilter and filterKey. These keep the number fields to digits,
 * beep on keys FilterKey rejects and fold umlauts unless keepUmlauts is set. Leaving the bank code
 * field asks editor_ for the bank name, and the bank search dialog can fill both fields.
 */
#include "Fremddatei/validation/ui/f_Empfdat.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Fremddatei/session/StartCommand.h"
#include "Fremddatei/session/ui/QtUiPort.h"
#include "Fremddatei/session/ui/WindowUtilities.h"
#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/validation/ui/f_blz.h"

namespace fd::validation {

namespace {

// All texts here, the German literals included, are taken as UTF-8.
QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

// Returns a reference to one of its arguments, so both must outlive its use; the callers pass
// static strings and texts that outlive the constructor.
const std::string& orDefault(const std::string& text, const std::string& standard) {
  return text.empty() ? standard : text;
}

// The validator is parented to the field, so it is deleted with it, and it also rejects non-digit
// text that is pasted in.
QLineEdit* digitField(QWidget* parent, const char* name, int width) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  // a longer number would be cut when it is saved into its fixed-width field
  field->setMaxLength(width);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
  return field;
}

}  // namespace

// ownUi_ is declared before editor_, so it already exists when editor_ binds to *ownUi_; when ui
// is given, ownUi_ stays null and is never dereferenced.
f_Empfdat::f_Empfdat(const RunState& state, const BankDirectory& directory, store::ImportRecord record,
                     const EditorTexts& texts, const std::filesystem::path& skipFile, UiPort* ui, QWidget* parent)
    : QDialog(parent),
      state_(state),
      directory_(directory),
      ownUi_(ui ? nullptr : std::make_unique<QtUiPort>(this)),
      editor_(state, directory, ui ? *ui : *ownUi_, std::move(record)) {
  // These are the fallbacks for empty texts; they are static so that the references orDefault
  // returns stay valid.
  static const std::string caption = "Bearbeiten: Empfänger/Zahlungspflichtiger";
  static const std::string heading = "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!";
  static const std::string instruction =
      "Tragen Sie bitte in der untent stehenden Maske die Kontonummer richtig ein und bestätigen Sie Ihre Eingabe mt "
      "'Weiter >'.";
  setObjectName("f_Empfdat");
  setWindowTitle(qt(orDefault(texts.caption, caption)));

  auto* headingLabel = new QLabel(qt(orDefault(texts.heading, heading)), this);
  headingLabel->setObjectName("LabelUeberschrift");
  auto* instructionLabel = new QLabel(qt(orDefault(texts.instruction, instruction)), this);
  instructionLabel->setObjectName("LabelAnleitung");
  instructionLabel->setWordWrap(true);

  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  tabs->addTab(page, "Kontodaten");
  NameEins_ = new QLineEdit(page);
  NameEins_->setObjectName("NameEins");
  Anschrift_ = new QLineEdit(page);
  Anschrift_->setObjectName("Anschrift");
  // An account number takes at most 10 digits and a bank code at most 8.
  KontoNr_ = digitField(page, "KontoNr", 10);
  BLZ_ = digitField(page, "BLZ", 8);
  Bank_ = new QLineEdit(page);
  Bank_->setObjectName("Bank");
  auto* form = new QFormLayout(page);
  form->addRow("Name, Vorname/Firma", NameEins_);
  form->addRow("Anschrift", Anschrift_);
  form->addRow("Kontonummer", KontoNr_);
  form->addRow("Bankleitzahl", BLZ_);
  form->addRow("Bankname", Bank_);
  // The IBAN follows bank code and account number as they are typed; it is shown, not saved.
  IBAN_ = new QLabel(page);
  IBAN_->setObjectName("IBAN");
  IBAN_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow("IBAN", IBAN_);

  // The skip file's path is shown so the user knows where a skipped record goes.
  Label3_ = new QLabel(qt("'Datensatz überspringen' speichert den Datensatz in der Datei: " + skipFile.string()), this);
  Label3_->setObjectName("Label3");
  Label3_->setWordWrap(true);
  Befehl2_ = new QPushButton("&Weiter >", this);
  Befehl2_->setObjectName("Befehl2");
  Befehl1_ = new QPushButton("&Datensatz überspringen", this);
  Befehl1_->setObjectName("Befehl1");
  Befehl3_ = new QPushButton("&BLZ suchen", this);
  Befehl3_->setObjectName("Befehl3");
  for (QPushButton* b : {Befehl1_, Befehl2_, Befehl3_}) {
    b->setAutoDefault(false);  // Enter is the fields' own
    pressOnEnterWhenFocused(b);  // Enter in BLZ leads to "&Weiter >", the next Enter presses it
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Befehl3_);
  buttons->addStretch();
  buttons->addWidget(Befehl1_);
  buttons->addWidget(Befehl2_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel);
  layout->addWidget(instructionLabel);
  layout->addWidget(tabs);
  layout->addWidget(Label3_);
  layout->addLayout(buttons);
  applyWindowColour(this, effectiveColour(state.start.windowColour, kDefaultWindowColour));

  // Bank_ is left out, so typing in the bank name field is not filtered.
  for (QLineEdit* field : {NameEins_, Anschrift_, KontoNr_, BLZ_}) field->installEventFilter(this);
  connect(Befehl2_, &QPushButton::clicked, this, &f_Empfdat::weiter);
  connect(Befehl1_, &QPushButton::clicked, this, &f_Empfdat::ueberspringen);
  connect(Befehl3_, &QPushButton::clicked, this, &f_Empfdat::searchBank);
  // The slot rebuilds the IBAN from all current fields on every change of either number.
  for (QLineEdit* field : {KontoNr_, BLZ_})
    connect(field, &QLineEdit::textChanged, this, [this] { IBAN_->setText(qt(editor_.iban(fields()))); });

  // This runs after the connections, so each setText also refreshes the IBAN; showFields then sets
  // it once more from the record's fields.
  showFields(editor_.fieldsFromRecord());
}

f_Empfdat::~f_Empfdat() = default;

// The initialiser order must match RecipientFields: name, address, account number, bank code, bank
// name.
RecipientFields f_Empfdat::fields() const {
  return RecipientFields{NameEins_->text().toStdString(), Anschrift_->text().toStdString(),
                         KontoNr_->text().toStdString(), BLZ_->text().toStdString(), Bank_->text().toStdString()};
}

void f_Empfdat::showFields(const RecipientFields& f) {
  NameEins_->setText(qt(f.NameEins));
  Anschrift_->setText(qt(f.Anschrift));
  KontoNr_->setText(qt(f.KontoNr));
  BLZ_->setText(qt(f.BLZ));
  Bank_->setText(qt(f.Bank));
  IBAN_->setText(qt(editor_.iban(f)));
}

// Only the line edits are watched; any other object goes straight to the base filter.
bool f_Empfdat::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) return filterKey(field, static_cast<QKeyEvent*>(event));
  // On leaving the bank code field, editor_.leaveBLZ may fill in the bank name, which is shown;
  // the event still reaches the base filter.
  if (event->type() == QEvent::FocusOut && field == BLZ_) {
    RecipientFields f = fields();
    editor_.leaveBLZ(f);
    Bank_->setText(qt(f.Bank));
  }
  return QDialog::eventFilter(watched, event);
}

// True when the key is handled here and must not reach the field.
bool f_Empfdat::filterKey(QLineEdit* field, QKeyEvent* key) {
  // Enter is swallowed: in the bank code field it moves focus to "&Weiter >" so that the next
  // Enter presses it, and in any other field it moves to the next widget.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (field == BLZ_)
      Befehl2_->setFocus(Qt::TabFocusReason);
    else
      focusNextChild();
    return true;
  }
  QString text = key->text();
  if (text.size() != 1 || text[0].unicode() < 32) return false;  // backspace, Tab and control keys pass
  int code = text[0].unicode();
  // The validator would drop a non-digit as well; handling it here adds the beep.
  if (field == KontoNr_ || field == BLZ_) {
    if (code >= '0' && code <= '9') return false;
    QApplication::beep();
    return true;
  }
  // A key code that FilterKey maps to 0 is refused with a beep.
  if (store::FilterKey(code) == 0) {
    QApplication::beep();
    return true;
  }
  if (state_.keepUmlauts) return false;
  // When folding leaves a key to pass, the field takes it as typed; otherwise the folded text and
  // caret replace the field's content and the key is swallowed.
  store::TypedText folded = store::FoldTypedUmlaut(field->text().toStdString(), field->cursorPosition(), code, false);
  if (folded.key != 0) return false;
  field->setText(qt(folded.text));
  field->setCursorPosition(folded.caret);
  return true;
}

// editor_.weiter may change the bank name, so Bank_ is updated whether or not the record was
// saved; without a save the dialog stays open.
void f_Empfdat::weiter() {
  RecipientFields f = fields();
  bool saved = editor_.weiter(f);
  Bank_->setText(qt(f.Bank));
  if (saved) accept();
}

void f_Empfdat::ueberspringen() {
  editor_.ueberspringen();
  // This calls the base reject directly, because the override below calls ueberspringen and would
  // recurse.
  QDialog::reject();
}

// Escape and closing the window both come here, so both set the record aside.
void f_Empfdat::reject() { ueberspringen(); }

// Setting BLZ_ from the search triggers the IBAN refresh but no focus-out, so the bank name comes
// from the chosen entry rather than from editor_.leaveBLZ.
void f_Empfdat::searchBank() {
  f_blz search(state_, directory_, this);
  search.exec();
  if (const auto& chosen = search.chosenBank()) {
    BLZ_->setText(qt(chosen->BLZ));
    Bank_->setText(qt(chosen->bank.BankName));
  }
  // Focus moves to the widget after the search button in focus order.
  Befehl3_->setFocus();
  focusNextChild();
}

}  // namespace fd::validation
