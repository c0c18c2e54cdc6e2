/*
 * Helpers for Qt windows: pinning a window on top without moving it, waiting some seconds while
 * events keep being handled, filling two printer labels, and painting a window background from a
 * packed colour value.
 */
#include "Fremddatei/app/ui/WindowUtilities.h"

#include <QEventLoop>
#include <QLabel>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>

#include "Fremddatei/app/FileUtilities.h"

namespace fd {

void KeepOnTop(QWidget* window) {
  // Geometry and visibility are read before the flag changes so that both can be restored
  // afterwards.
  const QRect geometry = window->geometry();
  const bool visible = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  window->setGeometry(geometry);
  if (visible) window->show();  // changing the flags hides a shown window
}

void WaitSeconds(int seconds) {
  if (seconds <= 0) return;
  // The nested loop keeps handling events until the timer quits it; 3 seconds gives a 3000 ms
  // timer.
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
}

void ShowDefaultPrinter(QWidget* window) {
  DefaultPrinter printer = readDefaultPrinter();
  // A stored printer name takes precedence; only an empty one is replaced by the system default
  // printer's name, and the location always stays as stored.
  if (printer.name.empty()) printer.name = QPrinterInfo::defaultPrinterName().toStdString();
  if (auto* name = window->findChild<QLabel*>("LabelDrucker")) name->setText(QString::fromStdString(printer.name));
  if (auto* place = window->findChild<QLabel*>("LabelDruckerOrt")) place->setText(QString::fromStdString(printer.location));
}

void applyWindowColour(QWidget* window, long windowsColour) {
  const auto c = static_cast<unsigned long>(windowsColour);
  QPalette palette = window->palette();
  // Red sits in the lowest byte, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80,
  // blue 0xFF.
  palette.setColor(QPalette::Window, QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                            static_cast<int>((c >> 16) & 0xFF)));
  window->setPalette(palette);
  // Without auto fill, the palette's Window colour is not painted behind the widget.
  window->setAutoFillBackground(true);
}

}  // namespace fd
