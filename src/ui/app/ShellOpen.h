#pragma once
// Web pages and mail links handed to the desktop. A machine without a browser or a mail client
// must not turn a click into nothing: the user is told what could not be opened, and where to go
// by hand.
#include <QString>

class QWidget;

namespace ui {

// Opens a web or "mailto:" address; when nothing opens it, a notice owned by `owner` says so and
// gives the address. False when the address was not opened.
bool OpenAddress(QWidget* owner, const QString& address);

}  // namespace ui
