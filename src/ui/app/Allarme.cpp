#include "ui/app/Allarme.h"

#include <QPushButton>

#include "platform/Cursor.h"
#include "ui/forecast/Pronostico.h"

namespace ui::Allarme {

std::optional<QPoint> StatButtonPoint(const Pronostico* forecast) {
    if (!forecast || !forecast->CalcSviluppo[0]) return std::nullopt;
    return platform::CentreOnScreen(forecast->CalcSviluppo[0]);
}

void MoveCursorToStatButton(const Pronostico* forecast) {
    if (const auto point = StatButtonPoint(forecast)) platform::MoveCursorTo(*point);
}

}  // namespace ui::Allarme
