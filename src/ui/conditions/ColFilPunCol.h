#pragma once
// "Colonne Filtro punti squadra:": the teams and forecast of the contest beside up to 15 filter
// columns of team marks; for the current filter column, its accepted team-points scores and level;
// on the right, how the scores of that filter column spread over the archive, the system or the
// forecast.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/conditions/ColFilPunCol.h"
#include "ui/conditions/EditorParts.h"

class QComboBox;

namespace ui {

class ColFilPunCol : public FilterColumnEditor {
    Q_OBJECT
public:
    explicit ColFilPunCol(core::Program& program, QWidget* parent = nullptr);
    ~ColFilPunCol() override;

    Grid* filterGrid() const { return MSFleColFiltro_; }
    Grid* valueGrid() const { return MSFlCondizione_; }
    QComboBox* levelBox() const { return CombRec_; }
    // `Cancella`: 0 delete, 1 OK, 2 archive statistics, 3 Annulla, 4 system statistics, 6 selection.
    QPushButton* button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    const core::ColFilPunCol::Session& session() const { return *session_; }
    int currentColumn() const;

    // The filter-column grid: a click (released with `button`) on a match row, a key, a selection.
    void clickFilterCell(int row, int col, Qt::MouseButton button);
    void typeFilterKey(QChar key);
    void selectColumns(int first, int last);
    // The value cells of the current filter column: a click, a drag, a key.
    void clickValue(int score, Qt::MouseButton button);
    void dragValue(int score, Qt::MouseButtons buttons);
    void typeValueKey(QChar key);

private:
    void SetUpGrids();
    void FillGridsFromTables();
    void ShowColumnCondition();
    void paintValue(int score);
    void RefreshAfterChange();
    void ShowArchiveStatistics() override;
    void ShowCountStatistics() override;
    // The window widens for the frame and narrows back without it.
    void statisticsFrameShowing() override;
    void statisticsFrameToggled(bool shown) override;
    bool tryClose() override;
    bool validate();

    std::unique_ptr<core::ColFilPunCol::Session> session_;
    Grid* MSFleColFiltro_ = nullptr;
    QComboBox* CombRec_ = nullptr;
    std::array<QPushButton*, 7> buttons_{};
    core::ColFilPunCol::CellAction action_ = core::ColFilPunCol::CellAction::Toggle;
    int lastClicked_ = -1;
    int lastSelected_ = -1;
    QWidget* content_ = nullptr;  // the editor beside the statistics
    int narrowWidth_ = 0;         // the window's width before the statistics opened
    int lastPainted_ = -1;
    bool painting_ = false;
    std::map<core::ColFilPunCol::Marks, core::conditions::ArchiveFigures> archive_;
    std::map<core::ColFilPunCol::Marks, std::vector<int32_t>> system_;
};

}  // namespace ui
