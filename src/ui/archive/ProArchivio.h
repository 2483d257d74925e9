#pragma once
// Choice of the archive in use, creation of a new empty archive and deletion of an archive.
#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class ProArchivio : public QDialog {
    Q_OBJECT
public:
    // `openSelection` shows the contest selection after the archive in use changed.
    ProArchivio(core::Program& program, std::function<void()> openSelection, QWidget* parent = nullptr);

    void FillArchiveList(QComboBox* list);
    void Create();
    void Change();
    void Delete();

    QComboBox* ComboS1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QComboBox* ComboS2 = nullptr;
    std::array<QPushButton*, 4> Cancella{};  // 0 create, 1 change, 2 "Chiudi", 3 delete

private:
    void Refill();
    core::Program& program_;
    std::function<void()> openSelection_;
};

}  // namespace ui
