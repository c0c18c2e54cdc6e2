/*
 * Answers the driver's questions with modal windows. Each method wraps its work in a lambda that
 * onWindowThread runs for window_, and the lambda's result becomes the method's result. The
 * lambdas capture the request and locals by reference, so they rely on onWindowThread being done
 * with them before the method returns.
 */
#include "Fremddatei/execution/ui/QtDriverPort.h"

#include "Fremddatei/session/ui/WorkerRun.h"
#include "Fremddatei/execution/ui/LegitimationWidgets.h"
#include "Fremddatei/execution/ui/f_Kontakte.h"
#include "Fremddatei/execution/ui/f_PINEingabe.h"
#include "Fremddatei/execution/ui/f_Pass.h"
#include "Fremddatei/execution/ui/f_TANEingabe.h"

namespace fd::execution::ui {

QtDriverPort::QtDriverPort(QWidget* window) : window_(window) {}

void QtDriverPort::status(std::string_view line) {
  // The line is converted to a QString before it crosses threads; if no onStatus is set, it is
  // dropped.
  const QString text = QString::fromUtf8(line.data(), static_cast<int>(line.size()));
  onWindowThread(window_, [&] {
    if (onStatus) onStatus(text);
  });
}

void QtDriverPort::progress(int value, int maximum) {
  onWindowThread(window_, [&] {
    if (onProgress) onProgress(value, maximum);
  });
}

void QtDriverPort::tell(const Notice& notice) {
  onWindowThread(window_, [&] { showNotice(window_, notice); });
}

std::optional<Secret> QtDriverPort::askPin(const PinRequest& request) {
  return onWindowThread(window_, [&]() -> std::optional<Secret> {
    // which == 2 opens the second PIN window and any other value the first; a window that is not
    // accepted yields nullopt.
    if (request.which == 2) {
      f_PIN2Eingabe window(request, window_);
      return window.exec() == QDialog::Accepted ? window.takePin() : std::nullopt;
    }
    f_PIN1Eingabe window(request, window_);
    return window.exec() == QDialog::Accepted ? window.takePin() : std::nullopt;
  });
}

std::optional<Secret> QtDriverPort::askTan(const TanRequest& request) {
  return onWindowThread(window_, [&]() -> std::optional<Secret> {
    // As for PINs: 2 picks the second TAN window, anything else the first, and cancelling yields
    // nullopt.
    if (request.which == 2) {
      f_TAN2Eingabe window(request, window_);
      return window.exec() == QDialog::Accepted ? window.takeTan() : std::nullopt;
    }
    f_TAN1Eingabe window(request, window_);
    return window.exec() == QDialog::Accepted ? window.takeTan() : std::nullopt;
  });
}

bool QtDriverPort::confirmLegitimation(std::string_view contact) {
  return onWindowThread(window_, [&] {
    f_Pass window(contact, window_);
    // Only an accepted window confirms; cancelling or closing it returns false.
    return window.exec() == QDialog::Accepted;
  });
}

std::optional<std::size_t> QtDriverPort::chooseContact(const ContactChoice& choice) {
  return onWindowThread(window_, [&]() -> std::optional<std::size_t> {
    f_Kontakte window(choice, window_);
    // A rejected window gives nullopt; otherwise the window's chosen() is the result.
    return window.exec() == QDialog::Accepted ? window.chosen() : std::nullopt;
  });
}

}  // namespace fd::execution::ui
