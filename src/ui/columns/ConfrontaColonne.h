#pragma once
// "Confronta Colonne:": combines, compares and transforms the column files of saved systems into a
// new saved system, and measures one system against another. It reads and writes only the systems
// folder: the system in memory is never touched.
#include <QDialog>
#include <array>
#include <random>
#include <string>
#include <utility>

#include "core/columns/Comparison.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace core { struct Program; }

namespace ui {

class Grid;

class ConfrontaColonne : public QDialog {
    Q_OBJECT
public:
    explicit ConfrontaColonne(core::Program& program, QWidget* parent = nullptr);

    void ListSystems();
    void ParseSystemNames();
    void ResetOutput();
    void ShowProgress(int64_t done);
    void OperatorChange(int source);
    void MatchCountChoice();
    void RunButton();
    void StatisticsButton();
    void ShowSignCounts();
    void Annulla();
    void NuovoCalcolo();
    core::ConfrontaColonne::Operator currentOperator() const;
    // What a run takes from the operator list and the panels.
    core::ConfrontaColonne::Parameters parameters() const;

    // ---- window state -------------------------------------------------------------------------
    int ComparisonMatchCount = 14;
    std::string FirstSystemName, SecondSystemName, DestinationName;
    int64_t FirstSystemColumnCount = 0, SecondSystemColumnCount = 0;
    int SingleSystemOperator = 0;
    int RunInProgress = 0;
    int ComparisonCancel = 0;
    int OverwriteAnswer = 0;
    int64_t ResultColumnCount = 0;
    int SelectionLock = 0;
    double ProgressWidth = 0;
    int EqualSignsLogic = 1, ConsecutiveLogic = 0, CombinedLogic = 0;
    int64_t RangeLimit = 0, FirstSystemLimit = 0, SecondSystemLimit = 0;
    std::array<uint8_t, 15> MarkedEqualSigns{}, MarkedRunLengths{};
    std::mt19937 random;

    // ---- controls -------------------------------------------------------------------------------
    QComboBox* CombInGioco = nullptr;
    std::array<QComboBox*, 4> ComboS1{};  // 0 system 1, 1 system 2, 3 operator
    QLineEdit* Text2 = nullptr;
    QProgressBar* PictCalcolo = nullptr;
    QLabel* LabelCarica = nullptr;
    std::array<QLabel*, 9> Labnome{};
    std::array<QPushButton*, 7> CommElimina{};
    QPushButton* ComAttesa = nullptr;
    std::array<QGroupBox*, 5> Frame2{};
    QGroupBox *Frame4 = nullptr, *Frame5 = nullptr, *Frame6 = nullptr, *Frame7 = nullptr, *Frame8 = nullptr, *Frame9 = nullptr;
    QGroupBox* OperatorFrame = nullptr;
    std::array<QLineEdit*, 4> TextColUsc{};
    std::array<QScrollBar*, 4> Scrol1{};
    std::array<QLineEdit*, 4> TextColUsc2{};
    std::array<QLineEdit*, 15> Tex1{}, Tex2{};  // 1..14
    std::array<QLabel*, 15> Tex1Number{};        // the match number beside each row of `Tex1`, `Tex2`
    std::array<QLineEdit*, 15> TexPicche{}, TexPiccheDue{}, TexCons1{};
    std::array<QLabel*, 15> Label2{};
    std::array<QRadioButton*, 2> OptSegni{}, OptConsec{}, OptSC{}, OptCS{};
    Grid* MSFlCondizione = nullptr;
    Grid* MSFInterruzioni = nullptr;
    Grid* MSFSegni = nullptr;
    Grid* MSFLStatistiche = nullptr;
    QComboBox* CombSegni = nullptr;
    std::array<QPushButton*, 1> ComMostra{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The pointer over a mark grid's column `c`: a drag marks (left) or clears (right) each column it passes.
    void paintMarks(Grid* grid, int c, Qt::MouseButtons buttons);
    // The two boxes of an entry row: `TexPiccheDue` and `TexPicche`, `TexCons1` and `TexPicche`, or
    // `Tex1` and `Tex2`; nulls for any other object.
    std::pair<QLineEdit*, QLineEdit*> rowBoxes(const QObject* box) const;
    static void selectRow(const std::pair<QLineEdit*, QLineEdit*>& row);

private:
    void ConfirmOverwrite();
    void RunOperation();
    void SetupStatisticsGrid();
    void ComputeStatistics();
    void setFramesEnabled(bool on);
    void applyRangeRule(int first, int last, int64_t count);
    void toggleMark(Grid* grid, std::array<uint8_t, 15>& marks, int col);
    void setMark(Grid* grid, std::array<uint8_t, 15>& marks, int col, bool on);
    void layOutMatchCount();
    // `MSFSegni`: one row of counts per match in play, level with its row of boxes.
    void shapeSignCounts();
    static int64_t CountOf(const QComboBox* list);

    core::Program& program_;
    // True from the start to the end of the engine's call: "Annulla" re-enables the buttons before
    // the engine has noticed, and neither a second run nor a close may start meanwhile.
    bool engineActive_ = false;
    bool lastRunDone_ = false;
    // EqualSignsDragPainted and RunLengthsDragPainted: 10 after a drag changed a mark.
    int dragPainted_[2] = {0, 0};
    int lastPaintedColumn_ = 0;
};

}  // namespace ui
