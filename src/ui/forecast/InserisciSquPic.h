#pragma once
// "Inserimento Squadre, Picchetto:": the picchetto in play of the current match count, typed and
// saved in the data folder (and, at 14 matches, copied for every smaller count).
#include <functional>

#include "ui/forecast/PicchettoEntryForm.h"

namespace ui {

class Pronostico;

class InserisciSquPic : public PicchettoEntryForm {
    Q_OBJECT
public:
    InserisciSquPic(core::Program& program, Pronostico* forecastWindow, QWidget* parent = nullptr);
    // The save sequence: date check, replacement question, save; false when it stopped.
    bool SaveSequence();
    // The Top Picchetti selection, opened once the saved picchetto has made the rankings stale.
    std::function<void()> openTopPicchetti;

protected:
    std::filesystem::path folder() const override;
    void LoadChosenPicchetto() override;
    void ShowPicchetto() override;
    bool saveOnClose() override;

private:
    void afterSave();
    Pronostico* forecastWindow_;
};

}  // namespace ui
