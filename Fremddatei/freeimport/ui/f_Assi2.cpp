/*
 * Builds step 2 for fixed-width files: instruction labels, a position caption, a RulerView that
 * draws the sample lines under a ruler, and a horizontal scroll bar that sets the view's first
 * shown character. The view edits the dialog's own ColumnRuler. The dialog reads that ruler only
 * when weiter is clicked, and then stores the sorted boundaries in the state. load hands the lines
 * to the view and sizes the scroll range from the longest line.
 */
#include "Fremddatei/freeimport/ui/f_Assi2.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Fremddatei/freeimport/AssistantSamples.h"
#include "Fremddatei/freeimport/ui/RulerView.h"

namespace fd::freeimport::ui {

namespace {
const QString kPositionCaption = QStringLiteral("aktuelle Position:");
}

f_Assi2::f_Assi2(AssistantState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName("f_Assi2");
  setWindowTitle("Profil-Assistent - Schritt 2 von 3");
  auto* layout = new QVBoxLayout(this);
  addHeading(layout, "Dieses Dialogfeld ermöglicht es Ihnen, Feldbreiten (Spaltenbrüche) festzulegen.",
             "Linien grenzen Datenfelder ein.");
  for (const char* text :
       {"Um den Beginn eines neuen Datenfeldes festzulegen, klicken Sie auf die gewünschte Position.",
        "Um eine Grenzlinie zu löschen, doppelklicken Sie auf den gewünschten Markierungspunkt (     )",
        "Um eine Grenzlinie zu verschieben, ziehen Sie den Markierungspunkt (     ) mit der Maus."}) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setWordWrap(true);
    layout->addWidget(label);
  }

  position_ = new QLabel(kPositionCaption);
  position_->setObjectName("Bezeichnung7");
  layout->addWidget(position_);

  // ruler_ is a member constructed before this body runs, so the view can hold a reference to it
  // for as long as the dialog exists.
  view_ = new RulerView(ruler_);
  view_->setObjectName("Bild2");
  layout->addWidget(view_, 1);
  scrollBar_ = new QScrollBar(Qt::Horizontal);
  scrollBar_->setObjectName("HBildlauf1");
  // The dialog filters the scroll bar's events so that it can reset the caption when the pointer
  // enters the bar.
  scrollBar_->installEventFilter(this);
  layout->addWidget(scrollBar_);

  auto buttons = addStepButtons(this, layout);
  connect(view_, &RulerView::positionHovered, this,
          [this](int p) { position_->setText(kPositionCaption + " " + QString::number(p)); });
  connect(scrollBar_, &QScrollBar::valueChanged, view_, &RulerView::setScroll);
  connect(buttons.weiter, &QPushButton::clicked, this, [this] {
    state_.boundaries = ruler_.sorted();
    emit weiter();
  });
  connect(buttons.zurueck, &QPushButton::clicked, this, &f_Assi2::zurueck);
  connect(buttons.abbrechen, &QPushButton::clicked, this, &f_Assi2::abbrechen);
  resize(720, 480);
}

void f_Assi2::load() {
  std::vector<std::string> lines = state_.recordLines();
  // Falls back to all sample lines when recordLines yields none, so the ruler still has text to
  // show.
  if (lines.empty()) lines = state_.sampleLines;
  QStringList shown;
  for (const std::string& line : lines) shown << QString::fromStdString(line);
  view_->setLines(shown);
  longest_ = longestLine(lines);
  updateScrollRange();
}

// Example: a longest line of 80 with 60 visible cells gives a range of 0 to 25, and the page step
// is 60; if 90 cells fit, the maximum is clamped to 0.
void f_Assi2::updateScrollRange() {
  // a few cells beyond the longest line, so that a boundary can be set behind it
  scrollBar_->setRange(0, std::max(0, longest_ + 5 - view_->visibleCharacters()));
  scrollBar_->setPageStep(std::max(1, view_->visibleCharacters()));
}

void f_Assi2::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize changes how many cells fit, so the range is recalculated after the base class has
  // applied the new size.
  updateScrollRange();
}

bool f_Assi2::eventFilter(QObject* watched, QEvent* event) {
  // The caption loses its number when the pointer enters the scroll bar; the event is still passed
  // on.
  if (watched == scrollBar_ && event->type() == QEvent::Enter) position_->setText(kPositionCaption);
  return QDialog::eventFilter(watched, event);
}

}  // namespace fd::freeimport::ui
