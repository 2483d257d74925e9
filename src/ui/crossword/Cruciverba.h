#pragma once
// "Cruciverba:": the 13 x 13 crossword grid, its forecast column, the insertion from the picchetto,
// the scheme files, the expansion of every line in play and the hand-over of the developed crossword
// to slip printing, the column listing, the result check and the prospectus.
//
// While it is open the crossword stands in for the current system: the scheme's name, the forecast
// column and the developed rows take the system's place. Closing, by any way, gives back every
// field it took (name, description, guarantee, forecast, "il 9" options and counts, merged rows).
// The crossword always plays 13 matches: at 14 the hand-overs run with the match count at 13 and
// the count is put back afterwards.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "core/crossword/Cruciverba.h"
#include "core/system/CurrentSystem.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolBar;

namespace core { struct Program; }
namespace platform::printing { class cPrinterPreview; }

namespace ui {

class Grid;
class frm_PrinterPreview;

class Cruciverba : public QDialog {
    Q_OBJECT
public:
    explicit Cruciverba(core::Program& program, QWidget* parent = nullptr);
    ~Cruciverba() override;

    // What the window asks of other areas. An empty function leaves that key with its preparation
    // only (the expansion).
    std::function<QString()> OpenBrowser;          // the scheme browser: "<name>.sck" or empty
    std::function<QString(const QString&)> AskSaveAsName;  // "Salva col nome:": the name or empty
    std::function<void()> OpenSlipPrinting;        // ImpostaStampa with "CedolinaNo"
    std::function<void()> OpenListing;             // the column listing (MessageAnswer 97)
    std::function<void()> OpenResultCheck;         // Spoglio on the stored rows
    std::function<void()> OpenProspectus;          // the prospectus in the print preview

    // ---- controls (names as documented) ----
    QToolBar* Toolbar2 = nullptr;
    QToolBar* Toolbar2Row2 = nullptr;  // the commands after "Spoglio", a second row of Toolbar2
    std::array<QAction*, 22> Buttons{};  // by toolbar index 1..21; separators too
    QFrame* Frame5 = nullptr;
    Grid* MsCruciv = nullptr;
    Grid* MSFlPicchetto = nullptr;
    std::array<QPushButton*, 40> Com1{};  // 1..39
    std::array<QPushButton*, 8> ComSegniScedina{};
    std::array<QCheckBox*, 2> CheckDV{};
    QCheckBox* Checkdiagonali = nullptr;
    std::array<QRadioButton*, 3> Opt1312{};
    QScrollBar* HScrDoppiaR = nullptr;
    QScrollBar* HScrTriplaR = nullptr;
    QLabel* LabDoppiaR = nullptr;
    QLabel* LabTriplaR = nullptr;
    QPushButton* CommInserisci = nullptr;
    QPushButton* ComRossoNero = nullptr;
    QGroupBox* Frame2 = nullptr;
    QProgressBar* ProgrBar = nullptr;
    QLabel* Label1_13 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Esci = nullptr;
    QLabel* LabCurrency = nullptr;
    QLabel* LabPrezzo = nullptr;
    QLabel* LabNumCol = nullptr;
    QScrollBar* VScQuote = nullptr;
    QLabel* LabQuota1 = nullptr;
    QLabel* LabQuota2 = nullptr;
    QLabel* LabCosto = nullptr;
    QPushButton* CommChiudi = nullptr;

    // ---- window state ----
    core::Cruciverba::Grid Cells{};
    core::Cruciverba::LineTableArray LineTable{};
    core::Cruciverba::LineSettings Lines;
    int32_t GuaranteeOption = 0;
    int32_t GridComplete = 0;
    int32_t SchemeState = 0;
    int32_t CrosswordShares = 1;
    int32_t SchemeReservedValue = 0;  // line 184 of the scheme file, written back as it was read
    QString TransferFileName;

    // ---- procedures ----
    void ResetScheme();
    void WriteSign(int button);  // ComSegniScedina(button)
    void ToggleForecastSign(int row, char sign);
    void RefreshLineTable();
    void ClearExpansion();
    void Insert();  // "<--- Inserisci_"
    // With `rowsFrom`, the developed rows of that scheme move to `name` in the same save.
    bool SaveScheme(const QString& name, const QString& rowsFrom = QString());
    // Opens "<name>.sck"; an empty name only repaints. A damaged or missing file gives an empty
    // scheme under a default name, and a damaged one says so.
    void LoadScheme(const QString& fileName);
    void ChooseDefaultSchemeName();
    void ExpandCrossword();
    void ButtonClick(const QString& key);
    void ShowShareCost();
    // giocate\cedolina.txt for the slips of the developed crossword (13 matches, its shares).
    bool WriteSlipHandOver();
    // 1 "Sì" (saved), 2 "No", 3 "Annulla" (SchemeState 5 then back to 1); 0 when nothing was asked.
    int AskSaveScheme();
    bool Running() const { return running_; }
    // The number LabNumCol shows.
    long long ShownColumns() const;
    QString ForecastText(int row) const;
    // The one-page prospectus of the scheme, drawn and closed on `page`; false when the surface failed
    // the document (it has said so), which then must not be shown.
    bool DrawProspectus(platform::printing::cPrinterPreview& page) const;
    // `PrintProspectus`: the prospectus drawn on a fresh print preview and shown in it; a failed
    // document shows nothing and leaves the flags as they were.
    void PrintProspectus();
    std::function<void(frm_PrinterPreview&)> ShowPreview;  // the preview's modal run; tests look instead

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void paintCells();
    void setCaption();
    void setSchemeButtonsEnabled(bool on);
    void handOver(const std::function<void()>& open, const std::string& description);
    bool mayDiscardSystemColumns();
    void restoreSystem();

    core::Program& program_;
    core::Cruciverba::Random random_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    bool columnsDiscardAsked_ = false;
    bool restored_ = false;
    bool lastRunFailed_ = false;
    int32_t crosswordGuarantee_ = 13;
    // What the window took from the current system, given back on closing.
    struct Kept {
        std::string SystemName, SystemDescription;
        int32_t SystemColumnCount = 0, GuaranteePoints = 0, Il9Participation = 1, Il9OncePerEqualColumns = 1;
        int32_t Il9ColumnCount = 0, MergedRowCount = 0, StoredMergedRowCount = 0, MatchCount = 14;
        std::array<core::ForecastCode, 14> Forecast{};
    } kept_;
};

class Shell;
// "Cruciverba" (F12) of the "Impostazione generale" menu and its toolbar button 20.
void InstallCrossword(Shell& main, core::Program& program);
// The window with its browser, slip printing and result check wired.
void OpenCrossword(QWidget* owner, core::Program& program, const std::function<void(Cruciverba&)>& prepare = {});

}  // namespace ui
