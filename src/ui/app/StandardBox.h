#pragma once
// The desktop's own message box, for the questions and notices that ask it instead of the program's
// box `Avviso`: a style of `core::StandardBox` (the buttons plus the icon), a title and one text, which
// the caller joins from its pieces; the answer is the code of the button pressed. It shares nothing
// with `Avviso`: the title of one never becomes the other's.
//
// Tests answer it, as every standard box of the program, through the provider of
// `platform::printing::SetStandardBoxProvider`, which receives the laid-out box.
#include <QString>

#include "core/app/MessageBox.h"

class QWidget;

namespace ui {

namespace StandardBox = core::StandardBox;

int AskStandard(QWidget* owner, int style, const QString& title, const QString& text);

}  // namespace ui
