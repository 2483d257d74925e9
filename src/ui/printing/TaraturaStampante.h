#pragma once
// "Taratura Stampante": the calibration windows of the slip layouts. One frame serves the four
// layouts; `ImpostaVrel14VerEst` (the domestic slip in either orientation), `ImpostaVrel14VerT` and
// `ImpostaVrel18Austria` (the foreign slip) set it up. The user moves and sizes the boxes on a
// picture of the page, prints a test slip (preview or printer), and "OK" stores the boxes in memory
// and writes the box, print options and header files; "Annulla" keeps nothing.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/printing/SlipCalibrationLayout.h"
#include "platform/printing/Printer.h"

namespace platform::printing { class cPrinterPreview; }

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class frm_PrinterPreview;
class Shell;

// The white picture of the page with one rectangle per box in view.
class SlipView : public QWidget {
public:
    explicit SlipView(QWidget* parent) : QWidget(parent) {}
    const core::TaraturaStampante::BoxModel* Boxes = nullptr;
    const core::TaraturaStampante::BoxFlags* Shown = nullptr;
    int SlipColumns = 0, BoxesPerColumn = 0;
    int MarkerWidth = 0, MarkerHeight = 0;
    int CommentLeft = 0, CommentTop = 0;
    uint32_t Ink = 0;

protected:
    void paintEvent(QPaintEvent*) override;
};

class SlipCalibrationWindow : public QDialog {
    Q_OBJECT
public:
    using SlipGeometry = core::TaraturaStampante::SlipGeometry;
    // `printer`: the printer to print on; the window makes its own when none is given.
    SlipCalibrationWindow(core::Program& program, const SlipGeometry& geometry, platform::printing::Printer* printer,
                          QWidget* parent);
    ~SlipCalibrationWindow() override;

    const SlipGeometry& Geometry() const { return geometry_; }

    // ---- window state ----
    core::TaraturaStampante::SlipHeader Header;
    core::TaraturaStampante::Corrections Corrections;
    core::TaraturaStampante::BoxModel Boxes{};
    core::TaraturaStampante::BoxFlags Shown{};
    core::StampaSingola2::MarksMatrix Marks{};
    int InkLevel = 1;
    bool DefaultsChosen = false;
    int LastOptionIndex = 0;  // 0 "Tutti", 1 "Metta"
    static constexpr const char* kCommentText = "Nome Schedina N° 8+";

    // ---- operations ----
    void LoadCalibration();
    void Relayout();  // both axes and the marker size, from the header and corrections
    void ShowColumnsInUse();
    int ColumnsInUse() const;
    int TestedColumns() const;  // the columns in use that the window lays out
    // The test slip drawn on `target` from the boxes on screen.
    // False when the surface failed the document (it has said so): nothing to show or print.
    bool DrawTestSlip(platform::printing::cPrinterPreview& target);
    void CommChiudi_Click(int index);
    // False, with a message, when the boxes as laid out would leave the 16-bit page coordinates.
    bool BoxesFitThePage();
    void ComPosStampa_Click(int index);
    void ComSpazAB_Click(int index);

    // What the window asks of others; tests replace them.
    std::function<void(frm_PrinterPreview&)> ShowPreview;
    platform::printing::MessageFn ShowMessage = platform::printing::ShowStandardMessage;
    platform::printing::Printer& printer() { return *printer_; }

    // ---- controls ----
    SlipView* Picture1;
    std::array<QLabel*, 7> LabFinestre{};
    std::array<QToolButton*, 5> ComPosStampa{};  // 1 up, 2 down, 3 left, 4 right
    std::array<QToolButton*, 11> ComSpazAB{};    // 1..4 spacings, 5..8 marker, 0/9/10 centres
    std::array<QGroupBox*, 14> Frame5HHSS{};
    std::array<QScrollBar*, 14> HHShap3{}, SShap3{};
    std::array<QLabel*, 14> HHLabel{}, SSLabel{};
    std::array<QSlider*, 6> Slider1{};  // 2, 3 comment; 4 ink; 5 discrepancy
    QGroupBox* Frame3;                   // "Consumo Inh.Taratura"
    std::array<QRadioButton*, 2> Option1{}, Option2{};
    QRadioButton* OpVert = nullptr;
    QComboBox* CombLiv2;
    QComboBox* Combo1;
    QPushButton* ComPropieta;
    std::array<QPushButton*, 5> CommChiudi{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void HHShap3_Change(int K, int value);
    void SShap3_Change(int K, int value);
    void Slider1_Change(int index, int value);
    void CombLiv2_Click();
    void Option1_Click(int index);
    void FillPrinterCombo();
    void ShowLabels();
    void SetCorrection(QScrollBar* bar, int value, int K, bool shift);
    void SetSlider(int index, int value);
    // Up/down act on the value whose axis is the screen's vertical.
    int32_t& PositionOnScreenAxis(bool vertical);
    int32_t& SpacingOnScreenAxis(bool vertical);

    core::Program& program_;
    const SlipGeometry& geometry_;
    std::unique_ptr<platform::printing::Printer> ownPrinter_;
    platform::printing::Printer* printer_;
    std::unique_ptr<frm_PrinterPreview> preview_;
};

// The domestic slip, `PrintOrientation` 0 ("ver") or 1 ("ori", `ImpostaVrel14OriEst`).
class ImpostaVrel14VerEst : public SlipCalibrationWindow {
public:
    ImpostaVrel14VerEst(core::Program& program, int printOrientation, platform::printing::Printer* printer = nullptr,
                        QWidget* parent = nullptr);
};
// The foreign slip, `PrintOrientation` 0.
class ImpostaVrel14VerT : public SlipCalibrationWindow {
public:
    explicit ImpostaVrel14VerT(core::Program& program, platform::printing::Printer* printer = nullptr, QWidget* parent = nullptr);
};
// The foreign slip, `PrintOrientation` 1.
class ImpostaVrel18Austria : public SlipCalibrationWindow {
public:
    explicit ImpostaVrel18Austria(core::Program& program, platform::printing::Printer* printer = nullptr,
                                  QWidget* parent = nullptr);
};

// The calibration window of the program's slip layout and print orientation; nullptr when the
// settings name none.
std::unique_ptr<SlipCalibrationWindow> MakeCalibrationWindow(core::Program& program, platform::printing::Printer* printer,
                                                             QWidget* parent);
// Opens that window modally; the boxes in memory are those of the current layout afterwards.
void OpenSlipCalibration(core::Program& program, QWidget* parent);
// "Taratura Stampante" of the main window's "Stampa" menu.
void InstallSlipCalibration(Shell& main, core::Program& program);

}  // namespace ui
