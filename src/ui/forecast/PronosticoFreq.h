#pragma once
// "Statistiche Segni:": over the contests chosen for statistics, how often a contest had so many
// matches with the sign 1 (X, 2) or so many matches covered by the forecast, with delays and cycle.
#include <QWidget>
#include <array>

#include "core/forecast/Statistics.h"

class QGroupBox;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class PronosticoFreq : public QWidget {
    Q_OBJECT
public:
    explicit PronosticoFreq(core::Program& program, QWidget* parent = nullptr);

    void ComputeSignStatistics();
    void ComSegno_Click(int index);
    core::PronosticoFreq::Mode mode() const { return mode_; }

    Grid* MSFLStatistiche = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QPushButton*, 5> ComSegno{};
    QPushButton* Cancella = nullptr;

private:
    void SetUpStatisticsGrid();
    core::Program& program_;
    core::PronosticoFreq::Mode mode_ = core::PronosticoFreq::Mode::One;
};

}  // namespace ui
