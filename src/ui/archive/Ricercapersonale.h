#pragma once
// "Seleziona Archivio personale sulle Colonne Vincenti:": marks contests of an archive, or columns
// of a saved system, and saves them as a personal archive of enal\.
#include <QDialog>

#include <array>
#include <vector>

#include "core/archive/Ricercapersonale.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace core { struct Program; }

namespace ui {
class Grid;

class Ricercapersonale : public QDialog {
    Q_OBJECT
public:
    explicit Ricercapersonale(core::Program& program, QWidget* parent = nullptr);

    void LoadArchive(const QString& name);
    void LoadSystemColumnFile();
    void ListPersonalArchives();
    void ClearMarks();
    void MarkByConditions();
    // Toggles the condition cell of measure `j` and value `k`, then recomputes the marks.
    void ToggleConditionCell(int j, int k);
    // The condition grid as the mouse and the keys drive it: a move with the left button held marks
    // the cell under the pointer, with the right button unmarks it, without a button recomputes
    // what a drag changed; a click toggles the cell unless it ends a drag that changed cells;
    // Backspace, "-", "C" clear the current cell, blank, "+", "S" toggle it, and every character
    // key then moves one cell to the right and recomputes.
    void ConditionGridMouseMove(int j, int k, Qt::MouseButtons buttons);
    void ConditionGridClick(int j, int k);
    void ConditionGridKey(QChar key);
    void ToggleRow(int row);  // 0-based contest row
    void Save(const QString& name);
    void DeleteArchive();
    bool IsMarked(int row) const;
    const QString& ShownName() const { return shownName_; }

    Grid* MSFlColVinc = nullptr;     // row 0 captions; contest r (0-based) in row r + 1
    Grid* MSFlCondizione = nullptr;
    std::array<QPushButton*, 4> Cancella{};  // 0 "Azzera Tutto", 1 "Salva questo Mio Archivio", 2 "Chiudi", 3 "Elimina Questo Archivio"
    QComboBox* DataSchede = nullptr;
    QPushButton* ComCreaArchivio = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* ComCrea = nullptr;
    QPushButton* ComAttesa = nullptr;  // "Attendi:", shown over the contest grid while the window works

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows "Attendi:" (painted at once) for as long as it lives.
    class Busy;
    void ChangeConditionCell(int j, int k);
    void ShowRows();
    void SetRowMark(int row, bool marked);
    void UpdateSaveButton();

    core::Program& program_;
    QString shownName_;
    std::vector<core::Ricercapersonale::Row> rows_;
    core::Ricercapersonale::ConditionMarks marks_{};
    bool listing_ = false;
    bool conditionsChanged_ = false;  // `ConditionsChanged`
    int conditionEditMode_ = 0;       // `ConditionEditMode`: 1 toggling key, 3 clearing key, 10 drag
};

}  // namespace ui
