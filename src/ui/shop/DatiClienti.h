#pragma once
// "Partecipanti:": the betting shop's register of participants (typed straight into its grid) and
// the participants sheet of the system or crossword scheme chosen in the list, which receives rows
// only by copying participants from the register. Both are saved on request, asked about on close,
// and printed as plain lists.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core { struct Program; }
namespace platform::printing { class Printer; }

namespace ui {

class Grid;
class Shell;

class DatiClienti : public QDialog {
    Q_OBJECT
public:
    // `printer`: the printer the lists go to; the window makes its own when none is given.
    explicit DatiClienti(core::Program& program, platform::printing::Printer* printer = nullptr, QWidget* parent = nullptr);
    ~DatiClienti() override;

    void SetUpGrids();
    void LoadRegister();
    // False (the register stays marked modified) when the file could not be written; the user is told.
    bool SaveRegister();
    void FillSheetList();
    void LoadSheet();
    bool SaveSheet();
    void ScrollSheetToEnd();
    void ShowCellEditor();
    void StoreCellEdit();

    void AddRegisterRow();            // `ComPulsanti`(0)
    void DeleteRegisterRow();         // `ComPulsanti`(1)
    void DeleteSheetRow();            // `ComPulsanti`(3)
    void ComInserisci_Click();
    void DataSchede_Click(int index);
    void ComStampa_Click(int index);  // 0 register, 1 sheet
    void SortGrid(Grid& grid, int column);

    Grid* MSFlNomiClienti = nullptr;
    Grid* MSFlPartec = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QPushButton*, 5> ComPulsanti{};
    QPushButton* ComInserisci = nullptr;
    QPushButton* ComSalva = nullptr;
    QComboBox* DataSchede = nullptr;
    std::array<QPushButton*, 2> ComStampa{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    int RegisterModified = 0;
    int SheetModified = 0;
    std::filesystem::path SheetPath;  // empty while no sheet is on show
    // A file that was refused when read still holds what the user may want back: a save over it asks first.
    bool registerRefused_ = false;
    bool sheetRefused_ = false;
    QString SheetName;
    std::array<int, 6> RegisterSortState{};
    std::array<int, 6> SheetSortState{};

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    // The close questions; false when the user cancels the close.
    bool QueryUnload();
    // The question before another sheet is shown; false when the user chose to save and it failed.
    bool AskSaveSheet();
    void RemoveRow(Grid& grid);
    void CurrentCellMoved(Grid& grid, int row, int col, int oldRow, int oldCol);
    void RegisterKey(int key, const QString& text);
    void WriteFailed(const QString& what, const std::string& error);
    // Asks before a save replaces a file that could not be read; true to go on.
    bool ConfirmReplacingRefused(const QString& what);
    void ReadRefused(const QString& what, const std::string& problem);

    core::Program& program_;
    std::unique_ptr<platform::printing::Printer> ownPrinter_;
    platform::printing::Printer* printer_;
    int listIndex_ = -1;  // the entry whose sheet is on show
};

void OpenParticipants(core::Program& program, QWidget* parent);
// Ricevitoria > "Partecipanti" and Stampa > "Prospetto Montepremio".
void InstallParticipants(Shell& main, core::Program& program);

}  // namespace ui
