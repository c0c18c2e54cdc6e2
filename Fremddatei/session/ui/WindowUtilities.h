#pragma once
// Small window helpers used by several windows.
class QPushButton;
class QWidget;

namespace fd {

// Makes the window stay above all others without moving or resizing it.
void KeepOnTop(QWidget* window);

// Returns after the given seconds; window events are processed meanwhile.
void WaitSeconds(int seconds);

// Shows the default printer in the window's labels "LabelDrucker" (name) and
// "LabelDruckerOrt" (location). Without a printer in the host's profile the system's
// default printer is named.
void ShowDefaultPrinter(QWidget* window);

// The module's window colour (a Windows colour value, blue-green-red; 0 for the host's
// default colour) as the window's background.
void applyWindowColour(QWidget* window, long windowsColour);

// Enter and Return press the button while it has the focus, as the host's buttons do. For
// buttons that are not auto-default in their dialog (there Enter would do nothing).
void pressOnEnterWhenFocused(QPushButton* button);

}  // namespace fd
