/*
 * Lets the user pick recorded pages, as a range or from a list, and prints them as one job. Init
 * must come first: it stores the recorder and offsets and fills both ways of choosing. Confirm
 * then takes the one whose radio button is checked, and either print method starts with
 * VerificaCoerenza, which reports the first problem and stops the job. The dialog stays open after
 * printing.
 */
#include "ui/printing/F_SelPagine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "ui/common/DigitBox.h"
#include "ui/common/KeepRoom.h"

namespace ui {

using platform::printing::MessageRequest;

namespace {
// The page a box names; a number no page number holds reads as beyond every page, never as 0.
int PageOf(const QLineEdit* box) { return TypedNumber<int>(box->text()).value_or(std::numeric_limits<int>::max()); }
}  // namespace

F_SelPagine::F_SelPagine(QWidget* parent) : QDialog(parent) {
    setObjectName("F_SelPagine");
    setWindowTitle("Seleziona pagine da stampare:");
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* printerRow = new QHBoxLayout;
    Label1[0] = new QLabel("Stampante  :");
    Combo1 = new QComboBox;
    Combo1->setObjectName("Combo1");
    printerRow->addWidget(Label1[0]);
    printerRow->addWidget(Combo1, 1);
    root->addLayout(printerRow);

    Frame1 = new QGroupBox;
    Frame1->setObjectName("Frame1");
    auto* frame = new QVBoxLayout(Frame1);
    Label1[1] = new QLabel("Selezione pagine");
    frame->addWidget(Label1[1]);
    Option1[0] = new QRadioButton("Usa un range");
    Option1[1] = new QRadioButton("Seleziona numeri");
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QString("Option1_%1").arg(i));
        frame->addWidget(Option1[i]);
        // The clicked signal comes from the user, not from setChecked, so the constructor calls
        // VisualizzaFrameSelez itself at its end.
        connect(Option1[i], &QRadioButton::clicked, this, [this] { VisualizzaFrameSelez(); });
    }
    Option1[0]->setChecked(true);
    Frame2[0] = new QGroupBox;
    auto* range = new QGridLayout(Frame2[0]);
    Label1[2] = new QLabel("Da pagina :");
    Label1[3] = new QLabel("A pagina :");
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit;
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        Text1[i]->installEventFilter(this);
        HoldRule(Text1[i], DigitOnly);
        range->addWidget(Label1[2 + i], i, 0);
        range->addWidget(Text1[i], i, 1);
    }
    // The list frame stands on the same spot as the range frame; one of the two shows.
    Frame2[1] = new QGroupBox;
    auto* list = new QVBoxLayout(Frame2[1]);
    Label1[4] = new QLabel;
    Label1[5] = new QLabel("Numeri pagina");
    List1 = new QListWidget;
    List1->setObjectName("List1");
    // Each click toggles one row and leaves the others, so pages can be gathered without holding a
    // key.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedCount(); });
    LabNumSel = new QLabel;
    LabNumSel->setObjectName("LabNumSel");
    list->addWidget(Label1[5]);
    list->addWidget(List1);
    list->addWidget(LabNumSel);
    // Each keeps its room while the other shows, so a switch moves neither frame nor buttons.
    frame->addWidget(OnePlace(Frame1, {Frame2[0], Frame2[1]}));
    root->addWidget(Frame1);

    auto* buttons = new QHBoxLayout;
    Command1[0] = new QPushButton("CONFERMA");
    Command1[1] = new QPushButton("CHIUDI");
    Command1[0]->setObjectName("Command1_0");
    Command1[1]->setObjectName("Command1_1");
    // Keeps Enter from pressing this button while the focus is elsewhere in the dialog, which
    // would start a print.
    Command1[0]->setAutoDefault(false);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Confirm(); });
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    root->addLayout(buttons);
    VisualizzaFrameSelez();
}

// Keeps a pointer to the recorder, which must outlive the dialog. The pointer has to be set before
// LoadLstPagine, which asks it for the page count.
void F_SelPagine::Init(platform::printing::EasyPrint& cEasy, int nOffX, int nOffY) {
    easy_ = &cEasy;
    offX_ = nOffX;
    offY_ = nOffY;
    LoadLstPagine();
    cEasy.LoadComboPrinters(*Combo1);
    // The list only shows printers here; changing printer is left to the preview window.
    Combo1->setEnabled(false);
}

