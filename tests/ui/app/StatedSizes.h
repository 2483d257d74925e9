#pragma once
// The sizes the windows are made to: for each window the walk opens by name, the figures in twips and
// the rule that holds them, at the opening, after a step, or while a panel shows. The walk checks them
// at the opening and after each of its steps.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QRadioButton>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "FrameRecord.h"
#include "core/conditions/ConditionKinds.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"

namespace test {

// A control whose caption may need more room in the font in use than the window's design gives it:
// the control, by its object name or its caption, and the room its design gives it across (twips);
// for a grid, the column whose header it is.
struct TextRoom {
    const char* control;
    int twips;
    int column = -1;
};

// Room a window keeps over its figure that is no caption's need, declared with the control that takes
// it: the fifth row of cells that 14 matches add where the design has four, or a frame that a figure
// stated as a floor gives no place of its own. Measured here so that it cannot grow unseen.
struct Kept {
    int px;
    const char* control;
    int atMatches = 0;  // only at this match count; 0: at every count
};

struct StatedSize {
    enum class Side { Width, Height };
    enum class Rule {
        Held,     // always this size, and the user cannot drag it to another
        AtLeast,  // never smaller, and a smaller size is set back (the window's least size)
        AtMost,   // never larger, and a larger size is set back (the window's greatest size)
        Becomes,  // this size at the moment `when` names
        Reaches,  // made at least this size while the state holds, which a drag may undo
    };
    const char* window;  // the walk's name of the window
    Side side;
    Rule rule;
    int twips;
    // When the figure holds: at the opening ("open"), after a step whose label starts so, or always ("").
    const char* when = "";
    // A further condition on the window's state (a panel shown, a box ticked); none: always.
    std::function<bool(const QWidget&)> state = {};
    // The only thing that may make the window larger than the figure: the controls, side by side
    // along this side, whose captions need more than the room the design gives them. None: the window
    // is held to the figure itself.
    std::vector<TextRoom> texts = {};
    std::vector<Kept> kept = {};
};

// A negative `px` is blank room the design leaves beside the named captions' controls, which their
// widening fills before the window takes any: it is taken off what the captions take, never below 0.
inline int KeptPx(const StatedSize& row, int matches, bool blank = false) {
    int px = 0;
    for (const Kept& k : row.kept)
        if ((k.atMatches == 0 || k.atMatches == matches) && (k.px < 0) == blank) px += blank ? -k.px : k.px;
    return px;
}

// What a control's caption needs across in its own font: the text, and the indicator of a radio or
// check box, the margins of a push button, the frame of a group box.
inline int CaptionNeed(const QWidget& c, int column = -1) {
    const QFontMetrics fm(c.font());
    const auto plain = [](QString t) { return t.remove('&').trimmed(); };
    // A grid's header: its longest word where the header wraps, else its whole text, and the cell's
    // margins; in a grid without a header, its column's widest text.
    if (auto* g = qobject_cast<const ui::Grid*>(&c); g && column >= 0 && column < g->columnCount()) {
        QString text = g->text(0, column).trimmed();
        for (int r = 1; g->fixedRows() == 0 && r < g->rowCount(); ++r)
            if (fm.horizontalAdvance(g->text(r, column).trimmed()) > fm.horizontalAdvance(text)) text = g->text(r, column).trimmed();
        int need = fm.horizontalAdvance(text);
        if (g->wordWrap()) {
            need = 0;
            for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) need = std::max(need, fm.horizontalAdvance(word));
        }
        return need + 10;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(&c)) {
        const int text = fm.horizontalAdvance(plain(b->text()));
        if (qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b)) {
            const bool radio = qobject_cast<const QRadioButton*>(b);
            const QStyle* s = b->style();
            return text + s->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b) +
                   s->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        }
        return text + 6;
    }
    if (auto* l = qobject_cast<const QLabel*>(&c)) return fm.horizontalAdvance(plain(l->text())) + 2 * l->margin();
    if (auto* g = qobject_cast<const QGroupBox*>(&c)) return fm.horizontalAdvance(plain(g->title())) + 8;
    return 0;
}

// The pixels the window takes for the named controls' captions over the room the design gives them,
// added up (they stand side by side): what each control is wider than its room, up to what its caption
// needs; -1 when one of them is not in the window, so that the row is mended.
inline int TextsOverRoom(const QWidget& w, const std::vector<TextRoom>& texts) {
    int over = 0;
    for (const TextRoom& t : texts) {
        int taken = -1;
        for (const QWidget* c : w.findChildren<QWidget*>()) {
            QString caption;
            if (auto* b = qobject_cast<const QAbstractButton*>(c)) caption = b->text();
            else if (auto* l = qobject_cast<const QLabel*>(c)) caption = l->text();
            else if (auto* g = qobject_cast<const QGroupBox*>(c)) caption = g->title();
            if (c->objectName() != t.control && caption.remove('&').trimmed() != t.control) continue;
            const int room = ui::Px(t.twips);
            const auto* g = qobject_cast<const ui::Grid*>(c);
            const int width = g && t.column >= 0 && t.column < g->columnCount() ? g->columnWidth(t.column) : c->width();
            taken = std::max(taken, std::clamp(width - room, 0, std::max(0, CaptionNeed(*c, t.column) - room)));
        }
        if (taken < 0) return -1;
        over += taken;
    }
    return over;
}

