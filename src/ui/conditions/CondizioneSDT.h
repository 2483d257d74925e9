#pragma once
// "Figure dei segni:": the twelve sign-figure conditions (slots 86..97), one figure size (singles,
// doubles, triples) at a time as four rows "1", "x", "2" and the total. Each slot follows the rules
// of the generic editor's rows; the statistics and Top Picchetti panels are the generic editor's.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/GenericEditor.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {
class Grid;
class ProgressFrame;
class StatisticsPanel;
class TopPicchettiPanel;

class CondizioneSDT : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstSlot = 86;
    static constexpr int kSlots = 12;

    // `firstRow`: the figure size shown first (0 single, 1 doubles, 2 triples).
    explicit CondizioneSDT(core::Program& program, QWidget* parent = nullptr, int firstRow = 0);
    ~CondizioneSDT() override;

    Grid* sizeGrid() const { return MSFlexGrid5_; }
    Grid* grid() const { return MSFlCondizione_; }
    QComboBox* levelBox(int row, int value) const;
    QComboBox* windowBox(int row, int which) const;  // 0 "Passo", 1 "Da", 2 "A"
    QCheckBox* activationBox(int row) const;         // `CheckCol(row + 1)`
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    QFrame* progressFrame() const;
    StatisticsPanel* statistics() const { return stats_; }
    TopPicchettiPanel* topPicchetti() const { return top_; }
    int figureBase() const { return figureBase_; }
    int currentSlot() const { return figureBase_ + row_; }
    bool columnsDiscarded() const { return columnsDiscarded_; }
    std::function<void(QWidget*)> openSearchSettings;

    // A figure size 0 singles, 1 doubles, 2 triples.
    void ShowFigureSize(int size);
    // A size chosen on the size grid (button or key released): shown, recalculated, statistics.
    void SelectFigureSize(int size);
    void clickCell(int row, int col);
    void typeKey(QChar key);
    void dragOver(int row, int col, bool left);
    void endDrag();
    void setRow(int row);
    void toggleStatistics();
    void OnConditionChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void PaintFigureRows();
    void paintCell(int row, int value);
    void RefreshStatistics(int key);
    void RunImmediateCalculation();
    void finish(bool keep);
    bool tryClose();
    core::conditions::GenericEditorSession& session(int row) { return *sessions_[static_cast<std::size_t>(figureBase_ - kFirstSlot + row)]; }

    core::Program& program_;
    std::array<std::unique_ptr<core::conditions::GenericEditorSession>, kSlots> sessions_;
    Grid* MSFlexGrid5_ = nullptr;
    Grid* MSFlCondizione_ = nullptr;
    std::array<std::array<QComboBox*, core::conditions::kLevelBoxes>, 4> levels_{};
    std::array<std::array<QComboBox*, 3>, 4> windowBoxes_{};
    std::array<QCheckBox*, 4> CheckCol_{};
    std::array<QPushButton*, 7> Cancella_{};
    QPushButton* CommCalcolo_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    QToolButton* ImageHelp_ = nullptr;
    StatisticsPanel* stats_ = nullptr;
    QWidget* content_ = nullptr;  // everything above the statistics
    TopPicchettiPanel* top_ = nullptr;
    int figureBase_ = kFirstSlot;
    int row_ = 0;
    int statisticsKey_ = 0;
    bool suppressed_ = false;
    bool busy_ = false;
    bool accept_ = false;
    bool changed_ = false;
    bool dragging_ = false;
    bool expandedHere_ = false;
    bool columnsDiscarded_ = false;
};

}  // namespace ui
