#pragma once
// "Anteprima Cedolina:": the betting shop's picture receipt for the played system, laid out on the
// window as it will be printed: contest, one row per match (teams and signs), the system's figures,
// the shop, the cost or its shares, a picture of the chosen category with its caption, advertising
// lines. The user recolours element groups from a palette, picks a category and a picture, and prints
// a capture of the receipt through the report printer's preview.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/printing/ReceiptLayout.h"
#include "platform/printing/EasyPrint.h"
#include "platform/printing/Printer.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace core { struct Program; }

namespace ui {

class InposCedolina : public QDialog {
    Q_OBJECT
public:
    InposCedolina(core::Program& program, platform::printing::Printer* printer = nullptr, QWidget* parent = nullptr);
    ~InposCedolina() override;

    // How the print's preview is shown (default: the report preview window).
    platform::printing::EasyPrint::PreviewFn ShowPreview;

    // ---- operations ----
    void ComChiudi_Click(int index);  // 0 "Chiudi", 1 "Annulla", 2 colour frame's "Chiudi", 3 "Cambia Colori"
    void OptColora_Click(int index);
    void ApplyChosenColour(int row, int column);
    void ChangeCategory(const QString& category);
    void CombFoto_Click(int index);
    void StampaCedolaSistema();
    uint32_t GroupColour(int group) const;  // the colour of a settings line 1..13

    // ---- state ----
    std::string ReceiptCategory;  // "Natale\"
    int PictureIndex = 0;
    core::InposCedolina::PictureCatalogue Catalogue;
    int CatalogueLoading = 0;
    int ColourTarget = 100;

    // ---- controls ----
    QFrame* FramSchedinaX;
    QLineEdit* TexScrittaX;
    std::array<QLabel*, 2> Image1{};
    QLabel* LabConcorsoX;
    QGroupBox* Frame12X;
    std::array<QLabel*, 15> LabSqadra1{}, LabSqadra2{}, LabSqadraPro{};  // rows 1..14
    QFrame* Frame22X;
    std::array<QLabel*, 11> LabCondiz2X{};
    QFrame* Frame4X;
    QLabel *LabQSanaX, *LabQuotX, *LabQuota1X, *LabQuota2X, *LabCostoX, *LabCondCostoX;
    QFrame* Line1X;
    QLabel* ImagCheVoglio;
    std::array<QLineEdit*, 3> TextPublicita{};
    QLabel* LabMorvellina;
    QListWidget* List3;
    QComboBox* CombFoto;
    QGroupBox* Frame3;
    std::array<QRadioButton*, 2> OptionDis{};
    std::array<QPushButton*, 4> ComChiudi{};
    QPushButton* StampaSinglSistemi;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 12> OptColora{};
    QTableWidget* MSFlexColore;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadSlipOrder();
    void ReadTeamNames();
    void FillReceiptTexts();
    void FitFigure(QLabel* label);
    void LoadCategories();
    void ReadPictureCatalogue();
    void ScanPictureFolder();
    void ShowReceiptPicture();
    void ChooseReceiptPicture();
    void LoadReceiptSettings();
    core::InposCedolina::ReceiptSettings ReceiptSettingsShown() const;
    void SavePictureCatalogue();
    void SetGroupColour(int target, uint32_t colour);
    void SetWorkingControlsVisible(bool visible);

    core::Program& program_;
    std::unique_ptr<platform::printing::Printer> ownPrinter_;
    platform::printing::Printer* printer_;
    core::InposCedolina::SlipOrderFields order_;
    std::string receiptSystemName_;
    std::array<uint32_t, 14> colours_{};  // by settings line 1..13
};

}  // namespace ui