// Whether a row's moment `when` ("open", the start of a step's label, or "" for always) is `step`.
inline bool AtStep(const QString& when, const QString& step) {
    return when.isEmpty() || (step == "open" ? when == "open" : when != "open" && step.startsWith(when));
}

// A named child of the window is visible / ticked.
inline std::function<bool(const QWidget&)> Shown(const char* name, bool shown = true) {
    return [name, shown](const QWidget& w) {
        const QWidget* c = w.findChild<QWidget*>(name);
        return c && c->isVisibleTo(&w) == shown;
    };
}
inline std::function<bool(const QWidget&)> Ticked(const char* caption, bool ticked = true) {
    return [caption, ticked](const QWidget& w) {
        for (const QCheckBox* b : w.findChildren<QCheckBox*>())
            if (b->text() == caption) return b->isChecked() == ticked;
        return false;
    };
}

// A named list box shows one of `entries` (or, with `chosen` false, none of them).
inline std::function<bool(const QWidget&)> Chosen(const char* name, std::vector<QString> entries, bool chosen = true) {
    return [name, entries, chosen](const QWidget& w) {
        const QComboBox* c = w.findChild<QComboBox*>(name);
        return c && (std::find(entries.begin(), entries.end(), c->currentText()) != entries.end()) == chosen;
    };
}

// The headers of a value grid's archive statistics, each over its column's designed width.
inline std::vector<TextRoom> StatisticsHeaders() {
    std::vector<TextRoom> texts;
    const int widths[] = {800, 380, 700, 850, 650, 650, 450};
    for (int c = 0; c < 7; ++c) texts.push_back({"MSFlexGrid1", widths[c], c});
    return texts;
}

// The cells of the filter-column points row from 10 up, each 330 twips across.
inline std::vector<TextRoom> PointsRowCells() {
    std::vector<TextRoom> cells;
    for (int c = 10; c <= 26; ++c) cells.push_back({"MSFlCondizione", 330, c});
    return cells;
}

// A control the window's design lays over others: `upper` (a control or the frame that holds it, by
// object name) may stand over `lower` (the same) at the moment `when` names, in the state `state` names;
// in the window the walk names `window`, or in every window where that is empty. With `scrolls`, `upper`
// is a frame that moves `lower` inside it with bars of its own, so that `lower` may stand partly outside it.
struct Overlay {
    const char* window;
    const char* upper;
    const char* lower;
    const char* when = "";
    std::function<bool(const QWidget&)> state = {};
    bool scrolls = false;
};

inline const std::vector<Overlay>& Overlays() {
    static const std::vector<Overlay> rows = {
        // The statistics of the filter columns stand over the right of the filter columns.
        {"filter columns", "Frame1", "MSFleColFiltro"},
        {"AND/OR boxes", "Frame1", "MSFGrande"},
        // The sign strip stands over the filter columns where the user slides it, or where a stored
        // position puts it, and over the statistics there.
        {"filter columns", "Frame3", "MSFleColFiltro"},
        {"AND/OR boxes", "Frame5", "MSFGrande"},
        {"filter columns", "Frame3", "Frame1"},
        {"AND/OR boxes", "Frame5", "Frame1"},
        // The notice that the ranking belongs to other parameters, and the wait sign with its progress
        // while a ranking is made, stand in the ranking's stead, over it.
        {"", "ComAttesa2", "MSFToPicc"},
        {"", "ComAttesa", "MSFToPicc"},
        {"", "TopProgress", "MSFToPicc"},
        // The print previews move the page over their area with bars of their own; the box in the
        // corner between the bars stands over the page as the bars do.
        {"slip preview", "frm_PrinterPreview", "PCT", "", {}, true},
        {"report preview", "Frm_P2", "PCT", "", {}, true},
        {"slip preview", "shape_Rettangolo", "PCT"},
        {"report preview", "shape_Rettangolo", "PCT"},
        // The receipt layout's colour frame stands over the category list, the picture number and the
        // validation caption; the forecast frame's lower edge runs over the top of the total's box.
        {"receipt layout", "Frame1", "CombFoto"},
        {"receipt layout", "Frame1", "List3"},
        {"receipt layout", "Frame1", "LabConvalida"},
        {"receipt layout", "Frame12X", "LabCondCostoX"},
        // The share block, while it shows, hides the total cost under it.
        {"receipt layout", "Frame4X", "LabCondCostoX"},
        // The participants' cell editor opens on the cell it edits, over the grid, while it holds the focus.
        {"participants", "Text1", "MSFlNomiClienti"},
    };
    return rows;
}

