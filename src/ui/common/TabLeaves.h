#pragma once
// Tab and Shift+Tab leave every table, list and tree for the window's next control, and back: the
// arrows move between the cells. A window's own key handling of a view (typed signs, digits, Enter)
// never sees them, so no window can hold a player who moves by keys in the first view Tab reaches.
// The rule is for the views of the windows: a list that pops up (a completion list, a box's own list)
// keeps Tab for itself.

namespace ui {

// From now on, for every view of the program: installed once, by the application.
void LetTabLeaveViews();

}  // namespace ui
