#pragma once
// "Percentuale Picchetto": the picchetto in play and, at 13 matches, how the picchetto sum of every
// column and of the archived contests falls into twenty bands.
#include <QDialog>
#include <array>

class QPushButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class SommaPicchetto : public QDialog {
    Q_OBJECT
public:
    explicit SommaPicchetto(core::Program& program, QWidget* parent = nullptr);

    Grid* MSFlSquadrea = nullptr;
    Grid* MSFPic = nullptr;
    Grid* MSFlPicchetto3 = nullptr;
    Grid* MSFlPicchetto = nullptr;
    std::array<QPushButton*, 4> Cancella{};

private:
    core::Program& program_;
};

}  // namespace ui
