#pragma once
// "Imposta sistema:": how the current system is expanded (integral, a guarantee, the coverage, the
// optimised reduction, a minimum difference between columns), how the program recalculates, and the
// program-wide options of the same screen (picchetto, columns saved with the system, the sound at
// the end, the column price and currency, the slips, the merging of columns into rows).
#include <QDialog>
#include <array>
#include <functional>

#include "core/system/Sviluppatore.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Sviluppatore : public QDialog {
    Q_OBJECT
public:
    // `enablePicchettoOnSystem` is there from the start: the opening itself may clear the picchetto box.
    explicit Sviluppatore(core::Program& program, QWidget* parent = nullptr, std::function<void(bool)> enablePicchettoOnSystem = {});

    // "Ok" when a change that affects the expansion was applied, otherwise the empty text.
    QString pendingName() const { return PendingName; }
    // What "OK" applied (for the caller's labels: guarantee, currency, print calibration).
    const core::Sviluppatore::Applied& applied() const { return applied_; }
    // The main window's item "Picchetto sul sistema" and its button follow the picchetto box.
    std::function<void(bool)> EnablePicchettoOnSystem;

    std::array<QRadioButton*, 5> Option1{};
    QCheckBox* Check2 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLineEdit* TexMR = nullptr;
    QLineEdit* Text1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QCheckBox* Check6 = nullptr;
    QCheckBox* Check8 = nullptr;
    std::array<QRadioButton*, 3> OptImmediato{};  // 1 "Calcolo Reale", 2 "Previsioni calcolo"
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    std::array<QRadioButton*, 2> Option2{};
    QPushButton* CmdCosto = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<QRadioButton*, 2> StamapIta{};
    std::array<QRadioButton*, 2> OpOrizVert{};
    std::array<QRadioButton*, 3> OptAccop{};
    std::array<QPushButton*, 2> CalcSviluppo{};  // 0 "Annulla", 1 "OK"
    QToolButton* ImageHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SelectExpansionOption(int index);
    void ShowExpansionChoice();
    void WarnForecastCalculation();
    void ColumnDifferenceClicked(bool ticked);
    void ImmediateClicked(bool ticked);
    void RecalcOptionClicked(int index);

    core::Program& program_;
    core::Sviluppatore::Choices work_;
    core::Sviluppatore::Applied applied_;
    QString PendingName;
    bool LoadingControls = false;
    bool OkChosen = false;
    bool coverageFromBar_ = false;
};

}  // namespace ui
