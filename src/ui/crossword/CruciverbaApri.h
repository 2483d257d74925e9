#pragma once
// "Apri Schema Cruciverba:": lists the crossword schemes of andor\, previews the highlighted one,
// deletes schemes and hands the chosen one back in `OpenFormMode` (name and ".sck").
#include <QDialog>
#include <array>

#include "core/crossword/Cruciverba.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class Grid;
class SavedFileList;

class CruciverbaApri : public QDialog {
    Q_OBJECT
public:
    explicit CruciverbaApri(core::Program& program, QWidget* parent = nullptr);

    void ListSchemes();
    // Reads the highlighted scheme; a file that cannot be read leaves the preview as it was.
    void LoadPreview();
    void ShowPreview();
    void CommApri_Click();
    void CommGestione_Click();

    // Empty unless the window closed after an open.
    QString OpenFormMode;
    QString SchemeListState;
    int OpenConfirmed = 0;

    Grid* MSFGestioneS = nullptr;
    QLineEdit* Text1 = nullptr;
    Grid* MsCruc = nullptr;
    Grid* MSFlPicchetto = nullptr;
    std::array<QCheckBox*, 2> CheckDV{};
    QCheckBox* Checkdiagonali = nullptr;
    QCheckBox* CheckNome = nullptr;
    QCheckBox* Checkil9Uguali = nullptr;
    QPushButton* ComChiudi = nullptr;
    QPushButton* CommApri = nullptr;
    QPushButton* CommGestione = nullptr;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void rowChanged();
    core::Program& program_;
    SavedFileList* list_ = nullptr;
    core::Cruciverba::Scheme preview_;
};

}  // namespace ui
