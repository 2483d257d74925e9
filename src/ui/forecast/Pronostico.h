#pragma once
// The forecast window: the signs of each match in play, the counters and the cost, the match-count
// list, the lock, the buttons that start and stop an expansion and open the forecast dialogs, and the
// music panel. A child of the main window from start-up to exit; it refuses to close before the exit.
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/forecast/Forecast.h"
#include "platform/Mixer.h"

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolButton;

namespace core {
struct Program;
struct ExpansionProgress;
struct FinishDisplay;
struct RunStartDisplay;
}
namespace platform { class Music; }

namespace ui {

class Grid;
class PronosticoFreq;

class Pronostico : public QWidget {
    Q_OBJECT
public:
    // What the window asks of areas that are not its own; an empty function does nothing (and the
    // buttons that need one stay disabled).
    struct Hooks {
        std::function<void()> runColumnForecast;      // Multiuso.RunColumnForecast, after Statist26 applied a forecast
        std::function<void()> openSystemList;         // button 3, GestioneSistemi
        std::function<void()> openSettings;           // button 4, Sviluppatore
        std::function<void()> reloadVideo;            // the sign statistics window Video
        std::function<void()> betweenSwitchSteps;     // Top5Picchetti and ProArchivio
        std::function<void()> openTopPicchetti;       // Top5Picchetti after the picchetto in play is saved
        std::function<void(const core::Pronostico::SwitchEffects&)> applySwitchEffects;  // menus, toolbar, conditions grid
        std::function<void(bool)> setMusicMenuEnabled; // the main window's "Musica midi"
        std::function<QString()> chooseReducedSystem; // GestRidottiP: a Ridotti\*.cnp name, empty for cancel
        std::function<void(QWidget*)> showChild;      // shows a child window (PronosticoFreq) in the main window
        std::function<void()> refreshConditionsGrid;  // AttCondizione.RefreshConditionsGrid
        std::function<void(const QString&)> showFinalColumns;  // panel 4 of the main window's status bar
    };

    explicit Pronostico(core::Program& program, Hooks hooks = {}, QWidget* parent = nullptr);
    ~Pronostico() override;
    // The size it is made to, or its contents' need where more: the frame of the main window's child
    // area opens it so, not at what the grids would like.
    QSize sizeHint() const override;

    // ---- procedures of the window ----
    void ReadForecastFromGrid();
    void DiscardColumnsAfterEdit();
    void RecalculateIfPending();
    void RunImmediateCalculation();
    // Avvio.ShowForecast: paints Forecast into the sign grid and fills the counters.
    void ShowForecast();
    // Putting a count into CombInGioco from code runs its handler, whatever the list's signals do.
    // `columnsCount` names the count of the expanded columns when MatchCount was set aside to force
    // the switch (0: the count in play).
    void SetMatchCountText(int count, int columnsCount = 0);
    void CombInGioco_Click();
    // After a system was loaded: the grids follow its match count and forecast (the loaded condition
    // tables are kept as saved).
    void SystemLoaded();
    // CaricaSistema.ClearFinalColumns with the window's counters back to "0".
    void ClearFinalColumns();
    // The counters after a discard that someone else made: back to "0", the forecast's own kept.
    void ShowClearedCounts();
    // Avvio.ShowColumnCounts: the column counts, factor, cost and "il 9" totals of the system.
    void ShowColumnCounts();
    // Re-working a column system freezes the forecast; normal mode frees it again.
    void ShowReworkMode(bool rework);
    // The caption of the cost: the currency of the settings.
    void ShowCurrency();
    // The guarantee label after the settings changed it.
    void ShowGuarantee(const QString& text);
    // The runners' lock as RunInterface holds it: buttons, stop button, progress panel.
    void ApplyRunInterface();
    // One progress point of an expansion (and its last one).
    void ShowExpansionProgress(const core::ExpansionProgress& progress);
    // The end-of-run counters.
    void ShowFinish(const core::FinishDisplay& display);
    // The panel as a run starts: cost emptied, guarantee label, colour of the reduced count.
    void ShowRunStart(const core::RunStartDisplay& display);
    // A direct run from the main window or this window's button: the sign grid and the match-count
    // list stay frozen (and the conditions window disabled) from start to end.
    void SetDirectRun(bool running);
    // `Frame2(1)` disabled around a run; enabling it again keeps the lock of ComRossoNero.
    void FreezeForecast(bool frozen);
    void MSFlPicchetto_Click();
    void CalcSviluppo_Click(int index);
    void ComRossoNero_Click();
    void Command1_Click();
    void Command2_Click();
    // Personal reduced system; returns 1 when the columns were inserted.
    int InsertReducedSystem(const QString& fileName);
    bool musicPanelOpen() const { return musicOpen_; }
    // The main window's "Musica midi": opens the panel (button 11 closes it again).
    void OpenMusicPanel() { if (!musicOpen_) toggleMusicPanel(); }
    const Hooks& hooks() const { return hooks_; }
    // The right-click menu of the team grid.
    void FillTeamGridMenu(QMenu& menu);
    platform::Music& music() { return *music_; }

    // ---- controls ----
    Grid* MSFlPicchetto = nullptr;
    Grid* MSFlSquadrea = nullptr;
    QLabel* Label3 = nullptr;
    std::array<QGroupBox*, 3> Frame2{};
    QLabel* Label2 = nullptr;
    // A system opened without its columns: says so, and that "Sviluppo" builds them again.
    QLabel* LabNonSalvate = nullptr;
    QLabel* LabRicalcolo = nullptr;
    QProgressBar* PictCalcolo = nullptr;
    std::array<QPushButton*, 16> CalcSviluppo{};  // 0..5, 8, 9, 11, 15
    QPushButton* ComRossoNero = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QToolButton* ImageHelp = nullptr;
    QComboBox* CombInGioco = nullptr;
    std::array<QLabel*, 13> Labba{};
    // Captions; 2 is the progress caption shown with PictCalcolo, 3 the currency beside Labba(2);
    // the caption of Labba(3) takes the spare index 13.
    std::array<QLabel*, 14> Label1{};
    QGroupBox* FramIL9 = nullptr;
    QGroupBox* Frame3 = nullptr;
    Grid* MSFGestioneS = nullptr;
    QSlider* Slider1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* LabMusica = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layOutGrids();
    void switchTo(int count, bool trimConditions, int columnsCount = 0);
    std::vector<uint8_t> markedCells() const;
    void toggleCell(int row, int col);
    void gridMouseMove(int row, int col, Qt::MouseButtons buttons);
    bool signGridKey(QKeyEvent* event);
    bool sliderKey(QKeyEvent* event);
    void PrepareMidiList();
    void OpenMixer();
    void SetVolume();
    void playCurrentMidi();
    void toggleMusicPanel();
    void setRunning(bool running);

    core::Program& program_;
    Hooks hooks_;
    std::unique_ptr<platform::Music> music_;
    std::vector<QString> midiFiles_;
    platform::Midi::MixerControl mixer_;
    bool mixerOpen_ = false;  // the speakers' volume control was found
    QPointer<PronosticoFreq> freq_;
    int RecalcPending = 0;
    int DragMark = 0;
    bool musicOpen_ = false;
    bool locked_ = false;
    bool directRun_ = false;  // a run from button 0 or the main window's "Sviluppo"
};

}  // namespace ui
