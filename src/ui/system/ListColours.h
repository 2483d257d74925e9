#pragma once
// The colours of the system lists: the first column striped from row 0, the current cell light cyan.
#include <QScrollBar>

#include "ui/common/Grid.h"

namespace ui::systemlist {

inline constexpr int kStripeEven = 0xC0C0FF;  // red 255, green 192, blue 192
inline constexpr int kStripeOdd = 0xC0E0FF;   // red 255, green 224, blue 192
inline constexpr int kCurrent = 0xFFFF00;     // red 0, green 255, blue 255

inline void StripeFirstColumn(Grid& grid) {
    for (int r = 0; r < grid.rowCount(); ++r) grid.setBackColour(r, 0, r % 2 == 0 ? kStripeEven : kStripeOdd);
}

// A list never narrower than its columns and a vertical scroll bar: scrolled sideways, the list
// shows the name column alone and cuts the first one.
inline void KeepColumnsInView(Grid& grid) {
    int columns = 0;
    for (int c = 0; c < grid.columnCount(); ++c) columns += grid.columnWidth(c);
    grid.setMinimumWidth(columns + grid.verticalScrollBar()->sizeHint().width() + 2 * grid.frameWidth());
}

}  // namespace ui::systemlist
