#pragma once
// "Colonne filtro:": up to 10000 filter columns of signs beside the teams and forecast of the
// contest; for the current filter column, its accepted "Punti" and "Consecutivi" values with their
// levels; on the right, how the current measure of that filter column spreads over the archive,
// the system or the forecast. The sign grid is a model view over the session's sheet, so 10000
// columns cost no widget each.
#include <QAbstractTableModel>
#include <QSet>
#include <QTableView>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ExportPresets.h"
#include "ui/conditions/EditorParts.h"

class QComboBox;

namespace ui {

// The sign cells as a table: model row r is match r + 1, model column c is filter column c + 1;
// the horizontal header numbers the filter columns and paints the current one light red, and one
// that was current before black until it is current again. It reads any filter-column target, so
// the AND/OR editor shows its boxes through it too.
class FilterSignModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FilterSignModel(const core::FilterImports::FilterTarget& session, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setHighlighted(int column);
    int highlighted() const { return highlighted_; }
    void cellsChanged(int firstColumn, int lastColumn);

private:
    const core::FilterImports::FilterTarget& session_;
    int highlighted_ = 0;
    QSet<int> left_;  // the columns whose header was current before
};

// "Inserimento Matrici Sistemi o Col. Vincenti:": the source of the next import ("Matrici",
// "Vincenti", "Sistemi", "Personali", "Random"; empty: cancelled).
QString ColonneFiltroMatr(QWidget* parent);
// The teams (slip row, home, away) and the forecast beside a sign grid, one row per match, the
// rows of matches 4..6 and 10 on tinted.
void FillTeamsAndForecast(core::Program& program, Grid& teams, Grid& forecast, int matchCount, int rowTwips);
// The cell (match, column) of a sign grid over `target` made current, both clamped to its size.
void SelectSignCell(QTableView& view, const core::FilterImports::FilterTarget& target, int match, int column);
// Sign button k of the strip: its match and its sign ("1", "x", "2" in turn); none beyond the matches.
struct SignButton {
    int match;
    core::SignBits sign;
};
std::optional<SignButton> SignOfButton(int k, int matchCount);
// The name to save the filter columns under, from `askName` or the name dialog; empty with no
// columns to save, a cancelled dialog or a name that is no file name (the first and last told).
QString AskFilterSaveName(QWidget* owner, bool anyColumns, const std::function<QString()>& askName);
// A preset of the outside program's exports for list `list` (0 Vrelcampionato, 1 SuperVrel): its
// code from `choose` or the chooser `ColonneFil2`, then the newest export it names. Nothing when
// cancelled, unknown, refused by `usable` or without such a list; with no export found, the folder
// window `InsePiccVrelcampionato` is shown through `runDialog` (modally without it).
struct PresetExport {
    const core::ExportPresets::Preset* preset;
    std::string file;
};
std::optional<PresetExport> FindPresetExport(core::Program& program, QWidget* owner, int list, const std::function<QString()>& choose,
                                             const std::function<void(QDialog&)>& runDialog,
                                             const std::function<bool(const core::ExportPresets::Preset&)>& usable = {});
// The export's text; the finder hands back the name in lower case, so it is opened under its own spelling.
// A file that is there but refused is reported to `owner`.
std::optional<std::string> ReadPresetExport(const std::string& file, QWidget* owner);
// The character a key press on a sign grid types: Backspace as '\b', else its first character when
// `accepts` takes it; none for any other event or key.
std::optional<QChar> SignGridKey(QEvent* event, const std::function<bool(QChar)>& accepts);
// The sign grid's view over its model: read-only, fixed column and row sizes.
// A sign-grid column: `columnTwips`, widened only where the view's font needs more room for "1x2" in
// a cell or the header's font for `widestNumber`.
int SignColumnWidth(const QTableView* view, int columnTwips, const QString& widestNumber);
QTableView* BuildSignGridView(QWidget* parent, QAbstractItemModel* model, const char* name, int columnTwips, int rowTwips);

class ColonneFiltro : public FilterColumnEditor {
    Q_OBJECT
public:
    explicit ColonneFiltro(core::Program& program, QWidget* parent = nullptr);
    ~ColonneFiltro() override;

