#pragma once
// "Anteprima di stampa": the report recorder's preview. Shows one recorded page at a time on a page
// box of the sheet's size times a zoom of 10 to 250 %, centred in a page area with two shadows; pages,
// drags and scrolls the page, fits or resets the zoom, lays a 5 mm grid under it, deletes pages,
// prints the current page or a selection, and changes printer carrying the settings over.
#include <QDialog>
#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/printing/EasyPrint.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;

namespace ui {

// The page box: shows the page drawn on its picture and reports the mouse for dragging.
class PreviewPageBox : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPageBox(QWidget* parent);
    platform::printing::ImageTarget& Picture() { return picture_; }
    void ResizeBox(QSize pixels);

signals:
    void pressed(Qt::MouseButton button, QPoint global);
    void moved(QPoint global);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    platform::printing::ImageTarget picture_;
};

class F_Anteprima : public QDialog {
    Q_OBJECT
public:
    explicit F_Anteprima(QWidget* parent = nullptr);
    ~F_Anteprima() override;

    // What the recorder's EndDoc does: load the window, make its page box the recorder's output,
    // prepare it, show page 1 and run it modally.
    static void Open(platform::printing::EasyPrint& recorder, QWidget* parent = nullptr);
    // What a window that prints a report hands its recorder: `recorder.ShowPreview = F_Anteprima::Opener(this);`
    static platform::printing::EasyPrint::PreviewFn Opener(QWidget* parent = nullptr) {
        return [parent](platform::printing::EasyPrint& recorder) { Open(recorder, parent); };
    }

    void Init(platform::printing::EasyPrint& recorder);
    void ShowFirstPage();
    void GestioneLimitiScroll();
    void VisualizzaPagina();
    void StampaConSelezione();
    void DisegnaGriglia();

    void ButtonClick(const QString& key);
    QAction* ToolbarButton(int position) const;
    int CurrentPage() const { return currentPage_; }
    int ZoomPercent() const;
    // The page box's place and size in the page area, whole millimetres.
    QRect PageBoxMm() const;
    int RestingLeft() const { return restingLeft_; }
    int RestingTop() const { return restingTop_; }
    // Opens the page selection dialog; tests drive it through this hook.
    std::function<void(class F_SelPagine&)> OnSelectionDialog;

    platform::printing::MessageFn ShowMessage = platform::printing::ShowStandardMessage;

    QToolBar* Toolbar1;
    QLineEdit* Text1;
    QLineEdit* TxtPag;
    QComboBox* CmbZoom;
    QComboBox* CmbPrinter;
    QWidget* PicContainer;
    PreviewPageBox* PicPrinter;
    std::array<QFrame*, 2> Ombra;
    QScrollBar* VScroll1;
    QScrollBar* HScroll1;
    QPushButton* Command1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyColours();
    void FillZoomList();
    void SelectZoom100();
    void LayoutWindow();
    void SizePageBox();
    void PlaceShadows();
    void MovePageBox();
    void ResetScroll();
    void EnableControls();
    void ApplyZoom();
    void FitZoom();
    void SelectChosenPrinter();
    void MemImpParamPrinter(bool store);
    void SetPaperSize(int code);
    void RefreshAfterPrinterChange();
    void ShowPrinterSetupDialog();
    void DeleteCurrentPage();
    void PrintCurrentPage();
    void SelectZoomEntry(int index);
    double MmToPxX(double mm) const;
    double MmToPxY(double mm) const;
    QSizeF AreaMm() const;
    void Message(const QString& text, const QString& title = {});

    platform::printing::EasyPrint* recorder_ = nullptr;
    QList<QAction*> buttons_;
    int currentPage_ = 0;
    bool zoomFilling_ = false, printerFilling_ = false, dragging_ = false;
    QPoint dragStart_;
    int dragStartH_ = 0, dragStartV_ = 0;
    int restingLeft_ = 10, restingTop_ = 10;
    int offsetX_ = 0, offsetY_ = 0;
    std::array<int, 5> remembered_{};
    double boxWidthMm_ = 0, boxHeightMm_ = 0;
    QPointF boxAtMm_;
};

}  // namespace ui
