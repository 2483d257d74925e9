#pragma once
// The rules of the program's own message box `Avviso` that need no screen: which buttons, icon,
// title, Esc role and focus each style code gives, and the width and centring of the box.
// Measures are twips. Beside it, the style and answer codes of the desktop's own message box.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace core::Avviso {

inline constexpr int kMinTextWidth = 4800;  // the box is never narrower than this plus the margin
inline constexpr int kMargin = 240;
inline constexpr int kButtonWidth = 1015;
inline constexpr int kButtonHeight = 395;
inline constexpr int kButtonTop = 1700;
inline constexpr int kClientHeight = 2385;
inline constexpr int kLineTops[4] = {0, 360, 720, 1080};

// The style codes a caller gives the box, named by the buttons and the icon they show (`StyleOf`).
// A code with no row of its own shows no button and no icon. Plain (unscoped), as `Answer` below:
// a box closed without a button answers its style code.
enum StyleCode : int {
    YesNoCancelQuestion = 100,     // "Sì" "No" "Annulla", question mark; Esc = "Annulla"
    YesNoQuestion = 101,           // "Sì" "No", question mark; focus on "Sì"
    OkDanger = 103,                // "OK", danger sign
    OkQuestionNotDeveloped = 105,  // "OK", question mark, title "Il sistema non è Sviluppato:"
    YesNoWarningNoLevel = 106,     // "Sì" "No", warning sign, title "Recupero Senza Livello:"
    OkWarningMissingFilter = 109,  // "OK", warning sign, title "Colonna filtro mancante:"
    YesNoWarningInternet = 111,    // "Sì" "No", warning sign, focus on "No", title of the Internet save
    YesNoWarningPairing = 112,     // "Sì" "No", warning sign, focus on "No", title "procedere all'accoppamento?"
    OkWarning = 113,               // "OK", warning sign: the common notice
    YesNoDanger = 114,             // "Sì" "No", danger sign
    YesCancelWarning = 115,        // "Sì" "Annulla", warning sign
};

// What the box answers: the pressed button 1..3 ("Sì", then "No" or "OK" or the "Annulla" of
// `YesCancelWarning`, then "Annulla"). A box closed without a button answers its style code.
enum Answer : int { Yes = 1, No = 2, Ok = 2, Cancel = 3 };

enum class Placement { Hidden, Left, Centre, Right };
enum class Icon { None = -1, Question = 0, Warning = 1, Danger = 2 };

struct Style {
    // Buttons 1..3 (`CommAvv(1..3)`): caption and place; Hidden for a button the style does not show.
    std::array<std::string_view, 3> Captions{"Sì", "No", "Annulla"};
    std::array<Placement, 3> Places{Placement::Hidden, Placement::Hidden, Placement::Hidden};
    int EscButton = 0;    // 1..3, 0 when Esc presses nothing
    int FocusButton = 0;  // 1..3, 0 when no button takes the focus
    Icon Image = Icon::None;
    std::optional<std::string_view> Title;  // the styles that set their own caption
};

// The style of a code; codes without a row of their own show no button and no icon.
Style StyleOf(int code);
inline Style StyleOf(StyleCode code) { return StyleOf(static_cast<int>(code)); }

// Box width: 240 more than the larger of 4800 and the widest line (line widths rounded to whole twips).
int BoxWidth(std::span<const double> lineWidths);
// Left edge of a centred line or button.
int CentredLeft(int boxWidth, double itemWidth);
// Left edge of a button at its place in a box of the given width.
int ButtonLeft(Placement place, int boxWidth);

}  // namespace core::Avviso

// The desktop's own message box, which a few questions and notices ask instead of `Avviso`
// (`ui::AskStandard`): its style adds one set of buttons and one icon, and it answers with the code
// of the button pressed; closed from its title bar it answers as its "OK" or "No".
namespace core::StandardBox {

enum Style : int {
    OkOnly = 0,  // "OK"
    YesNo = 4,   // "Sì", "No"
    // The icon; none without one of these.
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};
enum Answer : int { Ok = 1, Yes = 6, No = 7 };

}  // namespace core::StandardBox