inline const std::vector<StatedSize>& StatedSizes() {
    using S = StatedSize::Side;
    using R = StatedSize::Rule;
    // The statistics headers of "Formule escluse" and the total sums of "Futuro:", each with its
    // column's designed width.
    const auto headers = [](const char* grid, std::initializer_list<int> widths) {
        std::vector<TextRoom> texts;
        int c = 0;
        for (int width : widths) texts.push_back({grid, width, c++});
        return texts;
    };
    static const std::vector<TextRoom> excludedHeaders = headers("MSFlexGrid1", {800, 450, 700, 750, 850, 650, 650, 450});
    // The statistics frame of "Formule escluse" hugs its grid, which leaves room of the design's frame
    // for the headers to fill first.
    static const std::vector<Kept> excludedBlank = {{-5, "Frame1", 13}, {-5, "Frame1", 14}, {-8, "Frame1", 3}};
    static const std::vector<TextRoom> sumsHeaders = headers("MSFLStatistiche", {420, 500, 840, 600, 600, 550});
    static const std::vector<StatedSize> rows = {
        // "Formule escluse:": at least 7455 x 9375 whether the statistics show or not; showing them
        // widens it to 13170, hiding them takes it back to 7455. The headers of the statistics that need
        // more than their columns' designed widths widen it by as much.
        {"excluded formulas", S::Height, R::AtLeast, 9375},
        {"excluded formulas", S::Width, R::AtLeast, 7455},
        {"excluded formulas", S::Width, R::Becomes, 13170, "QPushButton 'Statistiche'", Shown("Frame1"), excludedHeaders, excludedBlank},
        {"excluded formulas", S::Width, R::Becomes, 7455, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // On a system with columns it opens with the statistics, as their button shows them.
        {"excluded formulas", S::Width, R::Becomes, 13170, "open", Shown("Frame1"), excludedHeaders, excludedBlank},
        {"excluded formulas", S::Width, R::Becomes, 7455, "open", Shown("Frame1", false)},
        // "Futuro:": 11370 to 15440 wide, 8475 high at least; the total sums take it to 15440 and back to 11370.
        // The headers of the sums that need more than their columns' designed widths widen it by as much.
        {"futuro", S::Width, R::AtLeast, 11370},
        {"futuro", S::Width, R::AtMost, 15440, "", Shown("Frame5", false)},
        {"futuro", S::Height, R::AtLeast, 8475},
        {"futuro", S::Width, R::AtMost, 15440, "", Shown("Frame5"), sumsHeaders},
        {"futuro", S::Width, R::Becomes, 15440, "", Shown("Frame5"), sumsHeaders},
        {"futuro", S::Width, R::Becomes, 11370, "QPushButton 'Statistiche Somma", Shown("Frame5", false)},
        // The delay window: the statistics frame starts hidden, the window 7750 wide; at least 7900 high.
        {"delays", S::Width, R::Becomes, 7750, "open"},
        {"delays", S::Width, R::AtLeast, 7750},
        {"delays", S::Height, R::AtLeast, 7900},
        // "Inserisci Squadre + Picchetto": 10875 wide whatever is chosen, 8265 high as it opens.
        {"picchetto entry", S::Width, R::Held, 10875},
        {"picchetto entry", S::Height, R::Becomes, 8265, "open"},
        // "Formula Pronostico": 8655 by 7800.
        {"formula to play", S::Width, R::Becomes, 8655, "open"},
        {"formula to play", S::Height, R::Becomes, 7800, "open"},
        // "Download da Internet": 10250 high with the picchetti, 4370 without.
        {"download", S::Height, R::Becomes, 10250, "", Ticked("Schedina più Picchetto")},
        {"download", S::Height, R::Becomes, 4370, "", Ticked("Schedina più Picchetto", false)},
        // "Gestione sistemi": "Rielabora Sistema:" widens it to 8550.
        {"systems", S::Width, R::Becomes, 8550, "QCheckBox 'Rielabora Sistema:'", Ticked("Rielabora Sistema:")},
        // "Ordinamento Picchetto:": the ordering of the teams widens it to 14580 at least. The ranking's
        // columns take the frame's designed room, and its scroll bar stands beside them.
        {"Ordinamento Picchetto:", S::Width, R::Becomes, 14580, "QPushButton 'Ordina'", {}, {}, {{16, "MSFlOrdina, the ranking's scroll bar"}}},
        // "Archivio:": held at 11340 wide, at least 7875 high.
        {"archive editor", S::Width, R::Held, 11340},
        {"archive editor", S::Height, R::AtLeast, 7875},
        // "Consecutivita Differenziata:": always 13320 wide, at least 5010 high; the statistics raise it
        // to 8895 and take it back to 5010.
        {"differentiated runs", S::Width, R::Held, 13320},
        {"differentiated runs", S::Height, R::AtLeast, 5010},
        {"differentiated runs", S::Height, R::Becomes, 8895, "QPushButton 'Statistiche'", Shown("Frame1")},
        {"differentiated runs", S::Height, R::Becomes, 5010, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // "Somma 91": 11445 wide, at least 6525 high; the statistics raise it to 9840 and take it back to 6525.
        {"sum 91", S::Width, R::Held, 11445},
        // At 14 matches each kind's grid has a fifth row of cells, for sums 92 to 105, that the design's
        // four rows do not hold.
        {"sum 91", S::Height, R::AtLeast, 6525, "", {}, {}, {{22, "the grids' fifth row of cells", 14}}},
        {"sum 91", S::Height, R::Becomes, 9840, "QPushButton 'Statistiche'", Shown("Frame1"), {}, {{22, "the grids' fifth row of cells", 14}}},
        {"sum 91", S::Height, R::Becomes, 6525, "QPushButton 'Statistiche'", Shown("Frame1", false), {}, {{22, "the grids' fifth row of cells", 14}}},
        {"sum 91", S::Height, R::Becomes, 9840, "open", Shown("Frame1"), {}, {{22, "the grids' fifth row of cells", 14}}},
        {"sum 91", S::Height, R::Becomes, 6525, "open", Shown("Frame1", false), {}, {{22, "the grids' fifth row of cells", 14}}},
        // "Colonne filtro:": always 9645 high.
        {"filter columns", S::Height, R::Held, 9645},
        // "Matrici:": 13455 wide; 5205 high with the statistics hidden, at least that.
        {"matrices", S::Width, R::Held, 13455},
        {"matrices", S::Height, R::AtLeast, 5205, "", Shown("Frame1", false)},
        {"matrices", S::Height, R::Becomes, 5205, "open", Shown("Frame1", false)},
        // The fifteen rows of the statistics' values are taller than their 250 twips in the font in use,
        // and their table has no scroll bar: the window rises by what it lacks.
        {"matrices", S::Height, R::Becomes, 9165, "QPushButton 'Statistiche'", Shown("Frame1"), {}, {{20, "MSFlexGrid2's rows in the font in use"}}},
        {"matrices", S::Height, R::AtLeast, 9165, "", Shown("Frame1"), {}, {{20, "MSFlexGrid2's rows in the font in use"}}},
        {"matrices", S::Height, R::Becomes, 5205, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // "Formule Personali:": 13455 wide, at least 5205 high; the statistics raise it to 9165 and take it back to 5205.
        {"formulas", S::Width, R::Held, 13455},
        {"formulas", S::Height, R::AtLeast, 5205},
        // At 14 matches the statistics' values rows lack room in the font in use: the window rises by it.
        {"formulas", S::Height, R::Becomes, 9165, "QPushButton 'Statistiche'", Shown("Frame1"), {}, {{13, "MSFlexGrid2's rows in the font in use", 14}}},
        {"formulas", S::Height, R::Becomes, 5205, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // On a system with columns it opens with the statistics, as their button shows them.
        {"formulas", S::Height, R::Becomes, 9165, "open", Shown("Frame1"), {}, {{13, "MSFlexGrid2's rows in the font in use", 14}}},
        {"formulas", S::Height, R::Becomes, 5205, "open", Shown("Frame1", false)},
        // "Condizione Futuro:": always 9960 high, at least 14865 wide.
        {"futuro due", S::Height, R::Held, 9960},
        {"futuro due", S::Width, R::AtLeast, 14865},
        // Condition performance: always 9735 wide, at least 7110 high.
        {"condition performance", S::Width, R::Held, 9735},
        {"condition performance", S::Height, R::AtLeast, 7110},
        // "Distribuzione vincite": always 14460 wide, at least 5805 high.
        {"win distribution", S::Width, R::Held, 14460},
        {"win distribution", S::Height, R::AtLeast, 5805},
        // "Confronta sistema Archivio:": 13140 wide, at least 8500 high.
        {"archive comparison", S::Width, R::Held, 13140},
        {"archive comparison", S::Height, R::AtLeast, 8500},
        // "Top 5+5": at least 12915 x 9720.
        {"top 5+5", S::Width, R::AtLeast, 12915},
        {"top 5+5", S::Height, R::AtLeast, 9720},
        // "Confronta Colonne" takes the size of its operator, whichever list chose it: its own 14595 x
        // 9600 (it opens on it), "Sostituzione di Segni" 14595 x 8500, every other one 11085 x 8500.
        {"column comparison", S::Width, R::Becomes, 14595, "", Chosen("ComboS1_3", {"Confronta Colonne", "Sostituzione di Segni"})},
        {"column comparison", S::Height, R::Becomes, 9600, "", Chosen("ComboS1_3", {"Confronta Colonne"})},
        {"column comparison", S::Width, R::Becomes, 11085, "", Chosen("ComboS1_3", {"Confronta Colonne", "Sostituzione di Segni"}, false)},
        {"column comparison", S::Height, R::Becomes, 8500, "", Chosen("ComboS1_3", {"Confronta Colonne", "Sostituzione di Segni"}, false)},
        // The sign-replacement panel's fifteen rows of boxes keep this platform's box height, which the
        // 8500 twips do not hold.
        {"column comparison", S::Height, R::Becomes, 8500, "", Chosen("ComboS1_3", {"Sostituzione di Segni"}), {}, {{38, "Frame7"}}},
        // The delay window: its statistics make it 12700 wide, hiding them 7750 again. The headers of the
        // statistics that need more than their columns' designed widths widen it by as much.
        // The design's statistics frame leaves blank room beside the columns, which their headers fill first.
        {"delays", S::Width, R::Becomes, 12700, "QPushButton 'Statistiche'", Shown("Frame1"), StatisticsHeaders(),
         {{-12, "the blank room of the statistics frame beside its columns"}}},
        {"delays", S::Width, R::Becomes, 7750, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // The forecast window opens 8580 x 8000; its music panel makes it 8800 high, closing it 8000 again.
        {"forecast", S::Width, R::Becomes, 8580, "open"},
        {"forecast", S::Height, R::Becomes, 8000, "open"},
        {"forecast", S::Height, R::Becomes, 8800, "QPushButton 'Musica'", Shown("Frame3")},
        {"forecast", S::Height, R::Becomes, 8000, "QPushButton 'Musica'", Shown("Frame3", false)},
        // The slip print dialog: 10245 x 7620 as it opens on the foreign slips.
        {"slip printing, foreign slips", S::Width, R::Becomes, 10245, "open", Shown("Frame1")},
        {"slip printing, foreign slips", S::Height, R::Becomes, 7620, "open", Shown("Frame1")},
        // "Gestione sistemi": narrow at start, 4890; back to 4890 when the re-work options go; 4875 on a
        // row without columns. The description column (1200) takes first the 255 the narrow window
        // leaves blank at the list's right beside its scroll bar; a description, or a name (1500), that
        // needs more widens the window by as much.
        {"systems", S::Width, R::Becomes, 4890, "open", {}, {{"MSFGestioneS", 1200 + 255, 0}, {"MSFGestioneS", 1500, 1}}},
        {"systems, row without columns", S::Width, R::Becomes, 4875, "open", {}, {{"MSFGestioneS", 1200 + 255, 0}}},
        {"systems", S::Width, R::Becomes, 4890, "QCheckBox 'Rielabora Sistema:'", Ticked("Rielabora Sistema:", false), {{"MSFGestioneS", 1200 + 255, 0}, {"MSFGestioneS", 1500, 1}}},
        // The levels window: always 15450 wide, at least 7935 high.
        {"levelling", S::Width, R::Held, 15450},
        {"levelling", S::Height, R::AtLeast, 7935},
        // "Debug:": always 3300 wide, at least 8055 high.
        {"debug", S::Width, R::Held, 3300},
        {"debug", S::Height, R::AtLeast, 8055},
        {"debug in the main window", S::Width, R::Held, 3300},
        {"debug in the main window", S::Height, R::AtLeast, 8055},
        // The points of the filter columns: 10170 wide with the statistics closed, 14490 with them open.
        // The scores of two digits need more than their 330-twip cells of the points row, and the
        // headers of the statistics more than their columns.
        // The points grid leaves blank room beside its cells, which the scores fill first.
        {"points of filter columns", S::Width, R::Becomes, 10170, "", Shown("Panel", false), PointsRowCells(),
         {{-16, "the blank room of the points grid", 13}, {-14, "the blank room of the points grid", 14}}},
        {"points of filter columns", S::Width, R::Becomes, 14490, "", Shown("Panel"), [] {
             std::vector<TextRoom> texts = PointsRowCells();
             const int widths[] = {450, 800, 700, 700, 650, 550};
             for (int c = 0; c < 6; ++c) texts.push_back({"MSFLStatistiche", widths[c], c});
             return texts;
         }(), {{-17, "the blank room of the points grid and the statistics", 13}, {-15, "the blank room of the points grid and the statistics", 14}}},
        // "SDT": always 13830 wide, at least 7470 high; the statistics raise it to 9750 and take it back to 7470.
        {"SDT", S::Width, R::Held, 13830},
        {"SDT", S::Height, R::AtLeast, 7470, "", Shown("Frame1", false)},
        {"SDT", S::Height, R::AtLeast, 9750, "", Shown("Frame1")},
        {"SDT", S::Height, R::Becomes, 9750, "QPushButton 'Statistiche'", Shown("Frame1")},
        {"SDT", S::Height, R::Becomes, 7470, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // The pairs window: at least 12600 x 10830.
        {"pairs", S::Width, R::AtLeast, 12600},
        {"pairs", S::Height, R::AtLeast, 10830},
        // "Colonne filtro:": a width below 11850 is set back (to 12400).
        {"filter columns", S::Width, R::AtLeast, 11850},
        {"filter columns", S::Width, R::Becomes, 12400, "open"},
        // The picchetto forecasts: at least 8865 wide, always 7470 high.
        {"forecast statistics", S::Width, R::AtLeast, 8865},
        {"forecast statistics", S::Height, R::Held, 7470},
        // The picchetto value grids: their least sizes, and the width with the statistics shown.
        {"Somma Picchetto:", S::Width, R::AtLeast, 9780},
        {"Somma Picchetto:", S::Width, R::Becomes, 9780, "open"},
        {"Somma Picchetto:", S::Height, R::Becomes, 8670, "open"},
        {"Somma Picchetto:", S::Height, R::AtLeast, 8670},
        // Their statistics make them as wide as stated, more only by what the statistics headers need;
        // hiding the statistics takes them back to their closed widths.
        {"Somma Picchetto:", S::Width, R::Becomes, 14655, "QPushButton 'Statistiche'", Shown("Frame1"), StatisticsHeaders(),
         {{-7, "the blank room of the statistics frame beside its columns"}}},
        {"Somma Picchetto:", S::Width, R::Becomes, 9780, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        {"Ordinamento Picchetto:", S::Width, R::AtLeast, 9810},
        {"Ordinamento Picchetto:", S::Width, R::Becomes, 9810, "open"},
        {"Ordinamento Picchetto:", S::Height, R::AtLeast, 10305},
        {"Ordinamento Picchetto:", S::Width, R::Becomes, 14580, "QPushButton 'Statistiche'", Shown("Frame1"), StatisticsHeaders()},
        {"Ordinamento Picchetto:", S::Width, R::Becomes, 9810, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        {"Distanza sul Picchetto:", S::Width, R::AtLeast, 12630},
        {"Distanza sul Picchetto:", S::Width, R::Becomes, 12630, "open"},
        {"Distanza sul Picchetto:", S::Height, R::AtLeast, 9300},
        // Its statistics keep it at least 12630 wide and give them no room of their own: the frame beside
        // the value grid and the debug panel is kept over the figure, and hiding it takes the window back.
        {"Distanza sul Picchetto:", S::Width, R::Becomes, 12630, "QPushButton 'Statistiche'", Shown("Frame1"), StatisticsHeaders(),
         {{318, "Frame1, the statistics beside the value grid and the debug panel"}}},
        {"Distanza sul Picchetto:", S::Width, R::Becomes, 12630, "QPushButton 'Statistiche'", Shown("Frame1", false)},
        // "Nati stanchi": always 9525 wide, at least 6930 high.
        // The headers of its grid that need more than their columns' designed widths widen it by as much.
        {"nati stanchi on the count in play", S::Width, R::Held, 9525, "", {},
         {{"MSFLStatistiche", 1800, 1}, {"MSFLStatistiche", 950, 2}, {"MSFLStatistiche", 1150, 3}, {"MSFLStatistiche", 800, 4},
          {"MSFLStatistiche", 900, 5}, {"MSFLStatistiche", 800, 6}, {"MSFLStatistiche", 800, 7}, {"MSFLStatistiche", 800, 8}},
         {{-3, "the blank room of the grid beside its columns"}}},
        {"nati stanchi on the count in play", S::Height, R::AtLeast, 6930},
        // The archive profiles: at least 12825 x 7605.
        {"archive profiles", S::Width, R::AtLeast, 12825},
        {"archive profiles", S::Height, R::AtLeast, 7605},
        // The split system: at least 12000 x 9840.
        {"split system", S::Width, R::AtLeast, 12000},
        {"split system", S::Height, R::AtLeast, 9840},
        // The AND/OR boxes: always 9300 high, at least 12105 wide.
        {"AND/OR boxes", S::Height, R::Held, 9300},
        {"AND/OR boxes", S::Width, R::AtLeast, 12105},
        // The receipt layout: a fixed window of 11010 x 7905.
        {"receipt layout", S::Width, R::Held, 11010},
        {"receipt layout", S::Height, R::Held, 7905},
        // The progress of the merged rows: a fixed window of 3690 x 1665.
        {"slip printing options", S::Width, R::Held, 3690},
        {"slip printing options", S::Height, R::Held, 1665},
        // The About box: a fixed dialog of 5505 x 3225.
        {"about", S::Width, R::Held, 5505},
        {"about", S::Height, R::Held, 3225},
    };
    // The generic condition editors, by their form: the width always, the least height with the statistics
    // hidden (the height they take when the panel closes), the least height with them shown (the height
    // they take when the panel opens).
    static const std::vector<StatedSize> all = [] {
        std::vector<StatedSize> out = rows;
        struct Form { core::ConditionForm form; int width, hidden, shown; };
        static constexpr Form kForms[] = {
            {core::ConditionForm::Condizione, 13275, 5280, 9360},    {core::ConditionForm::CondizioneUno, 13410, 5205, 9060},
            {core::ConditionForm::CondizioneDue, 13440, 5000, 8910}, {core::ConditionForm::CondizioneDoppio, 13635, 5500, 9420},
            {core::ConditionForm::CondiziVortice, 13635, 5480, 9360},
        };
        for (const auto& kind : core::conditions::GenericKinds())
            for (const Form& f : kForms) {
                if (f.form != kind.form) continue;
                const char* name = &kind == core::conditions::GenericKindFor(2) ? "generic editor" : kind.caption;
                out.push_back({name, S::Width, R::Held, f.width});
                out.push_back({name, S::Height, R::AtLeast, f.hidden, "", Shown("Frame3", false)});
                out.push_back({name, S::Height, R::Becomes, f.hidden, "QPushButton 'Statistiche'", Shown("Frame3", false)});
                out.push_back({name, S::Height, R::AtLeast, f.shown, "", Shown("Frame3")});
                out.push_back({name, S::Height, R::Becomes, f.shown, "QPushButton 'Statistiche'", Shown("Frame3")});
            }
        return out;
    }();
    return all;
}

// A window the walk opens whose design states no size of its own, and why. The walk fails a window that
// has neither a stated size nor such an entry, so that a new window is measured or says why it is not.
struct NoStatedSize {
    const char* window;
    const char* why;
    std::optional<StatedSize::Side> side = {};  // the one side it has no size for; none: both
    bool userSized = false;  // the user sizes it, so that no blank room in it is the program's
};

inline const std::vector<NoStatedSize>& NoStatedSizes() {
    static const std::vector<NoStatedSize> rows = [] {
        std::vector<NoStatedSize> out;
        const auto add = [&](const char* why, std::initializer_list<const char*> windows, std::optional<StatedSize::Side> side = {},
                             bool userSized = false) {
            for (const char* w : windows) out.push_back({w, why, side, userSized});
        };
        add("its design states no size: it takes the room its controls need",
            {"immediate reduced", "open split system", "open crossword", "personal reduced", "crossword", "crossword, grid filled",
             "schede list", "futuro tre", "futuro sections", "futuro sections three", "futuro import", "links", "points links",
             "result check", "columns to text", "columns from text", "convert system", "win graph", "top 5 picchetti",
             "equal filter columns", "picchetto sum", "forecast filter", "championship picchetto", "columns on screen",
             "archive choice", "contest selection", "personal archives", "archive backup", "counter slips", "participants",
             "prize pool", "report printing", "developer", "import system", "end of open", "matrix files", "system chooser",
             "program update", "program update, no answer", "forecast frequencies", "shares", "system on screen",
             "teams and picchetto", "printer choice", "page choice"});
        add("its design states no size: the slip's boxes and their scroll area take the room they need",
            {"slip calibration", "slip calibration across", "slip calibration T", "slip calibration 18"});
        add("a dialog of the filter-column editors whose design states no size: it takes the room its controls need",
            {"formula generator", "formula generator for boxes", "random import", "random import for boxes", "winning columns import",
             "winning columns import for boxes", "system import", "system import for boxes", "points change", "points change for boxes",
             "range delete", "range delete for boxes", "sign replace", "sign replace for boxes"});
        add("its size is left to the program: the name box and its two buttons", {"save as"});
        add("its size is left to the program, so long as the list shows all its cells at once", {"conditions in play"});
        add("only the foreign slips give the dialog a size (\"slip printing, foreign slips\"); on the domestic slips it takes "
            "the room its controls need",
            {"slip printing"});
        add("a preview that the user sizes: the page area and its bars follow the window, whose design fixes no size",
            {"slip preview", "report preview", "page preview"}, {}, true);
        // The windows whose design sizes one side alone.
        add("its design states the widths alone: the list, the options and the buttons take the height they need",
            {"systems", "systems, row without columns"}, StatedSize::Side::Height);
        add("its design states the heights alone: the frames and the buttons take the width they need", {"download"},
            StatedSize::Side::Width);
        add("its design states the widths alone: the grids and the buttons take the height they need",
            {"points of filter columns"}, StatedSize::Side::Height);
        return out;
    }();
    return rows;
}

// What keeps the walk's window `window` from being measured against a stated size, side by side: empty
// when each side has a stated size or an entry that says why it has none.
inline QString SizeUnaccounted(std::string_view window) {
    QStringList out;
    for (const auto side : {StatedSize::Side::Width, StatedSize::Side::Height}) {
        const bool stated = std::any_of(StatedSizes().begin(), StatedSizes().end(), [&](const StatedSize& r) { return window == r.window && r.side == side; });
        const bool none = std::any_of(NoStatedSizes().begin(), NoStatedSizes().end(),
                                      [&](const NoStatedSize& r) { return window == r.window && (!r.side || *r.side == side); });
        const char* what = side == StatedSize::Side::Width ? "width" : "height";
        if (stated && none) out << QString("a stated %1, and an entry that says it has none").arg(what);
        if (!stated && !none) out << QString("no stated %1, and no entry that says why it has none").arg(what);
    }
    return out.join("; ");
}

// Blank room a window with no stated size keeps beyond what its controls need, on one side, and why:
// measured here so that it cannot grow unseen.
struct KeptBlank {
    const char* window;
    StatedSize::Side side;
    int px;
    const char* why;
    int atMatches = 0;  // only at this match count; 0: at every count
    std::function<bool(const QWidget&)> state = {};  // only in this state; none: always
};

inline const std::vector<KeptBlank>& KeptBlanks() {
    using S = StatedSize::Side;
    static const std::vector<KeptBlank> rows = {
        // Room a notice or a progress keeps while hidden, so that the window keeps its size when it shows.
        {"columns from text", S::Height, 28, "the \"Attendi:\" button of an import, below the frames"},
        {"report printing", S::Height, 55, "the sheet count of a build and the progress of a merge, which take turns below the buttons"},
        // The width the picchetti frame takes stays when the frame goes: only the height follows it.
        {"download", S::Width, 220, "the width of the picchetti frame, hidden", 0, Ticked("Schedina più Picchetto", false)},
        // Lists and grids the window gives more room than a list's default, so that a screenful of their
        // rows and columns shows at once.
        {"columns on screen", S::Width, 622, "the grid of the system's columns"},
        {"columns on screen", S::Height, 278, "the grid of the system's columns"},
        // A run shows its progress in the side column, which takes its room from the forecast frame: the
        // window keeps the width that lets it so, and never widens while a run shows.
        {"crossword", S::Width, 160, "the room a run's progress takes in the side column"},
        {"crossword, grid filled", S::Width, 160, "the room a run's progress takes in the side column"},
        {"conditions in play", S::Width, 42, "the two columns of the list of the kinds, every cell of it at once"},
        {"open crossword", S::Width, 109, "the list of the schemes, the scheme and the picchetto"},
        {"open crossword", S::Height, 176, "the list of the schemes, the scheme and the picchetto"},
        {"open split system", S::Width, 60, "the list of the split systems"},
        {"open split system", S::Height, 49, "the list of the split systems"},
        {"participants", S::Width, 222, "the register of the participants and the participants of a system"},
        {"participants", S::Height, 80, "the register of the participants and the participants of a system"},
        {"personal reduced", S::Height, 103, "the list of the personal reduced systems"},
    };
    return rows;
}

// The blank room a side of `w` leaves beyond what its controls need: the larger of what its layout
// spreads over the controls past the room they ask for, and the room between the farthest control and
// the edge past the margin the nearest control keeps on the opposite side.
struct Blank {
    int px = 0;
    QString how;
};
inline Blank BlankBeyondControls(QWidget& w, StatedSize::Side side) {
    const bool wide = side == StatedSize::Side::Width;
    const int is = wide ? w.width() : w.height();
    Blank out;
    if (QLayout* l = w.layout()) {
        const QSize hint = l->totalSizeHint().expandedTo(l->totalMinimumSize());
        int need = wide ? hint.width() : hint.height();
        if (!wide && l->hasHeightForWidth()) need = std::max(l->totalHeightForWidth(w.width()), l->totalMinimumSize().height());
        if (is - need > out.px) out = {is - need, QString("its controls ask for %1").arg(need)};
    }
    // The controls a user sees, not the bare frames that hold them nor the bars that run along the whole window.
    int nearest = is, farthest = 0;
    for (QWidget* c : VisibleControls(w)) {
        if (!std::string_view(c->metaObject()->className()).compare("QWidget") || qobject_cast<QStackedWidget*>(c) ||
            qobject_cast<QMenuBar*>(c) || qobject_cast<QToolBar*>(c) || qobject_cast<QStatusBar*>(c))
            continue;
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        nearest = std::min(nearest, wide ? r.left() : r.top());
        farthest = std::max(farthest, wide ? r.right() + 1 : r.bottom() + 1);
    }
    if (farthest > 0 && (is - farthest) - nearest > out.px)
        out = {(is - farthest) - nearest, QString("%1 px blank past the farthest control, %2 before the nearest").arg(is - farthest).arg(nearest)};
    return out;
}

// A frame border or a rounding of twips either way leaves a few pixels of blank room that no one sees
// as room to spare; a control left out of a row leaves at least a layout's spacing and its own width.
constexpr int kBlankSlack = 4;

// The sides of the walk's window `window` that take the room their controls need and that leave more
// blank room than that, past the room the window's entries declare.
inline QStringList BlankOverControls(std::string_view window, QWidget& w, int matches, const std::vector<NoStatedSize>& none = NoStatedSizes(),
                                     const std::vector<KeptBlank>& blanks = KeptBlanks()) {
    QStringList out;
    for (const auto side : {StatedSize::Side::Width, StatedSize::Side::Height}) {
        const bool held = std::any_of(none.begin(), none.end(), [&](const NoStatedSize& r) {
            return window == r.window && (!r.side || *r.side == side) && !r.userSized;
        });
        if (!held) continue;
        int kept = 0;
        for (const KeptBlank& k : blanks)
            if (window == k.window && k.side == side && (k.atMatches == 0 || k.atMatches == matches) && (!k.state || k.state(w))) kept += k.px;
        const Blank blank = BlankBeyondControls(w, side);
        if (blank.px > kept + kBlankSlack)
            out << QString("%1 %2 leaves %3 px of blank room beyond its controls (%4)%5")
                       .arg(side == StatedSize::Side::Width ? "width" : "height")
                       .arg(side == StatedSize::Side::Width ? w.width() : w.height())
                       .arg(blank.px)
                       .arg(blank.how)
                       .arg(kept ? QString(", %1 kept").arg(kept) : QString());
    }
    return out;
}

}  // namespace test
