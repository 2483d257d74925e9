/*
 * Keeps a control's colour number in a dynamic property and derives its style sheet from it.
 */
#include "ui/common/BackColour.h"

#include <QVariant>
#include <QWidget>

#include "ui/common/Grid.h"

namespace ui {

namespace {
constexpr const char* kProperty = "backColour";
}

void SetBackColour(QWidget& control, int colour) {
    control.setProperty(kProperty, colour);
    control.setStyleSheet(colour == 0 ? QString() : QString("background-color: %1;").arg(FromColour24(colour).name()));
}

// A control never given a colour yields an invalid QVariant, which toInt() turns into 0.
int BackColour(const QWidget& control) { return control.property(kProperty).toInt(); }

}  // namespace ui
