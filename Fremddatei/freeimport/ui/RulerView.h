#pragma once
// The ruler of the fixed-width step with the sample lines under it: one boundary line
// with a marker per column boundary. A click adds a boundary at the nearest character
// edge, dragging a marker moves its boundary, a double click on a marker removes it.
#include <QStringList>
#include <QWidget>

#include "Fremddatei/freeimport/ColumnRuler.h"

namespace fd::freeimport::ui {

class RulerView : public QWidget {
  Q_OBJECT
 public:
  RulerView(ColumnRuler& ruler, QWidget* parent = nullptr);

  void setLines(const QStringList& lines);
  // The first character shown (the scroll bar's value).
  void setScroll(int characters);
  int scroll() const { return scroll_; }

  // Width of one character cell in pixels, and how many cells fit.
  double cellWidth() const;
  int visibleCharacters() const;
  // Where the edge at `position` is, on the marker band or in the sample area.
  QPoint markerPoint(int position) const;
  QPoint samplePoint(int position, int line = 0) const;

  static constexpr int kLeft = 6;          // the ruler's left edge in pixels
  static constexpr int kRulerHeight = 30;  // ticks, numbers and markers

 signals:
  void positionHovered(int position);
  void boundariesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int positionAt(const QPointF& point) const;
  int markerAt(const QPointF& point) const;  // -1 when no marker is hit
  double xOf(int position) const;
  int lineHeight() const;

  ColumnRuler& ruler_;
  QStringList lines_;
  int scroll_ = 0;
  int dragged_ = -1;         // marker being dragged
  bool pressedFree_ = false; // a press away from the markers, which adds on release
};

}  // namespace fd::freeimport::ui
