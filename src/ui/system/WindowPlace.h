#pragma once
// The system windows return to their remembered place and store it when they close.
#include <string_view>

class QWidget;

namespace core { struct Program; }

namespace ui {

// Moves the window to its pair of FormPositions (when it lies inside the screen) and stores its
// place there whenever it is hidden.
void RememberPlace(QWidget* window, core::Program& program, std::string_view windowName);

}  // namespace ui
