#pragma once
// How a chain of windows opened from the main window (file chooser, import window,
// execution) ended: back to the main window, or by ending the module at once, without the
// main window's exit clean-up (the next start removes the pending payments).
namespace fd {

enum class WindowChainEnd { BackToMainWindow, EndModule };

}  // namespace fd
