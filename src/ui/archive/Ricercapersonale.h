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

private:
    void ShowRows();
    void SetRowMark(int row, bool marked);
    void UpdateSaveButton();

    core::Program& program_;
    QString shownName_;
    std::vector<core::Ricercapersonale::Row> rows_;
    core::Ricercapersonale::ConditionMarks marks_{};
    bool listing_ = false;
};

}  // namespace ui
