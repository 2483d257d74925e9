#pragma once
// Windows that remember their place: move to the stored pair on load, store it on close, both only
// while the point lies inside the screen less 1500 by 2000 twips (core::MovimDeiForm).
#include <cstdint>
#include <functional>
#include <string_view>

class QWidget;

namespace core { struct Program; }

namespace ui {

// Moves the window to (left, top) twips when the pair passes the screen test; true when it moved.
bool MoveToStoredPosition(QWidget* window, int left, int top);
// Stores the window's place into the pair when it passes the screen test.
void StorePosition(const QWidget* window, int& left, int& top);

// The widget whose place is the window's place: the frame of a child of the main window's MDI
// area, or the window itself.
QWidget* PlacedWidget(QWidget* window);

// Keeps a window at its pair and whole: the first time it is shown its frame moves to the pair, its
// frame grows whenever the window stands below its least size, and each time
// it is hidden the frame's place is stored there, both under the screen test. A minimised or
// maximised frame stores nothing, since its place is not the one the window returns to; `storeWhen`,
// when given, decides at each hide whether the place is stored. The pair must outlive the window.
void KeepPlace(QWidget* window, int32_t& left, int32_t& top, std::function<bool()> storeWhen = {});
// The same, but at the first show the window moves to the pair only while the point lies inside its
// own width and height less 100 twips (core::MovimDeiForm::PositionFitsOwnSize); the place is stored
// under the screen test as above.
void KeepPlaceWithinOwnSize(QWidget* window, int32_t& left, int32_t& top);
// The same with the window's own pair of the program's FormPositions, found by its name; a window
// that owns no pair is left where the toolkit puts it.
void KeepPlace(QWidget* window, core::Program& program, std::string_view windowName, std::function<bool()> storeWhen = {});

}  // namespace ui
