#pragma once
// The column viewer "Sistema Accoppato:": the system as pools slips hold it, blocks of ten merged
// rows side by side, each row written downwards match by match. It shows the stored merged rows,
// or merges the columns first (and stores the rows) when none are recorded.
#include <QDialog>
#include <array>
#include <atomic>
#include <vector>

#include "core/app/PerTutti.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class ColonneAVideo : public QDialog {
    Q_OBJECT
public:
    explicit ColonneAVideo(core::Program& program, QWidget* parent = nullptr);

    void ClickEsci(int index);
    void MergeColumnsIntoRows();
    void FillColumnGrid();

    Grid* MSFleColFiltro = nullptr;
    std::array<QPushButton*, 3> Esci{};  // 1 start, 2 "Chiudi" / "Sospendi"
    QProgressBar* ProgrBar = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    int ProcessingState = 0;  // 0 idle, 1 merging, 3 suspension asked for
    bool Shown = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Process();
    void ShowProgress(bool visible);
    // The text of a cell of the grid: the block's header or lines of the shown rows.
    QString CellText(int row, int col) const;

    core::Program& program_;
    std::vector<core::PerTutti::StoreRow> rows_;
    std::size_t shownRows_ = 0;  // the first rows of rows_ the grid shows
    std::atomic<bool> suspend_{false};
};

}  // namespace ui
