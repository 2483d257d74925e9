/*
 * Turns a style code into the buttons, icon, title and key roles of a box, and works out its
 * horizontal measures. The functions keep no state. The width from `BoxWidth` comes first, since
 * `CentredLeft` and `ButtonLeft` both take it, the latter with a place from `StyleOf`.
 */
#include "core/app/MessageBox.h"

#include <algorithm>
#include <cmath>

#include "core/app/Text.h"

namespace core::Avviso {

Style StyleOf(int code) {
    Style s;
    constexpr auto L = Placement::Left, C = Placement::Centre, R = Placement::Right, H = Placement::Hidden;
    auto yesNo = [&](int esc, int focus, Icon icon) {
        s.Places = {L, R, H};
        s.EscButton = esc;
        s.FocusButton = focus;
        s.Image = icon;
    };
    // The single button is button 2 with its caption replaced, so pressing it and pressing Esc
    // both give 2.
    auto ok = [&](Icon icon) {
        s.Captions[1] = "OK";
        s.Places = {H, C, H};
        s.EscButton = 2;
        s.FocusButton = 2;
        s.Image = icon;
    };
    switch (static_cast<StyleCode>(code)) {
    case StyleCode::YesNoCancelQuestion:
        s.Places = {L, C, R};
        s.EscButton = 3;
        s.FocusButton = 1;
        s.Image = Icon::Question;
        break;
    case StyleCode::YesNoQuestion: yesNo(2, 1, Icon::Question); break;
    case StyleCode::YesNoDanger: yesNo(2, 1, Icon::Danger); break;
    case StyleCode::OkDanger: ok(Icon::Danger); break;
    case StyleCode::OkWarning: ok(Icon::Warning); break;
    case StyleCode::OkQuestionNotDeveloped: ok(Icon::Question); s.Title = "Il sistema non è Sviluppato:"; break;
    case StyleCode::OkWarningMissingFilter: ok(Icon::Warning); s.Title = "Colonna filtro mancante:"; break;
    case StyleCode::YesNoWarningNoLevel: yesNo(2, 1, Icon::Warning); s.Title = "Recupero Senza Livello:"; break;
    case StyleCode::YesNoWarningInternet: yesNo(2, 2, Icon::Warning); s.Title = "Salvataggiò colonne + picchetto per Internet:"; break;
    case StyleCode::YesNoWarningPairing: yesNo(2, 2, Icon::Warning); s.Title = "procedere all'accoppamento?"; break;
    case StyleCode::YesCancelWarning:
        s.Captions[1] = "Annulla";
        yesNo(2, 1, Icon::Warning);
        break;
    // An unlisted code keeps the defaults of `Style`: all buttons hidden, Esc and focus 0.
    default: break;
    }
    return s;
}

int BoxWidth(std::span<const double> lineWidths) {
    long long widest = kMinTextWidth;
    // Rounding follows the comparison: a line of 5000.5 gives 5000, so a box of 5240.
    for (double w : lineWidths)
        if (w > static_cast<double>(widest)) widest = text::RoundHalfEven(w);
    return static_cast<int>(widest) + kMargin;
}

int CentredLeft(int boxWidth, double itemWidth) {
    // The half is cut toward zero: 5040 and 1015 give 2012; an item wider than the box gives a
    // negative edge.
    return static_cast<int>(text::RoundHalfEven(boxWidth - itemWidth) / 2);
}

int ButtonLeft(Placement place, int boxWidth) {
    switch (place) {
    case Placement::Left: return 580;
    case Placement::Right: return boxWidth - 1600;
    // Each half is cut separately, so a box of 5040 gives 2520 - 507 = 2013, one more than
    // `CentredLeft`.
    case Placement::Centre: return boxWidth / 2 - kButtonWidth / 2;
    case Placement::Hidden: break;
    }
    return 0;
}

}  // namespace core::Avviso
