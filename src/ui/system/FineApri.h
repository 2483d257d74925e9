#pragma once
// The progress box of a column save: the system name, the columns to write, the column reached
// every 1,000 lines, and "Annulla". It refuses to close while the save runs.
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class FineApri : public QDialog {
    Q_OBJECT
public:
    FineApri(core::Program& program, QWidget* parent = nullptr);
    // Caption and labels for the save of the current system.
    void showForSave();
    void showColumn(int column);

    std::array<QLabel*, 3> LabCarSal{};
    QPushButton* CommAnn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    core::Program& program_;
};

}  // namespace ui
