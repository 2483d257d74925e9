#pragma once
// "Esporta,   Importa:": copies a saved system (qmr\<name>.sse and .cna) between the systems folder
// and another drive or folder. On Linux the drives are the mounted volumes (removable media first)
// and the user's own folders.
#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core { struct Program; }

namespace ui {

class Grid;

// The folders the drive list offers: removable media first, then the other mounted volumes, then
// the home folder.
QStringList AvailableDrives();

class Importa : public QDialog {
    Q_OBJECT
public:
    explicit Importa(core::Program& program, QWidget* parent = nullptr, const QStringList& drives = AvailableDrives());

    void Drive1_Change();
    void Option1_Click();
    void Action();

    std::array<QRadioButton*, 2> Option1{};
    QComboBox* Drive1 = nullptr;
    Grid* MSFGestioneS = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CommApri = nullptr;
    QPushButton* CommVisInv = nullptr;
    QPushButton* ComChiudi = nullptr;
    QPushButton* CommChiudi = nullptr;
    QLabel* Label1 = nullptr;

private:
    void List(const QStringList& names);
    QString chosenDrive() const;

    core::Program& program_;
    bool filling_ = false;  // the list is filled: the current cell's moves paint nothing
};

}  // namespace ui
