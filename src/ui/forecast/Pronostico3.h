#pragma once
// "Inserisci Squadre + Picchetto": the 20-row picchetto of "picchetto\" typed, imported, saved,
// reloaded and deleted.
#include "ui/forecast/PicchettoEntryForm.h"

namespace ui {

class Pronostico3 : public PicchettoEntryForm {
    Q_OBJECT
public:
    explicit Pronostico3(core::Program& program, QWidget* parent = nullptr);
    // "Salva Picchetto.": false (after saying so) when a file could not be written.
    bool SaveTwentyRowPicchetto();
    void ReloadTwentyRowPicchetto();

protected:
    std::filesystem::path folder() const override;
    void LoadChosenPicchetto() override;
    void ShowPicchetto() override;
    bool saveOnClose() override;

private:
    core::PicchettoFile::Record record_{core::PicchettoFile::kTwentyRows};
};

}  // namespace ui
