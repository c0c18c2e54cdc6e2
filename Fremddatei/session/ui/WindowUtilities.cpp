/*
 * Holds helpers that each act only on the widget passed in, with no shared state. They keep a
 * window on top, pause while events go on being processed, show the default printer in two named
 * labels, paint the background from a Windows colour value, and make Enter press a focused button.
 */
#include "Fremddatei/session/ui/WindowUtilities.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "Fremddatei/session/FileUtilities.h"
#include "Fremddatei/session/StartCommand.h"

namespace fd {

void KeepOnTop(QWidget* window) {
  const QRect geometry = window->geometry();
  const bool visible = window->isVisible();
  // Changing window flags can re-create the native window; the geometry saved beforehand is put
  // back so the window neither moves nor resizes.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  window->setGeometry(geometry);
  if (visible) window->show();  // changing the flags hides a shown window
}

void WaitSeconds(int seconds) {
  if (seconds <= 0) return;
  QEventLoop loop;
  // Seconds times 1000 gives milliseconds, so 3 waits 3000 ms. With the loop as context, the
  // single shot ends exactly this local loop.
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
}

void ShowDefaultPrinter(QWidget* window) {
  DefaultPrinter printer = readDefaultPrinter();
  // An empty name from the host's profile falls back to the system default printer, while the
  // location stays as read, possibly empty.
  if (printer.name.empty()) printer.name = QPrinterInfo::defaultPrinterName().toStdString();
  if (auto* name = window->findChild<QLabel*>("LabelDrucker")) name->setText(QString::fromStdString(printer.name));
  if (auto* place = window->findChild<QLabel*>("LabelDruckerOrt")) place->setText(QString::fromStdString(printer.location));
}

void applyWindowColour(QWidget* window, long windowsColour) {
  const auto c = static_cast<unsigned long>(effectiveColour(windowsColour, kDefaultWindowColour));
  QPalette palette = window->palette();
  // Red sits in the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
  palette.setColor(QPalette::Window, QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                            static_cast<int>((c >> 16) & 0xFF)));
  window->setPalette(palette);
  // Without auto-fill, the palette's Window colour would not be painted behind a child widget.
  window->setAutoFillBackground(true);
}

namespace {
class PressOnEnter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // The filter is only installed on QPushButtons, so the cast holds. Returning true swallows the
    // key, so it never reaches the dialog.
    static_cast<QPushButton*>(watched)->click();
    return true;
  }
};
}  // namespace

// The filter object is parented to the button, so it is deleted together with it.
void pressOnEnterWhenFocused(QPushButton* button) { button->installEventFilter(new PressOnEnter(button)); }

}  // namespace fd
