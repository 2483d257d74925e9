#pragma once
// The generator and import dialogs of the filter-column editors on one frame: the values the new
// columns accept ("Punti" and "Consecutivi", with a level list per value), the "Da:"/"A:" range
// up to "Max.", "OK" and " Annulla". Three dialogs stand on it: random columns (`ColFilRandom`),
// the columns of a saved system (`ColFilUsciteSistem`) and the archive's winning columns
// (`ColFilUscite`). Each fills the target it is given, so the AND/OR editor can hand its quadro.
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "core/conditions/FilterImports.h"
#include "ui/conditions/RangeEntry.h"

class QComboBox;
class QLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace core {
struct Program;
}

namespace ui {
class Grid;

// The acceptance grid of the filter-column editors: row 0 "Punti", row 1 "Consecutivi", a label
// column, then one column per value 0..matchCount.
void LayOutAcceptanceGrid(Grid& grid, int matchCount);
// The level lists under it, one per measure and value 0..14 (those beyond matchCount hidden),
// added to a new layout; `chosen` (measure, value, index) runs when the user picks an item.
QLayout* AddLevelLists(QWidget* parent, const Grid& grid, int matchCount, std::array<QComboBox*, 15>& points, std::array<QComboBox*, 15>& runs,
                       const std::function<void(int, int, int)>& chosen);

class FilterImportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Random, System, Archive, Change };
    // Filter: "Punti" and "Consecutivi" with levels, for the editor's filter columns. Quadro: the
    // "Punti" row alone, no levels, "R" marking as Space does, for the boxes of the AND/OR editor.
    enum class Variant { Filter, Quadro };
    // `systemFile`: the column file of a saved system (Kind::System only).
    FilterImportDialog(core::Program& program, Kind kind, core::FilterImports::FilterTarget& target, QWidget* parent = nullptr,
                       std::filesystem::path systemFile = {}, Variant variant = Variant::Filter);

    Grid* grid() const { return MSFColFilRis_; }
    QComboBox* levelList(int measure, int value) const { return (measure == 0 ? CombLiv1_ : CombLiv2_)[static_cast<std::size_t>(value)]; }
    RangeEntry* from() const { return TextColUsc_[0]; }
    RangeEntry* to() const { return TextColUsc_[1]; }
    QSpinBox* difference() const { return TexMR_; }
    QRadioButton* basis(int i) const { return Option1_[static_cast<std::size_t>(i)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* waitButton() const { return ComAttesa_; }
    QWidget* progressPanel() const { return progress_; }
    bool running() const { return running_; }
    int rangeMaximum() const { return rangeMaximum_; }
    const core::FilterImports::Choices& choices() const { return choices_; }
    // Columns added by the last "OK" (0: none).
    int added() const { return added_; }
    // The change of points touched a column.
    bool changed() const { return changed_; }

    void clickValue(int measure, int value);
    // The pointer over grid cell (row, col) with `buttons` held.
    void dragValue(int row, int col, Qt::MouseButtons buttons);
    void typeValueKey(QChar key);
    void chooseLevel(int measure, int value, int level);
    void pressOk();
    std::function<void(QWidget*)> openSearchSettings;

    // During a run: a stop request, the dialog stays.
    void reject() override;

private:
    void SetUpRange();
    void setRunning(bool running);
    void paintValue(int measure, int value);

    core::Program& program_;
    Kind kind_;
    Variant variant_;
    core::FilterImports::FilterTarget& target_;
    std::filesystem::path systemFile_;
    core::FilterImports::Choices choices_;
    Grid* MSFColFilRis_ = nullptr;
    std::array<QComboBox*, 15> CombLiv1_{}, CombLiv2_{};
    std::array<RangeEntry*, 2> TextColUsc_{};
    std::array<QRadioButton*, 2> Option1_{};
    QSpinBox* TexMR_ = nullptr;
    QLabel* maxLabel_ = nullptr;
    QLabel* Label2_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* ComAttesa_ = nullptr;
    QWidget* progress_ = nullptr;
    std::vector<QWidget*> settings_;  // what a run disables besides "OK" and " Annulla"
    bool running_ = false;
    bool dragged_ = false;  // a drag changed a cell: the release that ends it toggles nothing
    std::array<int, 2> lastPainted_{-1, -1};
    int rangeMaximum_ = 0;
    int added_ = 0;
    bool stopRequested_ = false;
    bool changed_ = false;
    bool filling_ = false;
};

}  // namespace ui
