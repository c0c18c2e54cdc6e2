/*
 * Draws the sample lines under a character ruler and lets the mouse edit the column boundaries
 * held in the shared ColumnRuler. A press away from a marker adds a boundary on release, dragging
 * a marker moves it, and a double click on a marker removes it. Drawing and hit tests both convert
 * between characters and pixels through ColumnRuler's pixelsOf and positionAtPixels, using the
 * cell width and scroll_, so they agree. Every change repaints the view and emits
 * boundariesChanged.
 */
#include "Fremddatei/freeimport/ui/RulerView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

namespace fd::freeimport::ui {

RulerView::RulerView(ColumnRuler& ruler, QWidget* parent) : QWidget(parent), ruler_(ruler) {
  setFont(sampleFont());
  setMouseTracking(true);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // Leaves room for the ruler strip plus six sample lines.
  setMinimumHeight(kRulerHeight + 6 * lineHeight());
}

void RulerView::setLines(const QStringList& lines) {
  lines_ = lines;
  // A tab is one character of the line; it is drawn as one blank cell.
  for (QString& line : lines_) line.replace('\t', ' ');
  update();
}

void RulerView::setScroll(int characters) {
  scroll_ = std::max(characters, 0);
  update();
}

// The width of one character cell, taken from "M". In the fixed-pitch sample font every character
// has this width.
double RulerView::cellWidth() const { return QFontMetricsF(font()).horizontalAdvance('M'); }

int RulerView::lineHeight() const { return static_cast<int>(std::ceil(QFontMetricsF(font()).height())); }

// Counts whole cells only; a partly visible last cell is not included.
int RulerView::visibleCharacters() const { return static_cast<int>((width() - kLeft) / cellWidth()); }

double RulerView::xOf(int position) const { return kLeft + ColumnRuler::pixelsOf(position, cellWidth(), scroll_); }

QPoint RulerView::markerPoint(int position) const {
  return QPoint(static_cast<int>(std::lround(xOf(position))), kRulerHeight - 5);
}

QPoint RulerView::samplePoint(int position, int line) const {
  return QPoint(static_cast<int>(std::lround(xOf(position))), kRulerHeight + line * lineHeight() + lineHeight() / 2);
}

int RulerView::positionAt(const QPointF& point) const {
  return ColumnRuler::positionAtPixels(point.x() - kLeft, cellWidth(), scroll_);
}

int RulerView::markerAt(const QPointF& point) const {
  // Only the ruler strip above the samples picks markers; a point in the sample area returns -1.
  if (point.y() > kRulerHeight) return -1;
  int hit = -1;
  // A marker counts as hit within half a cell of the point. On equal distance the later marker
  // wins, so of two markers at one position the last is taken.
  double nearest = cellWidth() / 2;
  for (int marker = 0; marker < ruler_.count(); ++marker) {
    const double distance = std::abs(point.x() - xOf(ruler_.at(marker)));
    if (distance <= nearest) {
      nearest = distance;
      hit = marker;
    }
  }
  return hit;
}

void RulerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double cell = cellWidth();
  const QColor ink = palette().color(QPalette::Text);

  // ruler: a tick per character edge, longer every 5, numbered every 10
  painter.setPen(ink);
  painter.drawLine(QPointF(0, kRulerHeight - 1), QPointF(width(), kRulerHeight - 1));
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.7);
  painter.setFont(small);
  for (int position = scroll_; xOf(position) < width(); ++position) {
    const double x = xOf(position);
    // For example, position 10 gets a 12-pixel tick, 15 gets 8 and 13 gets 4. Position 0 gets the
    // long tick but no number.
    const int tick = position % 10 == 0 ? 12 : position % 5 == 0 ? 8 : 4;
    painter.drawLine(QPointF(x, kRulerHeight - 1 - tick), QPointF(x, kRulerHeight - 1));
    if (position % 10 == 0 && position > 0)
      painter.drawText(QPointF(x + 2, kRulerHeight - 14), QString::number(position));
  }

  // sample lines, scrolled
  painter.setFont(font());
  const int height = lineHeight();
  const QFontMetricsF metrics(font());
  for (int line = 0; line < lines_.size(); ++line) {
    const double baseline = kRulerHeight + line * height + metrics.ascent();
    // mid(scroll_) drops the characters scrolled off to the left.
    painter.drawText(QPointF(kLeft, baseline), lines_[line].mid(scroll_));
  }

  // boundaries: a line through the sample and a marker on the ruler
  for (int marker = 0; marker < ruler_.count(); ++marker) {
    const double x = xOf(ruler_.at(marker));
    // Markers scrolled out of view are not drawn.
    if (x < kLeft - 1 || x > width()) continue;
    painter.setPen(QPen(ink, 1));
    painter.drawLine(QPointF(x, kRulerHeight), QPointF(x, this->height()));
    QPolygonF slider;
    slider << QPointF(x, kRulerHeight - 1) << QPointF(x - cell / 2.5, kRulerHeight - 10)
           << QPointF(x + cell / 2.5, kRulerHeight - 10);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawPolygon(slider);
  }
}

void RulerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press on a marker starts a drag. A press anywhere else is remembered, so the release adds a
  // boundary.
  dragged_ = markerAt(event->position());
  pressedFree_ = dragged_ < 0;
}

void RulerView::mouseMoveEvent(QMouseEvent* event) {
  const int position = positionAt(event->position());
  emit positionHovered(position);
  // Moves the marker only while the button is held and the cell has changed, so each new cell
  // emits boundariesChanged once. The hover position is reported on every move.
  if (dragged_ >= 0 && (event->buttons() & Qt::LeftButton) && ruler_.at(dragged_) != position) {
    ruler_.move(dragged_, position);
    update();
    emit boundariesChanged();
  }
}

void RulerView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (pressedFree_) {
    // The new boundary goes where the button is released, not where it was pressed.
    ruler_.add(positionAt(event->position()));
    update();
    emit boundariesChanged();
  }
  dragged_ = -1;
  pressedFree_ = false;
}

void RulerView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int marker = markerAt(event->position());
  if (marker >= 0) {
    ruler_.remove(marker);
    update();
    emit boundariesChanged();
    // Cleared so that the release following the double click adds nothing.
    pressedFree_ = false;
  } else {
    pressedFree_ = true;  // the second click of a double click away from a marker adds too
  }
  // Ends any drag begun by the double click's press.
  dragged_ = -1;
}

}  // namespace fd::freeimport::ui
