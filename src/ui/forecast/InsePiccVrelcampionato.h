#pragma once
// "Vrelcampionato:": how to produce the outside championship program's exports, and the folder
// where it saves them.
#include <QDialog>
#include <array>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace core { struct Program; }

namespace ui {

class InsePiccVrelcampionato : public QDialog {
    Q_OBJECT
public:
    explicit InsePiccVrelcampionato(core::Program& program, QWidget* parent = nullptr);

    void ShowFolderInList();
    void Drive1_Change();
    void Dir1_Change();
    // "OK": stores the folder; false (after saying so) when the file could not be written.
    bool SaveExportFolder();

    QLabel* Label1 = nullptr;
    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QPushButton*, 2> Cancella{};

private:
    core::Program& program_;
    QFileSystemModel* model_ = nullptr;
};

}  // namespace ui