    QTableView* signGrid() const { return MSFleColFiltro_; }
    FilterSignModel* signModel() const { return model_; }
    Grid* acceptanceGrid() const { return MSFlCondizione_; }
    QComboBox* levelList(int measure, int value) const { return (measure == 0 ? CombLiv1_ : CombLiv2_)[static_cast<std::size_t>(value)]; }
    QPushButton* signButton(int k) const { return ComCF_[static_cast<std::size_t>(k)]; }
    QSlider* slider() const { return Slider1_; }
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    // "Creazione Sistema:": Label1(0), Label1(1), Label2, Label3 as 0..3; Command1(0), Command1(1).
    QGroupBox* creationFrame() const { return Frame4_; }
    QLabel* creationLabel(int index) const { return CreationLabels_[static_cast<std::size_t>(index)]; }
    QPushButton* creationButton(int index) const { return Command1_[static_cast<std::size_t>(index)]; }
    core::ColonneFiltro::Session& session() { return *session_; }
    int currentColumn() const;  // filter column 1..10000
    int currentMatch() const;   // 1..MatchCount

    // The sign grid: a cell made current, a typed key, a right click, a sign button.
    void selectCell(int match, int column);
    void typeSignKey(QChar key);
    void rightClickCell(int match, int column);
    void ComCF_Click(int k);
    // The acceptance grid: a click, a key, a drag (value -1: the label column).
    void clickValue(int measure, int value);
    void typeValueKey(QChar key);
    void dragValue(int measure, int value, Qt::MouseButtons buttons);
    void chooseLevel(int measure, int value, int level);
    void Cancella_Click(int index);

    // Replaceable by tests: the name dialog (empty: cancelled), the .cac chooser (empty: cancelled).
    std::function<QString()> askName;
    std::function<QString()> chooseMatrix;
    // The import chooser `ColonneFiltroMatr` ("Matrici", "Vincenti", "Sistemi", "Personali",
    // "Random"; empty: cancelled), the chosen system for "Sistemi", and the generator or import
    // dialog, shown modally unless a test drives it.
    std::function<QString()> chooseSource;
    std::function<QString()> chooseSystem;
    std::function<QString()> chooseReduced;
    std::function<QString()> choosePreset;
    std::function<void(QDialog&)> runDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void placePanels();

private:
    void SetUpGrids();
    void ShowFilterColumns();
    void PrepareStatisticsGrid();
    void ShowColumnSettings();
    void paintValue(int measure, int value);
    // The acceptance grid's current cell made (row, col), and the row rule run for it.
    void setValueCell(int row, int col);
    void rowChanged(int row);
    void ScrollToCurrentColumn();
    void afterEdit(int column);
    void takeNewTotal();
    void DeleteFilterColumns();
    void InsertFilterColumn();
    void RankSigns(int rank);
    void SaveAs(const char* extension);
    // A reduced (.cnp) or columnar system built from the filter columns in the frame "Creazione Sistema:".
    // The frame "Creazione Sistema:" in the commands' place, or the commands back.
    void showCreation(bool shown);
    core::ColonneFiltro::BuildOutcome BuildSystem(bool columnar, const std::string& name, const std::filesystem::path& file);
    void LoadMatrix();
    void Import();
    // The presets of the outside program's exports: list 0 (Vrelcampionato) or 1 (SuperVrel).
    void PresetCommand(int list);
    // "Formula 13": the formula window, whose hand-over appends filter columns.
    void OpenFormula13();
    // The messages of a load that did not go through; a load that did takes the new total.
    void showLoad(const core::ColonneFiltro::LoadOutcome& out, const QString& name, const QString& damagedCaption = "Matrice manomessa:");
    void RefreshAfterChange();
    void ShowArchiveStatistics() override;
    void ShowCountStatistics() override;
    bool tryClose() override;
    bool validate();

    std::unique_ptr<core::ColonneFiltro::Session> session_;
    FilterSignModel* model_ = nullptr;
    QTableView* MSFleColFiltro_ = nullptr;
    QWidget* Frame2_ = nullptr;
    QWidget* Frame3_ = nullptr;
    QSlider* Slider1_ = nullptr;
    std::array<QComboBox*, 15> CombLiv1_{}, CombLiv2_{};
    std::array<QPushButton*, 43> ComCF_{};
    std::array<QPushButton*, 21> Cancella_{};
    QGroupBox* Frame4_ = nullptr;
    QWidget* commands_ = nullptr;  // the rows of commands, whose place the frame takes
    std::array<QLabel*, 4> CreationLabels_{};
    std::array<QPushButton*, 2> Command1_{};
    int32_t CreationCancelled = 0;
    bool building_ = false;
    std::array<std::array<int, 15>, 15> PicchettoRankSigns{};  // (match 1..14, rank 0..2)
    bool suppressControlEvents_ = false;
    bool dragged_ = false;
    int lastGridRow_ = 0;  // `LastGridRow`: the row at the last refresh a row change made
};

}  // namespace ui
