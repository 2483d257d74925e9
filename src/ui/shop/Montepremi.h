#pragma once
// "Prospetto Montepremio:": the shop fills in the wins made at its counter and lays them out on a
// one-page A4 poster for its window, previewed and printed through the print preview. The texts are
// kept between sessions in enal\montepremi.txt, written only through "OK:".
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/shop/Poster.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace core { struct Program; }
namespace platform::printing { class Printer; }

namespace ui {

class frm_PrinterPreview;

class Montepremi : public QDialog {
    Q_OBJECT
public:
    explicit Montepremi(core::Program& program, platform::printing::Printer* printer = nullptr, QWidget* parent = nullptr);
    ~Montepremi() override;

    void Form_Load();
    void PulsanteGiu_Click(int index);  // 0 "Anteprima..", 1 "OK:", 2 "Annulla"
    // Draws the poster on a fresh preview document and shows the preview window.
    void DrawPoster();
    core::Montepremi::PosterTexts Texts() const;

    std::array<QLineEdit*, 3> Text1{};
    std::array<QLineEdit*, 7> TextQ{};  // 1 to 6
    std::array<QLineEdit*, 7> TextT{};  // 1 to 6
    std::array<QLabel*, 6> LabelN{};
    std::array<QLabel*, 8> Label1{};
    std::array<QPushButton*, 3> PulsanteGiu{};
    int SavePosterOnClose = 0;

    // Tests look at the preview instead of running it modally.
    std::function<void(frm_PrinterPreview&)> ShowPreview;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    core::Program& program_;
    std::unique_ptr<platform::printing::Printer> ownPrinter_;
    platform::printing::Printer* printer_;
};

void OpenPoster(core::Program& program, QWidget* parent);

}  // namespace ui
