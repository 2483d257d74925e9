// The one-page prospectus of a crossword: header, summary, the grid with its signs, the shares and
// the systems in play by shape. Positions are in units of a 2100 x 2970 portrait page.
#include <QApplication>
#include <QLabel>
#include <cmath>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "platform/printing/cPrinterPreview.h"
#include "ui/crossword/Cruciverba.h"

namespace ui {

namespace {
constexpr std::uint32_t kDarkBlue = 0xC00000;  // RGB(0, 0, 192), red in the lowest byte
// With red in the lowest byte this is RGB(128, 255, 255).
constexpr std::uint32_t kTurquoise = 0xFFFF80;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0;
constexpr int kAtCorner = 256;  // from the top-left corner, no clipping

QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Draws from what the window currently holds: price, column count, shares and cost are read from
// the labels, the signs from LineTable. Those must be up to date before the call, since nothing is
// recalculated here. A document that fails to start returns false before any drawing; otherwise
// the answer is that of Finish().
bool Cruciverba::DrawProspectus(platform::printing::cPrinterPreview& p) const {
    const auto& settings = program_.settings;
    // The one-unit box only fixes the top-left corner, as kAtCorner does not clip. Each call
    // leaves its own font, size and weight set on the page, so later text must not count on
    // earlier settings.
    const auto text = [&p](int x, int y, const QString& s, const char* font, int size, bool bold, std::uint32_t colour,
                           std::uint32_t back = kWhite) {
        p.SetFontName(font);
        p.SetFontSize(size);
        p.SetFontBold(bold);
        p.DrawText(x, y, x + 1, y + 1, s, kAtCorner, colour, back);
    };
    p.SetOrientation(1);
    p.StartDoc();
    if (p.Failed()) return false;
    p.ScaleMode(0, 0, 2100, 2970);
    p.SetFontName("Courier New");
    p.SetForeColor(kBlack);
    p.SetBackColor(kWhite);
    p.SetFontItalic(false);
    p.SetFontStrikethru(false);
    p.SetLineStyle(0);
    p.SetFontBold(true);

    // Each frame is a filled rectangle with a white one laid over it 10 units further in, which
    // leaves a coloured band; the order cannot be swapped.
    p.DrawRect(true, 40, 30, 700, 255, kDarkBlue, kTurquoise);
    p.DrawRect(true, 50, 40, 690, 245, {}, kWhite);
    p.DrawRect(true, 1390, 30, 2030, 255, {}, kTurquoise);
    p.DrawRect(true, 1400, 40, 2020, 245, {}, kWhite);
    text(760, 60, "Prospetto:", "Times New Roman", 14, true, kRed);
    text(760, 110, "Cruciverba", "Times New Roman", 36, true, kDarkBlue);
    text(1500, 60, "  Morvellina. " + QApplication::applicationVersion(), "Arial", 14, false, kBlack);
    // Without a shop name the whole block is left out and the left frame stays blank.
    if (!settings.ShopName.empty()) {
        static const char* kinds[] = {"", "Ricevitoria di:", "Bar di:", "Tabacchi di:", "Edicola di:"};
        // Kinds 1 to 4 pick a fixed label, and the empty entry 0 keeps the table in step with
        // them. Kind 5 takes the free text. Any other number, or an empty free text, falls through
        // to the dashes below.
        QString kind = settings.ShopKind >= 1 && settings.ShopKind <= 4 ? kinds[settings.ShopKind]
                       : settings.ShopKind == 5                         ? Q(settings.ShopKindText)
                                                                        : QString();
        if (kind.isEmpty()) kind = "                          --------------------";
        text(60, 85, kind, "Arial", 10, false, kBlack);
        text(60, 115, Q(settings.ShopName), "Arial", 10, false, kBlack);
        text(60, 145, "Via: " + Q(settings.ShopAddress), "Arial", 10, false, kBlack);
        text(60, 175, Q(settings.ShopTown), "Arial", 10, false, kBlack);
        text(60, 205, "Telefono: " + Q(settings.ShopPhone), "Arial", 10, false, kBlack);
    }
    const int systems = core::Cruciverba::SystemsInPlay(Lines);
    text(1150, 530, "  Sistemi in gioco =" + Q(core::text::Str(static_cast<long long>(systems))), "Courier New", 14, false, kBlack);
    text(100, 288, "Nome del sistema                  = " + TransferFileName, "Courier New", 12, true, kBlack);
    p.DrawRect(false, 40, 285, 2030, 620);
    // A contest number that is not a whole number prints as 0.
    const auto contest = core::text::WholeNumberOf<long long>(program_.picchetto.PicchettoContestNumber).value_or(0);
    text(100, 330, "Concorso                       N° =" + Q(core::text::Str(contest)), "Courier New", 12, true, kBlack);
    text(100, 370, QString("Verticali in Gioco                = ") + (Lines.VerticalsInPlay == 1 ? "13" : "0"), "Courier New", 12, true, kBlack);
    text(100, 410, QString("Orizzontali in Gioco              = ") + (Lines.HorizontalsInPlay == 1 ? "13" : "0"), "Courier New", 12, true, kBlack);
    text(100, 450, QString("Diagonali in Gioco                = ") + (Lines.DiagonalsInPlay == 1 ? "2" : "0"), "Courier New", 12, true, kBlack);
    static const char* kinds[] = {"Cruciverba con Sviluppo Integrale = Gar. 13", "Cruciverba con Sviluppo Ridotto   = Gar. 12",
                                  "Cruciverba con Sviluppo Ridotto   = Gar. 11"};
    // Options 0, 1 and 2 print guarantee 13, 12 and 11. The clamp keeps the index inside the
    // table, so a 5 would print as 11.
    text(100, 570, kinds[std::clamp(GuaranteeOption, 0, 2)], "Courier New", 12, true, kBlack);
    text(1200, 350, QString::fromUtf8("€ ") + LabPrezzo->text(), "Courier New", 28, true, kRed);
    text(1200, 450, "Colonne =" + LabNumCol->text(), "Courier New", 20, true, kDarkBlue);
    text(650, 640, "( 13 x 13 )", "Courier New", 28, true, kRed);

    // Text that is not a number gives 0, which leaves out the share block just as a single share
    // does.
    const int shares = LabQuota2->text().trimmed().toInt();
    if (shares >= 2) {
        text(720, 1980, "1", "Courier New", 28, true, kBlack);
        text(150, 2010, "QUOTE = ", "Courier New", 28, true, kBlack);
        text(720, 2080, LabQuota2->text().trimmed(), "Courier New", 28, true, kBlack);
        // Six lines one unit apart make the thick bar of the fraction, with the 1 above it and the
        // number of shares below.
        for (int y = 2060; y <= 2065; ++y) p.DrawLine(540, y, 950, y);
        p.DrawRect(false, 100, 1960, 1270, 2360);
        text(140, 2190, "     " + LabCosto->text(), "Courier New", 36, true, kRed);
        text(150, 2210, Q(settings.CurrencyName) + " ", "Courier New", 26, true, kBlack);
    }

    // Set only now, so the grid and the frames after it get this width while the frames above keep
    // the earlier one.
    p.SetLineWidth(2);
    // Each position is worked out from the base and rounded once, so rounding errors do not add
    // up: at(100, 1) is 184 and at(100, 12) is 1110, where steps of a whole 84 would end at 1108.
    const auto at = [](int base, int i) { return static_cast<int>(std::lround(base + 84.2 * i)); };
    // Neighbouring cells share an edge: the first ends at 184, where the second begins. The yellow
    // diagonals come in a second pass so that no white cell drawn later covers their borders.
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c < 13; ++c) {
                const bool diagonal = r == c || r + c == 12;
                if (pass == 1 && !(diagonal && Lines.DiagonalsInPlay == 1)) continue;
                p.DrawRect(true, at(100, c), at(751, r), at(184, c), at(834, r), {}, pass == 0 ? kWhite : kYellow);
            }
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) {
            const bool yellow = Lines.DiagonalsInPlay == 1 && (r == c || r + c == 12);
            // The first index is the column across the page and the second the row down it, the
            // reverse of the [row][column] order used for the cells of a scheme.
            const int code = LineTable[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            // The background passed for the sign follows the fill of its cell, yellow on a
            // diagonal in play and white elsewhere.
            text(at(110, c), at(771, r), Q(core::Cruciverba::ProspectusSign(code)), "Arial", Lines.DiagonalsInPlay == 1 ? 13 : 14, true,
                 kBlack, yellow ? kYellow : kWhite);
        }
    // With shares the frame reaches down to 2360, level with the bottom of the share box; without
    // them it ends at 1935.
    p.DrawRect(false, 1300, 750, 2000, shares >= 2 ? 2360 : 1935);
    text(1450, 760, "Sistemi in Gioco", "Times New Roman", 12, true, kBlack);
    int y = 830;
    for (const auto& line : core::Cruciverba::ShapeLines(LineTable, Lines)) {
        text(1310, y, Q(line), "Times New Roman", 12, true, kBlack);
        // Lines are 50 units apart from 830, so the third one stands at 930.
        y += 50;
    }
    return p.Finish();
}

}  // namespace ui
