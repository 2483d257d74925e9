#pragma once
// What the specialised condition editors share: the progress frame of the immediate calculation
// and its stop button, the mouse and keys of their value grids handed
// over as cells, their rows of buttons, the missing-level question, the archive selection, and the
// closing protocol ("OK" and "Annulla" stop a run in progress; the window closes once it ended).
#include <QDialog>
#include <QSize>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>

#include "core/conditions/ValueCells.h"

class QAbstractScrollArea;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QTableWidget;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace core {
struct Program;
}

namespace ui {
class Grid;
class ProgressFrame;

// The mouse and the typed characters of a grid, as cells. A release off every cell comes with row
// and column -1; a move reaches `move` only over a cell, after the grid's pointer rule (which the
// window gives the grid: `Grid::setPointerRule`); Backspace arrives as '\b'. Presses and releases
// are the window's alone.
struct CellInput {
    // Every part defaults to none, so a window names only the parts it takes.
    std::function<void(int row, int col, Qt::MouseButton)> press{};
    std::function<void(int row, int col, Qt::MouseButton)> release{};
    std::function<void(int row, int col, Qt::MouseButtons)> move{};
    std::function<void(QChar)> key{};
    // A grid whose keys count on their release, by the key's code (VirtualKeyOf), in place of `key`:
    // the characters typed then do nothing of their own.
    std::function<void(int virtualKey)> released{};
    void installOn(Grid* grid, QObject* owner) const;
};

// A grid that shows all its cells without scrolling: its fixed size is the sum of its columns and rows.
void FitGridToCells(QTableWidget* grid);

// A six-column statistics table under the headings `heads` with the widths `widthTwips`, one row
// of `rowTwips` per value 0..values-1, the values in the first column.
void ShapeStatisticsGrid(Grid& grid, int values, int rowTwips, const std::array<const char*, 6>& heads, const std::array<int, 6>& widthTwips);
// The six-column statistics table of the filter columns and the AND/OR boxes ("V." .. "Cicl."),
// one row per value 0..values-1, every cell in view.
void ShapeFilterStatisticsGrid(Grid& grid, int values, int rowTwips);

// The frame "Pronostico:" of the column editors: the teams `MSFlSquadrea` and the forecast
// `MSFlPicchetto` side by side in `row`, where the editor adds its sign grid after them.
struct ForecastFrame {
    QGroupBox* frame;
    QHBoxLayout* row;
    Grid* teams;
    Grid* forecast;
};
ForecastFrame BuildForecastFrame(QWidget* parent, const char* name = nullptr);
// The teams and forecast grids' rows of `rowTwips`, the rows of matches 4..6 and 10 on tinted, and
// their columns; the texts are the caller's.
void ShapeTeamsAndForecast(Grid& teams, Grid& forecast, int matchCount, int rowTwips);
// The strip `name` beside a sign grid with the 42 sign buttons "1", "x", "2" of matches 1..14
// ("ComCF1".."ComCF42", those beyond the match count hidden) put into `buttons`; `clicked` gets
// the button's number. It stands over the sign grid, where the slider puts it.
QWidget* BuildSignStrip(QWidget* parent, const char* name, int matchCount, int widthTwips, const std::function<void(int)>& clicked,
                        std::array<QPushButton*, 43>& buttons);
// The slider `Slider1` of the strip, alike in every editor that has one, since they share its
// position (`FilterGridSlider`): 0 hides the strip; any other position shows it with its Left at
// that many twips within the contest frame that holds the strip and the filter columns, so a
// position stored by one editor or an earlier version lands where it did. The range runs to where
// the strip reaches the right of the narrower editor's filter columns at its least width.
inline constexpr int kStripTravelTwips = 10350;
QSlider* BuildStripSlider(QWidget* parent, QWidget* strip, const std::function<void()>& moved);
// The stored position at opening: the slider takes it (within its range) and the strip follows,
// also when the slider stood there already and sends no change.
void SetStripPosition(QSlider& slider, QWidget& strip, int stored);
// Where the strip stands for the slider's position: at that Left within its frame, level with the
// rows of `grid` (in the same frame), never past the right of `grid`.
void PlaceSignStrip(QWidget& strip, const QWidget& grid, int positionTwips);
// The statistics frame over the filter columns `grid`, in the frame that holds both and the sign
// strip: from `left` to `right` across, from that frame's top down to the grid's horizontal bar,
// which stays whole below it (lower only where the statistics need more height). The strip stands
// over the statistics, so that the strip the player placed stays whole and clickable.
void PlaceStatisticsUnderStrip(QWidget& statistics, const QAbstractScrollArea& grid, QWidget& strip, int left, int right);

// The hidden frame of the statistics on the current column: its number `LabCol` above the table
// `MSFLStatistiche`, stacked in `column`.
struct ColumnStatisticsFrame {
    QGroupBox* frame;
    QVBoxLayout* column;
    QLabel* label;
    Grid* grid;
};
ColumnStatisticsFrame BuildColumnStatisticsFrame(QWidget* parent, const QString& title, const char* name);

// A window's own controls, laid out by `layout` (no margins of its own) in a plain area added to
// `outer` with `alignment`, so that a panel can come and go beside or below them in an area of its
// own. Aligned to the top, the area keeps its natural height whatever the window's, and a panel
// below it finds its controls where they were.
QWidget* AddContentArea(QBoxLayout* outer, QLayout* layout, Qt::Alignment alignment = {});
// While `hold`, `content` keeps the size it has now: a panel shown beside or below it takes the room
// the window gains, and none of its controls moves. Released, it follows the window again.
void HoldSize(QWidget* content, bool hold);

// One button of an editor's row: the `Cancella` index, the caption and the tooltip (none: nullptr).
struct ButtonSpec {
    int index;
    const char* caption;
    const char* tip;
};
// Adds the buttons in the order given, named "Cancella<index>", into `buttons` by index.
void AddButtons(QWidget* parent, QBoxLayout* row, std::initializer_list<ButtonSpec> specs, std::span<QPushButton*> buttons);
void AddButtons(QWidget* parent, QBoxLayout* row, std::span<const ButtonSpec> specs, std::span<QPushButton*> buttons);
// The same in rows of `perRow` buttons, each closed by a stretch and added to `column`, the first
// row being `first` when given; returns the last row.
QHBoxLayout* AddButtonRows(QWidget* parent, QBoxLayout* column, std::span<const ButtonSpec> specs, std::size_t perRow, std::span<QPushButton*> buttons,
                           QHBoxLayout* first = nullptr);

// The commands that the sign and the AND/OR filter-column editors share, under the same index.
namespace FilterCommand {
inline constexpr ButtonSpec Delete{0, "Elimina", " Elimina la colonnina evidenziata "};
inline constexpr ButtonSpec Archive{2, "Archivio", " Statistiche sulle colonne vincenti "};
inline constexpr ButtonSpec Search{15, "Ricerca", "  Impostazione di ricerca "};
inline constexpr ButtonSpec System{3, "Sistema", "  Distribuzione ò previsioni sul sistema in corso  "};
inline constexpr ButtonSpec Import{6, "Importa", " Importa colonne "};
inline constexpr ButtonSpec Points{12, "Punteggio", "  Modifica Punteggio  "};
inline constexpr ButtonSpec DeleteRange{13, "Elimina da..a", "Elimina colonne dalla alla.."};
inline constexpr ButtonSpec Vrelcampionato{11, "Vrelcampionato", "Inserisci colonne filtro Vrelcampionato"};
inline constexpr ButtonSpec SuperVrel{17, "SuperVrel", "  Inserisci Colonne filtro SuperVrel  "};
inline constexpr ButtonSpec Cancel{4, "Annulla", nullptr};
inline constexpr ButtonSpec Ok{1, "OK", nullptr};
}  // namespace FilterCommand

// The keys of the value grids, by code: 8, 45, 67, 99 clear; 32, 43, 83, 115 accept; 82, 114 recovery.
// A grid that takes typed characters reads them as Backspace, "-", "C", "c"; blank, "+", "S", "s"; "R",
// "r"; one that takes released keys as Backspace, Insert, C, pad 3; Space, Execute, S, F4; R, F3.
enum class TypedKey { Other, Clear, Accept, Recovery };
TypedKey KeyOf(int code);
inline TypedKey KeyOf(QChar key) { return KeyOf(static_cast<int>(key.unicode())); }
// The cell action a key forces (Toggle when the key forces nothing).
core::conditions::CellAction ActionOf(TypedKey key);

// "Ann.Calcolo": stops the running calculation for good; hidden until the window shows it.
QPushButton* BuildStopButton(QWidget* parent, core::Program& program);

// The notice of a recovery without a level (`Avviso::YesNoWarningNoLevel`); the answer: `Avviso::Yes` or `Avviso::No`.
int AskMissingLevel(QWidget* owner);
// The same question for a filter column, naming it ("nella colonna N°" and its number).
int AskMissingLevelInColumn(QWidget* owner, int column);
// The notice (`Avviso::OkWarning`) of a filter column left empty before others: `column` names it, `noColumn`
// says it has none, as each window words it.
void AskFilterColumnGap(QWidget* owner, const QString& column, const QString& noColumn);
// The archive selection window `Ricerca`, or the test's replacement.
void ShowSearchSettings(core::Program& program, QWidget* owner, const std::function<void(QWidget*)>& replacement);

class ConditionDialog : public QDialog {
    Q_OBJECT
public:
    bool columnsDiscarded() const { return columnsDiscarded_; }

protected:
    ConditionDialog(core::Program& program, QWidget* parent);
    // "OK" (keep) and "Annulla": a run in progress is asked to stop and the loop to end.
    void finish(bool keep);
    // The window's closing rules; false refuses the close.
    virtual bool tryClose() = 0;
    // A close while a run is in progress is refused and turned into a stop request (true).
    bool refuseCloseDuringRun();
    // The window's help topic (F1) and its help picture `ImageHelp`, added to `where`.
    void addHelp(int topic, QBoxLayout* where);
    // The window never smaller than its contents nor than the least size in twips; grows to it.
    // Once the width is held, the least width is also the only one.
    void fitToContents(int leastWidthTwips, int leastHeightTwips);
    // From now on the window's width is the least one fitToContents sets: a drag wider or narrower is undone.
    void holdWidth() { widthHeld_ = true; }
    // The opening size: the least one, not the toolkit's default for a new window.
    void openAtLeastSize() { resize(minimumSize()); }
    // "Statistiche": a shown panel hides with its sort button and the window shrinks back to
    // `leastTwips` along the side the panel widened; a hidden one is filled by `fill`, shown with
    // the button, and the window grows to `shownTwips`. The window's own controls in `content`, when
    // given, keep their size and places meanwhile (HoldSize).
    // `heldWhileShown`: the shown size is also the window's least while the panel shows.
    void toggleStatisticsPanel(QWidget* panel, QWidget* sortButton, QSize leastTwips, QSize shownTwips, const std::function<void()>& fill,
                               QWidget* content = nullptr, bool heldWhileShown = false);
    // "Annulla": the columns an immediate expansion of this window made under the abandoned rule go.
    void discardColumns(bool expandedHere);
    // The end of a close that went through: the window ends as kept or abandoned; always true.
    bool endClose();
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    core::Program& program_;
    bool keepChanges_ = false;
    bool columnsDiscarded_ = false;

private:
    bool widthHeld_ = false;
};

// The filter-column editors (signs, AND/OR boxes, team points): the contest's teams and forecast
// beside the filter columns, the values the current filter column accepts under them, and the
// frame of the statistics on that filter column beside all. The frame shows one table at a time,
// the archive's (with its search button) or the spread over the system or the forecast; each of
// its two buttons shows its table, or hides the frame when its table is the one in view.
class FilterColumnEditor : public ConditionDialog {
    Q_OBJECT
public:
    Grid* teamsGrid() const { return MSFlSquadrea_; }
    Grid* forecastGrid() const { return MSFlPicchetto_; }
    Grid* statisticsGrid() const { return MSFLStatistiche_; }
    QGroupBox* statisticsFrame() const { return Frame1_; }
    QLabel* columnLabel() const { return LabCol_; }
    QCheckBox* activationBox() const { return CheckCol_; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    // The archive selection window `Ricerca` of the search button, replaceable by tests.
    std::function<void(QWidget*)> openSearchSettings;

protected:
    FilterColumnEditor(core::Program& program, QWidget* parent);
    // The contest frame `name`, its teams and forecast taken as this window's.
    ForecastFrame buildContestFrame(const char* name = nullptr);
    // The grid `MSFlCondizione` of the accepted values, added to `where`.
    void addValueGrid(QBoxLayout* where);
    // The hidden statistics frame `name`, taken as this window's.
    ColumnStatisticsFrame buildStatisticsFrame(const QString& title, const char* name);
    // "Archivio": away with the frame and `search` when the archive table is in view; otherwise
    // `search` shows, the archive table is written and the frame shows.
    void toggleArchiveStatistics(QWidget* search);
    // "Sistema": away with the frame when the count table is in view (false). Otherwise, with
    // neither immediate calculation nor the forecast display, the notice that the system is not
    // expanded (false); else the frame shows for the count table and the caller recalculates (true).
    bool toggleCountStatistics();
    // The table in view written again for the current filter column; nothing while hidden.
    void RefreshStatistics();
    // Always `heightTwips` high and never narrower than `leastWidthTwips`, or than the contents need in
    // the fonts in use; those may need more only once shown (fonts polished, the match count's rows in
    // place), so the window calls it on every new layout.
    void holdHeightAndLeastWidth(int heightTwips, int leastWidthTwips);
    virtual void ShowArchiveStatistics() = 0;
    // The spread over the system or, when forecasts are calculated, over the forecast.
    virtual void ShowCountStatistics() = 0;
    // The frame about to be shown by its buttons, while the window still has its size without it.
    virtual void statisticsFrameShowing() {}
    // The frame shown or hidden by its buttons; the window may follow its size.
    virtual void statisticsFrameToggled(bool /*shown*/) {}

    Grid* MSFlSquadrea_ = nullptr;
    Grid* MSFlPicchetto_ = nullptr;
    Grid* MSFlCondizione_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QLabel* LabCol_ = nullptr;
    Grid* MSFLStatistiche_ = nullptr;
    QCheckBox* CheckCol_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;

private:
    enum class StatisticsTable { Archive, Counts };
    StatisticsTable statisticsTable_ = StatisticsTable::Counts;
};

// "OK" (`keep`) and "Annulla" of such an editor: a run in progress stops and is not started again.
void PressCloseButton(core::Program& program, bool keep, bool& confirmed);
// A close asked while a calculation runs: the run stops, the close is refused (the user closes
// again) and the answer is true. With no run: false, and nothing changes.
bool StopRunningCalculation(core::Program& program);
// The close of an editor that edits the shared tables in place. Refused while a calculation runs
// (the run stops; the user closes again): false. Otherwise a confirmed close keeps the edits and
// marks the conditions modified when `keep` finds a change; every other close puts the copies back
// with `restore` and drops the columns that the window's own runs made.
bool CloseInPlaceEditor(core::Program& program, bool confirmed, bool columnsProduced, const std::function<bool()>& keep,
                        const std::function<void()>& restore, bool& columnsDiscarded);

}  // namespace ui
