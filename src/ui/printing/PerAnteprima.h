#pragma once
// Snapshots of windows for printing, and choosing a list entry by the start of its text.
#include <QImage>
#include <QString>

class QComboBox;
class QWidget;

namespace ui::PerAnteprima {

// The picture of a window's client area in screen pixels, sized on paper as it is on the screen.
QImage CaptureFormPicture(QWidget& form);
// The picture of a rectangle of a window: of its client area, or of the whole window with its frame.
QImage CaptureWindow(QWidget& window, bool clientArea, int left, int top, int width, int height);
// Selects the first entry whose text begins with `text`, ignoring case, looking from the second entry to
// the end and then at the first; true when an entry is selected (a text that starts none clears the choice).
bool SelectComboItemByText(const QString& text, QComboBox& combo);

}  // namespace ui::PerAnteprima
