#pragma once
// Twips, the unit in which the program's windows are measured, and pixels: 15 twips a pixel at 96 dpi.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ui {

inline constexpr int kTwipsPerPixel = 15;

// Whole pixels, rounded to the nearest (half away from zero).
constexpr int Px(double twips) {
    const double px = twips / kTwipsPerPixel;
    return static_cast<int>(px < 0 ? px - 0.5 : px + 0.5);
}
constexpr int Twips(int pixels) { return pixels * kTwipsPerPixel; }

inline QSize PxSize(double widthTwips, double heightTwips) { return {Px(widthTwips), Px(heightTwips)}; }
inline QRect PxRect(double left, double top, double width, double height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

}  // namespace ui
