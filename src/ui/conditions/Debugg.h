#pragma once
// "Debug:" (`Debugg`): a child window of the main window in which the user types one column, sign
// by sign, and sees every condition measured on it; it prints the results on the printer. It
// measures in its own evaluator registers (core::Debugg), never in those that runs share, on the
// sign delays, picchetto and sign order the program holds at the time.
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/conditions/Debugg.h"
#include "platform/printing/Printer.h"

class QPushButton;

namespace core {
struct Program;
}

namespace ui {
class Grid;

class Debugg : public QWidget {
    Q_OBJECT
public:
    explicit Debugg(core::Program& program, QWidget* parent = nullptr);

    Grid* MSFlPicchetto() const { return MSFlPicchetto_; }
    Grid* MSFLStatistiche() const { return MSFLStatistiche_; }
    QPushButton* Command1() const { return Command1_; }
    QPushButton* PulsStampa() const { return PulsStampa_; }
    const core::Debugg::Context& context() const { return context_; }

    // A character typed on the sign grid's current row.
    void typeCharacter(const QString& text);
    // A mouse button released over a row of the sign grid.
    void releaseButton(int row, Qt::MouseButton button);
    // `Debugg.PrintResults`: asks, then prints the sheet.
    void PrintResults();
    // The window is modeless: other windows may rebuild the sign delays, the picchetto or its sign
    // order while it stays open. When they did, the column on show is measured again on the tables
    // as they now stand; when the match count has changed, the window starts afresh at the new
    // count, as it opens, for a column of the old count measures nothing of the new one. Runs
    // whenever another window of the program has closed.
    void RefreshFromSharedTables();

    // The standard message box of the print question; tests answer it.
    platform::printing::MessageFn ShowMessage = platform::printing::ShowStandardMessage;
    // Sets up the printer before a print (tests send it to a PDF file).
    std::function<void(platform::printing::Printer&)> preparePrinter;
    std::vector<std::string> LastPrintedLines;

    // The size it is made to: the frame of the main window's child area takes it, not the grids' own wish.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The data and grids of an opening: the shared tables rebuilt, the grids laid out for the match
    // count, no sign entered and no result on show.
    void Load();
    // Starts afresh when the program has switched the match count since the window loaded.
    bool ReloadIfStale();
    void ShowSignAndMeasure(int row);
    void Measure(const std::array<core::Debugg::EntryCode, 14>& column);

    core::Program& program_;
    core::Debugg::Context context_;
    std::array<core::Debugg::EntryCode, 14> column_{};
    // The column whose results are on show and the shared tables they were measured on.
    std::array<core::Debugg::EntryCode, 14> measuredColumn_{};
    core::Debugg::SharedTables measuredWith_;
    bool measured_ = false;
    Grid* MSFlPicchetto_ = nullptr;
    Grid* MSFLStatistiche_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* PulsStampa_ = nullptr;
};

}  // namespace ui
