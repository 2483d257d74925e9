#pragma once
// The two range dialogs of the filter-column editors: `ColonneFiltroElimona` deletes the columns
// "Da:" to "A:" and closes the gap; `ColonneFiltroCambia` replaces signs in them by up to three
// search-and-replace rules per match. Both work on the target they are given (the editor's filter
// columns or an AND/OR quadro).
#include <QDialog>
#include <array>

#include "core/conditions/FilterImports.h"
#include "ui/conditions/RangeEntry.h"

class QLineEdit;

namespace core {
struct Program;
}

namespace ui {

class FilterRangeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Delete, Change };
    FilterRangeDialog(core::Program& program, Kind kind, core::FilterImports::FilterTarget& target, QWidget* parent = nullptr);

    RangeEntry* from() const { return TextColUsc_[0]; }
    RangeEntry* to() const { return TextColUsc_[1]; }
    // Change: the search (0) or replacement (1) box of rule 0..2 for match 1..14.
    QLineEdit* ruleBox(int which, int rule, int match) const;
    void pressOk();
    bool changed() const { return changed_; }

private:
    core::Program& program_;
    Kind kind_;
    core::FilterImports::FilterTarget& target_;
    std::array<RangeEntry*, 2> TextColUsc_{};
    std::array<std::array<std::array<QLineEdit*, 15>, 3>, 2> boxes_{};
    bool changed_ = false;
};

}  // namespace ui
