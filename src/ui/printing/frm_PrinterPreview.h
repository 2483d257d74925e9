#pragma once
// "Anteprima di Stampa:    QMR-Pelvanor": shows a document recorded on the print surface one page at a
// time, zooms (20 to 200 %), scrolls, pages, chooses the printer and prints the whole document or the
// page on show. The window owns the surface its callers draw on (Preview()). Callers: take Preview(),
// StartDoc, draw, EndDoc, ShowReport, then exec() the window (or PrintReport without showing it).
#include <QDialog>
#include <QLabel>
#include <memory>

#include "core/program/Program.h"
#include "platform/printing/cPrinterPreview.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;

namespace ui {

// A picture box the surface plays pages into.
class PrintPageBox : public QLabel, public platform::printing::PictureBox {
public:
    explicit PrintPageBox(QWidget* parent) : QLabel(parent) {}
    // The pixels inside the box's frame: the sheet fills them and nothing is scaled again.
    QSize ClientSize() const override { return contentsRect().size(); }
    void ShowPicture(const QImage& page) override;
};

class frm_PrinterPreview : public QDialog {
    Q_OBJECT
public:
    frm_PrinterPreview(core::Program& program, platform::printing::Printer& printer, QWidget* parent = nullptr);
    ~frm_PrinterPreview() override;

    // The surface; created on first use, released when the window closes.
    platform::printing::cPrinterPreview& Preview();
    bool HasPreview() const { return preview_ != nullptr; }
    // Toolbar button by position, 1 to 14 (callers disable buttons by position).
    QAction* BarButton(int position) const;
    void ButtonClick(const QString& key);
    int Zoom() const { return zoom_; }
    // Scroll values as the layout gives them: the page box's left and top edges in twips.
    int HSValue() const { return hs_.value; }
    int VSValue() const { return vs_.value; }
    void SetHSValue(int value);
    void SetVSValue(int value);
    void ChoosePrinter(int index);  // as a choice in the printer list

    platform::printing::MessageFn ShowMessage = platform::printing::ShowStandardMessage;

    QToolBar* Bar;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QComboBox* Combo1;
    QLabel* Text3;
    PrintPageBox* PCT;
    QScrollBar* HS;
    QScrollBar* VS;
    QFrame* shape_Rettangolo;
    QPushButton* Command1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public slots:
    void done(int result) override;

protected:
    // The listing's preview (Frm_P2): its own caption and printer-error text, no printer choice.
    frm_PrinterPreview(core::Program& program, platform::printing::Printer& printer, QWidget* parent, bool listing);

private:
    // A bar whose range may run backwards (maximum below minimum), as the page box's edges need.
    struct BarRange { int min = 0, max = 0, value = 0; };
    void FillPrinterList();
    void ShowZoomedPage();
    void Layout();
    void ApplyRange(QScrollBar* bar, BarRange& range, int min, int max, int small, int large);
    void OnBarMoved(QScrollBar* bar, BarRange& range, int internal);
    void PrinterError();

    core::Program& program_;
    platform::printing::Printer& printer_;
    std::unique_ptr<platform::printing::cPrinterPreview> preview_;
    QList<QAction*> buttons_;
    int zoom_ = 100;
    int boxWidthTwips_ = 0, boxHeightTwips_ = 0;
    BarRange hs_, vs_;
    bool sizingFailed_ = false;
    bool listing_ = false;
};

// "Anteprima Tabulato:": the preview of the system report and column listing, with the slip
// preview's page display, keys and zoom and without its printer choice. Preview2 is its surface.
class Frm_P2 : public frm_PrinterPreview {
    Q_OBJECT
public:
    Frm_P2(core::Program& program, platform::printing::Printer& printer, QWidget* parent = nullptr)
        : frm_PrinterPreview(program, printer, parent, true) {}
    platform::printing::cPrinterPreview& Preview2() { return Preview(); }
};

// The listing preview's printer-error text.
QString ListingPrinterErrorText();

}  // namespace ui
