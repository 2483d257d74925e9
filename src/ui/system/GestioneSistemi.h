#pragma once
// "Gestione sistemi:": lists the saved systems with their descriptions and column counts, opens one
// as the current system (normally or re-working a column system) and deletes systems.
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace core {
struct Program;
namespace CaricaSistema { struct LoadOutcome; }
}

namespace ui {

class Grid;

class GestioneSistemi : public QDialog {
    Q_OBJECT
public:
    explicit GestioneSistemi(core::Program& program, QWidget* parent = nullptr);

    // Called after every open, to write the system name into the captions (`QMRPelvano.CapitoloNome`).
    std::function<void()> CapitoloNome;
    // Called when the mode of the forecast window changes: true while a column system is re-worked.
    std::function<void(bool rework)> ShowReworkMode;
    // Called after every load that was not refused, for what the other windows show of it (the
    // reset's displays, the reduced-columns label's colour).
    std::function<void(const core::CaricaSistema::LoadOutcome&)> ShowLoadDisplay;

    void ListSystems();
    void OpenSelected();
    void DeleteSelected();

    QGroupBox* Frame2 = nullptr;
    Grid* MSFGestioneS = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* CheckRical = nullptr;
    QFrame* Frame3 = nullptr;
    std::array<QRadioButton*, 3> OptRielaborazione{};
    QLabel* Label1 = nullptr;
    QPushButton* CommGestione = nullptr;
    QPushButton* CommApri = nullptr;
    QPushButton* CommAnnCaric = nullptr;
    QPushButton* CommApriEsci = nullptr;
    QToolButton* ImageHelp = nullptr;
    QCheckBox* CheckAprChiudi = nullptr;
    QLabel* LabelCarica = nullptr;
    QProgressBar* PictCalcolo = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void RowChanged(int row, int previousRow, int previousCol);
    void TipDescriptions();
    void SetWide(bool wide, int narrowTwips = 4890);
    void SetLoading(bool loading);
    bool Load();
    void RemoveSelectedRow();
    void AskDeleteParticipantsSheet(const std::string& name);
    int RowColumns(int row) const;

    core::Program& program_;
    bool filling_ = false;
    // Between the first and the second step of re-working with another system's conditions.
    bool AwaitingConditionsSystem = false;
    std::string ColumnSystemName;
    int ColumnSystemColumnCount = 0;
};

}  // namespace ui
