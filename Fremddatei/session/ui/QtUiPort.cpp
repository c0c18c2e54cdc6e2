/*
 * Turns the core's message-box description into a modal QMessageBox and the pressed button back
 * into an Answer. Four local mappers convert the icon, the default button, the button set and the
 * result code. ask chains them around a single exec call.
 */
#include "Fremddatei/session/ui/QtUiPort.h"

#include <QMessageBox>

namespace fd {

namespace {
QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    // None, and any value not listed, falls through to NoIcon after the switch.
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(Answer a) {
  switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
  }
  // Reached only for a value outside the listed enumerators, where Ok is used as the default
  // button.
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons qtButtons(Buttons b) {
  switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// QMessageBox::Ok and every code not listed map to Answer::Ok; for example, exec returning
// QMessageBox::Yes gives Answer::Yes.
Answer fromQt(int button) {
  switch (button) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return Answer::Ok;
  }
}
}  // namespace

Answer QtUiPort::ask(const MessageBox& box) {
  // parent_ is a QPointer, so a parent that has been destroyed gives a null parent and the box is
  // shown without one.
  QMessageBox mb(qtIcon(box.icon), QString::fromStdString(box.title), QString::fromStdString(box.text),
                 qtButtons(box.buttons), parent_);
  mb.setDefaultButton(qtButton(box.defaultAnswer));
  // exec blocks in a nested event loop until the box closes, then returns the StandardButton code
  // of the pressed button.
  return fromQt(mb.exec());
}

}  // namespace fd
