#pragma once
// "Seleziona pagine da stampare:": prints a range of the recorded pages, or pages picked from a list,
// on the current printer; every confirmation is one print job.
#include <QDialog>
#include <array>

#include "platform/printing/EasyPrint.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ui {

class F_SelPagine : public QDialog {
    Q_OBJECT
public:
    explicit F_SelPagine(QWidget* parent = nullptr);

    void Init(platform::printing::EasyPrint& cEasy, int nOffX, int nOffY);
    void Confirm();  // "CONFERMA"
    bool VerificaCoerenza();

    platform::printing::MessageFn ShowMessage = platform::printing::ShowStandardMessage;

    std::array<QLabel*, 6> Label1{};
    QComboBox* Combo1;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QGroupBox*, 2> Frame2{};
    std::array<QLineEdit*, 2> Text1{};
    QListWidget* List1;
    QLabel* LabNumSel;
    std::array<QPushButton*, 2> Command1{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void VisualizzaFrameSelez();
    void LoadLstPagine();
    void StampaRange();
    void StampaConNumeri();
    void ShowSelectedCount();

    platform::printing::EasyPrint* easy_ = nullptr;
    int offX_ = 0, offY_ = 0;
    bool busy_ = false;
};

}  // namespace ui
