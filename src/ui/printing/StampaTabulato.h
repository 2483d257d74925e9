#pragma once
// "Stampa:": builds the system report or the column listing on the print surface, line by line,
// then shows it in "Anteprima Tabulato:" or prints the chosen copies to a printer or a PDF file.
// Opened from the main window it waits for the user; opened for a listing by another window
// (requests 97, 98, 99) it builds, previews and closes at once.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/app/PerTutti.h"
#include "core/printing/Tabulato.h"
#include "platform/printing/Printer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace core { struct Program; }

namespace ui {

class RunReporter;

class Frm_P2;
class Shell;

class StampaTabulato : public QDialog {
    Q_OBJECT
public:
    // `request` (MessageAnswer): 97 crossword, 98 rows handed over in SystemColumns, 99 reduced
    // system; any other value the report from the main window.
    StampaTabulato(core::Program& program, int request = 0, platform::printing::Printer* printer = nullptr,
                   QWidget* parent = nullptr);
    ~StampaTabulato() override;

    // What other windows hand in.
    // Shows the finished preview (default: modally).
    std::function<void(Frm_P2&)> ShowPreview;
    // The reduced-system window fills its guarantee, errors, forecast and notes into the header.
    std::function<void(core::StampaTabulato::ListingHeaderInput&)> FillListingHeader;
    // The program's version, printed in the header.
    QString VersionText;

    // ---- controls (names as documented) ----
    QGroupBox* FrameSSS = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* ComPropieta = nullptr;
    QGroupBox* FrameCarattere = nullptr;
    std::array<QRadioButton*, 3> OptionCarattere{};
    QGroupBox* Framess = nullptr;
    std::array<QCheckBox*, 6> ChStampa{};
    QCheckBox* ChStampaSelez = nullptr;
    QLineEdit* TextCopie = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QPushButton* AnteprimaStampa = nullptr;
    std::array<QPushButton*, 3> PulsanteGiu{};
    QGroupBox* FrameS = nullptr;
    std::array<QLineEdit*, 2> TextSched{};
    QGroupBox* FrameProgress = nullptr;
    QProgressBar* ProgrBar = nullptr;
    QLabel* Label3 = nullptr;

    core::StampaTabulato::ReportState& State() { return state_; }
    int Request() const { return request_; }

    // ---- operations ----
    void AnteprimaStampa_Click();        // the build
    void PulsanteGiu_Click(int index);   // 0 print, 1 close or suspend, 2 stop
    void OptionCarattere_Click(int index);
    void ChStampa_Click(int index);
    void ChStampaSelez_Click();
    void Combo1_Click();
    void TextCopie_Change();
    void HScroll1_Change();
    void LoadFontOption();
    void SaveFontOption();
    // Shows the box for a report error number (ReportPrinterError).
    void ReportPrinterError(int errorNumber);

    // Pages of the last built document, 0 before any.
    int LastPageCount() const { return lastPages_; }
    int CopiesSent() const { return copiesSent_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool mayClose();
    void lockWhileBuilding(bool locked);
    void finishBuild();
    // The rows the listing prints; false when the build is to stop (no columns, suspended merge).
    bool prepareRows();
    core::StampaTabulato::ListingInput listingInput(RunReporter& reporter) const;
    core::StampaTabulato::ListingHeaderInput listingHeader() const;
    void listPrinters();

    core::Program& program_;
    int request_ = 0;
    platform::printing::Printer* printer_ = nullptr;
    std::unique_ptr<platform::printing::Printer> ownPrinter_;
    std::unique_ptr<Frm_P2> preview_;
    core::StampaTabulato::ReportState state_;
    std::vector<core::PerTutti::StoreRow> rows_;
    bool closing_ = false;
    int lastPages_ = 0, copiesSent_ = 0;
};

// Opens "Stampa:" for a listing (request 97, 98 or 99): builds it and shows its preview at once.
// `prepare` may set the window up first.
void OpenListingWindow(QWidget* owner, core::Program& program, int request,
                       const std::function<void(StampaTabulato&)>& prepare = {});

// Wires "Stampa tabulato" of the "Stampa" menu and the toolbar key "StampaTabulato".
void InstallListingPrinting(Shell& main, core::Program& program);

}  // namespace ui