void F_SelPagine::VisualizzaFrameSelez() {
    const bool rangeMode = Option1[0]->isChecked();
    Frame2[0]->setVisible(rangeMode);
    Frame2[1]->setVisible(!rangeMode);
}

// Row 0 holds page 1, and StampaConNumeri relies on that order without gaps. The range starts out
// as the whole report: 1 to 8 for 8 pages. With no pages it reads 1 to 0, which VerificaCoerenza
// turns down.
void F_SelPagine::LoadLstPagine() {
    List1->clear();
    const int n = easy_->PagineTotAnteprima();
    for (int p = 1; p <= n; ++p) List1->addItem(QString("Pagina %1").arg(p, 7));
    Text1[0]->setText("1");
    Text1[1]->setText(QString::number(n));
    ShowSelectedCount();
}

void F_SelPagine::ShowSelectedCount() {
    LabNumSel->setText(QString("Pagine selezionate %1").arg(List1->selectedItems().size()));
}

// Filters the two range fields: Backspace and the digits 0 to 9 reach the field, everything else
// is swallowed, Tab included. Enter moves the focus on and doesn't confirm.
bool F_SelPagine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != Text1[0] && watched != Text1[1]))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) focusNextChild();
    return true;
}

// In range mode, true means 1 <= from <= to <= total, which StampaRange relies on. The first
// failing test gives the message. With 8 pages, 0 to 3 fails on the start, 5 to 3 on the order, 9
// to 12 on the start again and 3 to 12 on the end; 4 to 4 passes. A number too large for int reads
// as the largest int and so fails against the total. Without ShowMessage the result is still
// false, only silent.
bool F_SelPagine::VerificaCoerenza() {
    QString problem;
    const int total = easy_ ? easy_->PagineTotAnteprima() : 0;
    if (Option1[0]->isChecked()) {
        const int from = PageOf(Text1[0]), to = PageOf(Text1[1]);
        if (from <= 0) problem = "Pagina DA non valida";
        else if (to < from) problem = QString::fromUtf8("Pagina DA non può essere maggiore di Pagina A");
        else if (from > total) problem = QString("Pagina DA non valida le pagine totali sono %1").arg(total);
        else if (to > total) problem = QString("Pagina A non valida  le pagine totali sono %1").arg(total);
    } else if (List1->selectedItems().isEmpty()) {
        problem = QString::fromUtf8("Nessun numero di pagina è stato selezionato");
    }
    if (problem.isEmpty()) return true;
    if (ShowMessage) ShowMessage({MessageRequest::Icon::Exclamation, windowTitle(), problem, false});
    return false;
}

// The confirm button lies outside Frame1, so disabling the frame doesn't stop a second click;
// busy_ does, should one be handled while a job runs. The frame is disabled so that the choice
// can't be edited meanwhile.
void F_SelPagine::Confirm() {
    if (busy_ || !easy_) return;
    busy_ = true;
    Frame1->setEnabled(false);
    if (Option1[0]->isChecked()) StampaRange();
    else StampaConNumeri();
    Frame1->setEnabled(true);
    busy_ = false;
}

void F_SelPagine::StampaRange() {
    if (!VerificaCoerenza()) return;
    const int from = PageOf(Text1[0]), to = PageOf(Text1[1]);
    for (int p = from; p <= to; ++p) {
        easy_->StampaPaginaAnteprima(p, offX_, offY_);
        // A new page is started only between pages: 3 to 5 prints 3, 4 and 5 with two breaks, and
        // a single page has none. A break after the last would add an empty sheet.
        if (p < to) easy_->PrinterDevice().NewPage();
    }
    // A failed job has been reported, and nothing follows it.
    (void)easy_->EndPrinterJob();
}

// Pages print in list order, not in the order they were clicked. Collecting them first fixes the
// choice before printing starts and tells the loop which page is last. Selected rows 1 and 4
// become pages 2 and 5, with one break between them.
void F_SelPagine::StampaConNumeri() {
    if (!VerificaCoerenza()) return;
    std::vector<int> pages;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) pages.push_back(i + 1);
    for (size_t k = 0; k < pages.size(); ++k) {
        easy_->StampaPaginaAnteprima(pages[k], offX_, offY_);
        if (k + 1 < pages.size()) easy_->PrinterDevice().NewPage();
    }
    // A failed job has been reported, and nothing follows it.
    (void)easy_->EndPrinterJob();
}

}  // namespace ui
