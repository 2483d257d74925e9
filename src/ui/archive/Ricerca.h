#pragma once
// "Impostazione di Ricerca": which contests of the archive in use the statistics read.
#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "core/archive/Ricerca.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace core { struct Program; }

namespace ui {

class Ricerca : public QDialog {
    Q_OBJECT
public:
    // `fromEditor`: opened by the archive editor after a save; closing without "OK" then puts every
    // contest of the archive in play.
    Ricerca(core::Program& program, bool fromEditor = false, QWidget* parent = nullptr);

    core::Ricerca::SearchSettings CurrentSettings() const;
    void PreviewSelection();
    void ShowRangeLabels();
    void ListPersonalArchives();

    std::array<QRadioButton*, 3> OptEsaminare{};   // 1 "Tutti i concorsi in Archivio", 2 "Selezione dei concorsi"
    std::array<QLabel*, 5> LabelEstrazioni{};
    std::array<QLineEdit*, 2> TextColUsc{};
    std::array<QScrollBar*, 2> Scrol1{};
    std::array<QLabel*, 2> Label1{};
    std::array<QCheckBox*, 13> CheMese{};          // 1..12
    std::array<QCheckBox*, 15> CheSettimane{};     // 1..14
    std::array<QCheckBox*, 8> CheGiorno{};         // 1..7
    std::array<QPushButton*, 2> CommApri{};
    std::array<QPushButton*, 4> Cancella{};        // 0 "OK", 1 "Annulla", 2 "Aprimi questo Archivio", 3 "Crea Archivio Personale"
    QComboBox* DataSchede = nullptr;

    // Every way of closing ends here: without "OK" the count goes back to its value at opening, and
    // an empty selection (or the editor's hand-over) puts every contest in play.
    void done(int result) override;
    // Without the archive in use the window told so and stays closed: it is never shown.
    int exec() override;
    void setVisible(bool visible) override;

private:
    void LoadArchiveYears();
    void LoadSearchSettings();
    void ApplyOption();
    void UpdateFirstMinimum();
    void ScrollChanged(int index);
    void BoxEdited(int index);
    void Ok();
    void OpenOtherArchive();
    void Finish();

    core::Program& program_;
    bool marker_ = false;        // the archive editor's hand-over, cleared by "OK" and by a message
    bool keepSelection_ = false; // closed by "OK" or "Aprimi questo Archivio"
    bool finished_ = false;
    bool archiveMissing_ = false;
    bool loading_ = false;
    int32_t countAtOpening_ = 0;
    std::vector<std::string> records_;
    std::vector<std::string> years_;
    std::array<QGroupBox*, 4> frames_{};  // the range and the three calendar frames
};

}  // namespace ui
