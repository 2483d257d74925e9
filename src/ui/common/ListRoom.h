#pragma once
// A list box as narrow as the cell it stands under ("----" under a value) still opens a list in
// which every entry reads whole ("AA", "----").
class QColor;
class QComboBox;

namespace ui {

// Call once the entries are in: the open list is at least as wide as its widest entry needs in
// the list's own font, with the list's margins and its scroll bar.
void OpenListWideEnough(QComboBox* box);

// A level box as narrow as the column of the value it grades: a slim arrow and no padding leave
// its closed text ("----", "MM", "VV") whole. `background`, when valid, paints the box.
void SlimClosedBox(QComboBox* box, const QColor& background);

}  // namespace ui
