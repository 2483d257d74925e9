#include "ui/printing/InposCedolina.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QHeaderView>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "platform/printing/DrawingTarget.h"
#include "ui/common/Overlay.h"
#include "ui/common/Twips.h"
#include "ui/printing/F_Anteprima.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/PerAnteprima.h"
#include "ui/app/Avviso.h"

namespace ui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The match rows' tops; the fourteenth follows the thirteen of the layout at the same step.
constexpr int kRowTops[15] = {0, 250, 510, 770, 1020, 1270, 1530, 1780, 2040, 2290, 2550, 2800, 3060, 3310, 3560};

constexpr uint32_t kPalette[8][5] = {
    {0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x000001}, {0xC0C0FF, 0x8080FF, 0x0000FF, 0x0000C0, 0x000080},
    {0xC0E0FF, 0x80C0FF, 0x0080FF, 0x004080, 0x404080}, {0xC0FFFF, 0x80FFFF, 0x00FFFF, 0x00C0C0, 0x008080},
    {0xC0FFC0, 0x80FF80, 0x00FF00, 0x00C000, 0x008000}, {0xFFC0C0, 0xFF8080, 0xFF0000, 0xC00000, 0x800000},
    {0xFFC0FF, 0xFF80FF, 0xFF00FF, 0xC000C0, 0x800080}, {0x719328, 0x299686, 0x2D89A4, 0x518080, 0xC78C12},
};
const char* const kTargets[12] = {"Pronostico:", "Squadre:", "Scritta Personale:", "Dati Ricevitoria:", "Dati Sistema:",
                                  "Costo:", "Quota numeri", "Quota Linea:", "Quota Scritta:", "Quota Totale:",
                                  "Morvellina", "Scritta Pubblic."};

QLabel* MakeLabel(QWidget* parent, const QString& text, int l, int t, int w, int h, const char* font, double size, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(PxRect(l, t, w, h));
    QFont f(font);
    f.setPointSizeF(size);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// A label or option takes at least the width its text needs in this platform's font, which runs
// wider than the layout's; it keeps its place and grows to the right.
void WidenToText(QWidget* w) { w->resize(std::max(w->width(), w->sizeHint().width()), w->height()); }

// A figure or a name of the player's that its box on the receipt cannot hold in the design's size
// reads whole in a smaller one: the receipt keeps its layout, and no digit or letter is cut off.
// Each fitting starts again from the design's type and box, kept from the first, so that a short value
// after a long one reads in the design's size again.
void BackToDesign(QLabel* label) {
    constexpr const char* kDesignSize = "vrelDesignPoints";
    constexpr const char* kDesignBox = "vrelDesignBox";
    if (!label->property(kDesignSize).isValid()) {
        label->setProperty(kDesignSize, label->font().pointSizeF());
        label->setProperty(kDesignBox, label->geometry());
    }
    QFont f = label->font();
    f.setPointSizeF(label->property(kDesignSize).toDouble());
    label->setFont(f);
    label->setGeometry(label->property(kDesignBox).toRect());
}

void FitTextToBox(QLabel* label) {
    BackToDesign(label);
    QFont f = label->font();
    while (label->sizeHint().width() > label->width() && f.pointSizeF() > 4) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        label->setFont(f);
    }
}

void SetTextColour(QWidget* w, uint32_t colour) {
    QPalette p = w->palette();
    const QColor c = platform::printing::FromPackedColor(colour);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

}  // namespace

InposCedolina::InposCedolina(core::Program& program, platform::printing::Printer* printer, QWidget* parent)
    : QDialog(parent), program_(program), printer_(printer) {
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::printing::Printer>(program_.ProgramFolder);
        printer_ = ownPrinter_.get();
    }
    setObjectName("InposCedolina");
    setWindowTitle("Anteprima Cedolina:");
    setModal(true);
    setFixedSize(PxSize(11010, 7905));

    FramSchedinaX = new QFrame(this);
    FramSchedinaX->setObjectName("FramSchedinaX");
    FramSchedinaX->setGeometry(PxRect(0, 0, 10890, 6900));
    FramSchedinaX->setAutoFillBackground(true);
    QPalette white = FramSchedinaX->palette();
    white.setColor(QPalette::Window, Qt::white);
    FramSchedinaX->setPalette(white);

    TexScrittaX = new QLineEdit(FramSchedinaX);
    TexScrittaX->setObjectName("TexScrittaX");
    TexScrittaX->setGeometry(PxRect(250, 500, 5900, 510));
    QFont script("Times New Roman");
    script.setPointSize(18);
    script.setBold(true);
    TexScrittaX->setFont(script);
    connect(TexScrittaX, &QLineEdit::editingFinished, this, [this] {
        if (PictureIndex >= 0 && PictureIndex < core::InposCedolina::kPictureSlots) {
            std::string caption = TexScrittaX->text().trimmed().toStdString();
            caption.resize(40, ' ');
            Catalogue.Captions[static_cast<std::size_t>(PictureIndex)] = caption;
        }
    });
    Image1[0] = MakeLabel(FramSchedinaX, "", 2000, 100, 2355, 255, "Arial", 8, false);
    Image1[1] = MakeLabel(FramSchedinaX, "", 960, 6480, 8250, 315, "Arial", 8, false);
    for (auto* i : Image1) i->setScaledContents(true);
    LabConcorsoX = MakeLabel(FramSchedinaX, "", 1800, 1080, 4000, 405, "Arial", 18, false);
    LabConcorsoX->setObjectName("LabConcorsoX");

    Frame12X = new QGroupBox("Pronostico:", FramSchedinaX);
    Frame12X->setObjectName("Frame12X");
    Frame12X->setGeometry(PxRect(200, 1440, 6000, 4000));
    for (int r = 1; r <= 14; ++r) {
        LabSqadra1[r] = MakeLabel(Frame12X, "QMR-Pelvanor", 120, kRowTops[r], 1275, 270, "Arial", 9.75, true);
        LabSqadra2[r] = MakeLabel(Frame12X, "QMR-Pelvanor", 1380, kRowTops[r], 1275, 270, "Arial", 9.75, true);
        LabSqadraPro[r] = MakeLabel(Frame12X, "QMR-Pelvanor", 2640, kRowTops[r], 550, 270, "Arial", 9.75, true);
        LabSqadraPro[r]->setObjectName(QString("LabSqadraPro_%1").arg(r));
        LabSqadra1[r]->setObjectName(QString("LabSqadra1_%1").arg(r));
        const bool inPlay = r <= program_.system.MatchCount;
        for (auto* l : {LabSqadra1[r], LabSqadra2[r], LabSqadraPro[r]}) l->setVisible(inPlay);
    }
    // Each row holds the labels' caption whole until the picchetto and a slip order replace it: a
    // label that grows pushes the ones after it along its row, and the system block beside the
    // signs, with the frame around both, makes way by what the captions need.
    int signsRight = 0;
    for (int r = 1; r <= 14; ++r) {
        int rowRight = 0;
        for (QLabel* l : {LabSqadra1[r], LabSqadra2[r], LabSqadraPro[r]}) {
            WidenToText(l);
            l->move(std::max(l->x(), rowRight + 1), l->y());
            rowRight = l->geometry().right();
        }
        signsRight = std::max(signsRight, rowRight);
    }
    Frame22X = new QFrame(Frame12X);
    QRect systemBlock = PxRect(3320, 1200, 2640, 2730);
    const int makeWay = std::max(0, signsRight + Px(60) - systemBlock.left());
    Frame22X->setGeometry(systemBlock.translated(makeWay, 0));
    Frame12X->resize(Frame12X->width() + makeWay, Frame12X->height());
    const int tops[11] = {1800, 0, 240, 480, 1950, 2100, 2250, 720, 960, 2400, 2550};
    for (int i = 0; i <= 10; ++i) {
        const bool system = i == 1 || i == 2 || i == 3;
        const bool small = i == 0 || i == 4 || i == 5 || i == 6 || i == 9 || i == 10;
        // As wide as the frame allows: the screen's fonts run wider than the layout's.
        LabCondiz2X[i] = MakeLabel(Frame22X, "QMR-Pelvanor", small ? 0 : 120, tops[i], small ? 2640 : 2520, small ? 210 : 285,
                                   "Arial", small ? 8.25 : 12, system);
        LabCondiz2X[i]->setObjectName(QString("LabCondiz2X_%1").arg(i));
    }
    Frame4X = new QFrame(FramSchedinaX);
    Frame4X->setObjectName("Frame4X");
    // It ends at the receipt's edge: nothing of it shows past it.
    Frame4X->setGeometry(PxRect(5900, 0, 5040, 1980) & FramSchedinaX->rect());
    // The share block hides the total under it with the receipt's white, on screen and on the print;
    // it stands under everything else, so that the personal text and the forecast frame it reaches
    // into stay whole.
    Frame4X->setAutoFillBackground(true);
    LabCondCostoX = MakeLabel(FramSchedinaX, "", 6600, 900, 4200, 825, "Times New Roman", 36, true);
    LabCondCostoX->setObjectName("LabCondCostoX");
    Frame4X->lower();
    LabCondCostoX->lower();
    // The total stops short of the share's numerator beside it, and a long one takes a smaller size.
    LabQSanaX = MakeLabel(Frame4X, "", 1200, 0, 2805 - 60 - 1200, 285, "Arial", 12, true);
    LabQuotX = MakeLabel(Frame4X, "Quota:", 930, 355, 1335, 480, "Arial", 20.25, true);
    LabQuota1X = MakeLabel(Frame4X, "1", 2805, 0, 285, 630, "Times New Roman", 27.75, true);
    Line1X = new QFrame(Frame4X);
    // The 6-pixel bar runs along y = 600, over the share count that starts just under it.
    Line1X->setGeometry(PxRect(2300, 600 - 45, 1255, 90));
    Line1X->setFrameShape(QFrame::HLine);
    Line1X->setLineWidth(6);
    LabQuota2X = MakeLabel(Frame4X, "", 2790, 520, 600, 630, "Times New Roman", 27.75, true);
    LabQuota2X->setObjectName("LabQuota2X");
    LabCostoX = MakeLabel(Frame4X, "", 1300, 900, 3600, 1095, "Times New Roman", 48, true);
    LabCostoX->setObjectName("LabCostoX");
    ImagCheVoglio = new QLabel(FramSchedinaX);
    ImagCheVoglio->setObjectName("ImagCheVoglio");
    ImagCheVoglio->setScaledContents(true);
    auto* box1 = new QFrame(FramSchedinaX);
    box1->setGeometry(PxRect(7000, 5430, 3630, 1335));
    box1->setFrameShape(QFrame::Box);
    QLabel* convalida = MakeLabel(FramSchedinaX, "Convalida:", 7060, 5400, 750, 210, "Arial", 8.25, false);
    convalida->setObjectName("LabConvalida");
    WidenToText(convalida);
    auto* box2 = new QFrame(FramSchedinaX);
    box2->setGeometry(PxRect(720, 5520, 3885, 840));
    box2->setFrameShape(QFrame::Box);
    for (int i = 0; i < 3; ++i) {
        TextPublicita[i] = new QLineEdit(i == 0 ? "Spazio Pubblicitario:" : "", FramSchedinaX);
        TextPublicita[i]->setObjectName(QString("TextPublicita_%1").arg(i));
        TextPublicita[i]->setGeometry(PxRect(740, 5540 + 260 * i, 3855, 270));
        TextPublicita[i]->setFrame(false);
        TextPublicita[i]->setMaxLength(core::InposCedolina::kAdvertChars);
    }
    LabMorvellina = MakeLabel(FramSchedinaX, "Morvellina", 4760, 6300, 2085, 480, "Arial", 20.25, true);

    List3 = new QListWidget(this);
    List3->setObjectName("List3");
    List3->setGeometry(PxRect(8520, 5040, 1575, 560));
    CombFoto = new QComboBox(this);
    CombFoto->setObjectName("CombFoto");
    CombFoto->setGeometry(PxRect(7800, 5040, 675, 315));
    connect(CombFoto, &QComboBox::activated, this, &InposCedolina::CombFoto_Click);
    // The category follows the list at every key or mouse-button release, so the arrow keys change
    // it as a click does, and a release on the same entry reads its catalogue again.
    List3->installEventFilter(this);
    List3->viewport()->installEventFilter(this);
    Frame3 = new QGroupBox("Disegno sulla cedolina:", this);
    Frame3->setGeometry(PxRect(3720, 6980, 3015, 735));
    const char* options[2] = {"Cambia disegno in ogni Cedolina.", "Disegno sempre uguale."};
    for (int i = 0; i < 2; ++i) {
        OptionDis[i] = new QRadioButton(options[i], Frame3);
        OptionDis[i]->setGeometry(PxRect(120, 180 + 220 * i, 2775, 255));
        WidenToText(OptionDis[i]);
        connect(OptionDis[i], &QRadioButton::clicked, this, [this, i] { Catalogue.DrawingOption = i; });
    }
    // The frame holds its options whole, with its design margin on the right.
    for (auto* option : OptionDis)
        Frame3->resize(std::max(Frame3->width(), option->geometry().right() + 1 + Px(120)), Frame3->height());
    const char* closers[4] = {"Chiudi", "Annulla", "Chiudi", "Cambia Colori"};
    Frame1 = new QGroupBox("Nuovi Colori:", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(PxRect(7680, 3240, 3315, 3420));
    // The colour frame stands over the receipt's corner, the category list and the picture number.
    StandOver(Frame1);
    Frame1->hide();
    for (int i = 0; i < 4; ++i) {
        ComChiudi[i] = new QPushButton(closers[i], i == 2 ? static_cast<QWidget*>(Frame1) : this);
        ComChiudi[i]->setObjectName(QString("ComChiudi_%1").arg(i));
        connect(ComChiudi[i], &QPushButton::clicked, this, [this, i] { ComChiudi_Click(i); });
    }
    ComChiudi[3]->setGeometry(PxRect(8760, 6720, 1275, 360));
    ComChiudi[1]->setGeometry(PxRect(8760, 7200, 975, 555));
    ComChiudi[0]->setGeometry(PxRect(9840, 7200, 975, 555));
    ComChiudi[2]->setGeometry(PxRect(120, 3120, 735, 270));
    StampaSinglSistemi = new QPushButton("Stampa", this);
    StampaSinglSistemi->setObjectName("StampaSinglSistemi");
    StampaSinglSistemi->setToolTip("  Anteprima di Stampa  ");
    StampaSinglSistemi->setGeometry(PxRect(7680, 7200, 975, 555));
    connect(StampaSinglSistemi, &QPushButton::clicked, this, &InposCedolina::StampaCedolaSistema);
    for (int i = 0; i < 12; ++i) {
        OptColora[i] = new QRadioButton(kTargets[i], Frame1);
        OptColora[i]->setGeometry(PxRect(120, 240 + 240 * i, 1455, 255));
        connect(OptColora[i], &QRadioButton::clicked, this, [this, i] { OptColora_Click(i); });
    }
    MSFlexColore = new QTableWidget(8, 5, Frame1);
    MSFlexColore->setObjectName("MSFlexColore");
    // The colour targets read whole: the palette keeps its design gap after the widest of them, and
    // the frame, held at the window's right edge, widens to the left by what that takes.
    int targetsRight = 0;
    for (QRadioButton* option : OptColora) {
        WidenToText(option);
        targetsRight = std::max(targetsRight, option->geometry().right());
    }
    const QRect palette = PxRect(1755, 120, 1515, 2750);
    const int paletteWay = std::max(0, targetsRight + 1 + Px(1755 - 1575) - palette.left());
    MSFlexColore->setGeometry(palette.translated(paletteWay, 0));
    Frame1->setGeometry(Frame1->geometry().adjusted(-paletteWay, 0, 0, 0));
    // The cells take their stated size, however small against the headers' least one, and no scroll
    // bar takes their room.
    for (QHeaderView* header : {MSFlexColore->horizontalHeader(), MSFlexColore->verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
    }
    MSFlexColore->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexColore->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexColore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexColore->setTabKeyNavigation(false);  // Tab goes on to the next control, as from every grid
    connect(MSFlexColore, &QTableWidget::currentCellChanged, this, [this](int row, int column) { ApplyChosenColour(row, column); });
    connect(MSFlexColore, &QTableWidget::cellClicked, this, [this](int row, int column) { ApplyChosenColour(row, column); });

    // Loading.
    CatalogueLoading = 1;
    ReadSlipOrder();
    LoadCategories();
    ReadPictureCatalogue();
    ScanPictureFolder();
    ShowReceiptPicture();
    for (int i = 0; i < 2; ++i) {
        const char* name = i == 0 ? "enal/Na_line2.gif" : "enal/Na_line20.gif";
        QImage img(QString::fromStdString(program_.PathOf(name).string()));
        if (!img.isNull()) Image1[i]->setPixmap(QPixmap::fromImage(img));
    }
    if (program_.tables.QuoteCount < 0) program_.tables.QuoteCount = 1;
    ReadTeamNames();
    FillReceiptTexts();
    LabConcorsoX->setText(QString::fromUtf8("Concorso N° ") + Q(program_.picchetto.PicchettoContestNumber));
    ChooseReceiptPicture();
    ColourTarget = 100;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem;
            item->setBackground(platform::printing::FromPackedColor(kPalette[r][c]));
            MSFlexColore->setItem(r, c, item);
            MSFlexColore->setColumnWidth(c, Px(300));
            MSFlexColore->setRowHeight(r, Px(340));
        }
    // Every colour in view: the palette is as large as its cells and its border.
    const int border = 2 * MSFlexColore->frameWidth();
    MSFlexColore->resize(std::max(MSFlexColore->width(), 5 * Px(300) + border), std::max(MSFlexColore->height(), 8 * Px(340) + border));
    ColourTarget = 0;
    LoadReceiptSettings();
    // A printer no longer there gives way to the last installed one.
    if (!program_.settings.SlipPrinter.empty()) (void)SelectPrinterByName(*printer_, Q(program_.settings.SlipPrinter));
}

InposCedolina::~InposCedolina() = default;

void InposCedolina::ReadSlipOrder() {
    std::string problem;
    const auto order = core::InposCedolina::ReadSlipOrder(program_.PathOf("giocate/cedolina.txt"), &problem);
    ReportRefusedFile(this, problem);
    if (!order) return;
    order_ = *order;
    program_.system.SystemCostText = order_.CostText;
    program_.tables.SystemNameCounter = order_.SystemNameCounter;
    program_.tables.QuoteCount = order_.QuoteCount;
    if (order_.Il9ColumnCount > 0) program_.system.Il9ColumnCount = order_.Il9ColumnCount;
    const int matches = std::min(program_.system.MatchCount, 14);
    for (int i = 1; i <= matches && i <= static_cast<int>(order_.ForecastDigits.size()); ++i)
        LabSqadraPro[i]->setText(" " + Q(core::InposCedolina::SignTextOfDigit(order_.ForecastDigits[static_cast<std::size_t>(i - 1)])));
    receiptSystemName_ = program_.tables.SystemNameCounter == 0 ? program_.system.SystemName
                                                                : "N" + std::to_string(program_.tables.SystemNameCounter);
}

void InposCedolina::ReadTeamNames() {
    const auto& names = program_.picchetto;
    const int matches = std::min(program_.system.MatchCount, 14);
    auto ten = [](const std::string& s) {
        QString t = Q(s).left(10);
        return " " + t.leftJustified(10, ' ');
    };
    for (int i = 1; i <= matches; ++i) {
        const auto& home = names.HomeTeams[static_cast<std::size_t>(i - 1)];
        const auto& away = names.AwayTeams[static_cast<std::size_t>(i - 1)];
        if (!home.empty()) LabSqadra1[i]->setText(ten(home));
        if (!away.empty()) LabSqadra2[i]->setText(ten(away));
    }
}

// A figure of the receipt reads whole whatever its value. Its label takes the width its text needs:
// from its place to the right up to the receipt's edge, then to the left as far as the receipt's
// other controls beside it let it; a text wider than all of that takes a smaller type until it fits.
void InposCedolina::FitFigure(QLabel* label) {
    BackToDesign(label);
    const QRect design = label->geometry();
    const QPoint origin = label->parentWidget()->mapTo(FramSchedinaX, QPoint(0, 0));
    const QRect band = design.translated(origin);
    int left = 0;
    for (QWidget* c : FramSchedinaX->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden() || c == Frame4X || c == LabCondCostoX) continue;
        const QRect r = c->geometry();
        if (r.top() <= band.bottom() && r.bottom() >= band.top() && r.right() < band.left()) left = std::max(left, r.right() + 1 + Px(60));
    }
    const int right = FramSchedinaX->width();
    QFont font = label->font();
    while (label->sizeHint().width() > right - left && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.75);
        label->setFont(font);
    }
    const int width = std::max(design.width(), label->sizeHint().width());
    const int x = band.left() + width <= right ? band.left() : std::max(left, right - width);
    label->setGeometry(x - origin.x(), design.y(), std::min(width, right - x), design.height());
}

void InposCedolina::FillReceiptTexts() {
    const auto t = core::InposCedolina::FillReceiptTexts(program_, order_, receiptSystemName_);
    program_.system.SystemCostText = t.TotalCostText;
    LabCondCostoX->setText(Q(t.CostCaption));
    Frame4X->setVisible(t.ShareBlock);
    if (t.ShareBlock) {
        LabQuota2X->setText(Q(t.ShareCount));
        LabCostoX->setText(Q(t.ShareCost));
        LabQSanaX->setText(Q(t.ShareTotal));
    }
    for (QLabel* figure : {LabCondCostoX, LabQuota2X, LabCostoX}) FitFigure(figure);
    FitTextToBox(LabQSanaX);  // its box ends before the share's numerator beside it
    LabCondiz2X[0]->setText(Q(t.Version));
    LabCondiz2X[1]->setText(Q(t.Description));
    LabCondiz2X[2]->setText(Q(t.DoublesTriples));
    LabCondiz2X[3]->setText(Q(t.Columns));
    LabCondiz2X[7]->setText(Q(t.Name));
    LabCondiz2X[8]->setText(Q(t.Il9));
    LabCondiz2X[8]->setVisible(t.Il9Shown);
    LabCondiz2X[4]->setText(Q(t.ShopKind));
    LabCondiz2X[5]->setText(Q(t.ShopName));
    LabCondiz2X[6]->setText(Q(t.Address));
    LabCondiz2X[9]->setText(Q(t.Town));
    LabCondiz2X[10]->setText(Q(t.Phone));
    for (QLabel* l : LabCondiz2X) FitTextToBox(l);
}

void InposCedolina::LoadCategories() {
    for (const char* c : core::InposCedolina::Categories()) List3->addItem(c);
    std::string problem;
    ReceiptCategory = core::InposCedolina::ReadCurrentCategory(program_, &problem);
    ReportRefusedFile(this, problem);
    if (!ReceiptCategory.empty()) {
        const auto found = List3->findItems(Q(ReceiptCategory.substr(0, ReceiptCategory.size() - 1)), Qt::MatchExactly);
        if (!found.isEmpty()) List3->setCurrentItem(found.front());
    }
}

void InposCedolina::ReadPictureCatalogue() {
    if (ReceiptCategory.empty()) return;
    // A missing catalogue leaves the pictures as they are; a refused one does too, and is told.
    std::string problem;
    (void)core::InposCedolina::ReadPictureCatalogue(
        core::InposCedolina::CategoryFolder(program_, ReceiptCategory.substr(0, ReceiptCategory.size() - 1)) / "cartac.txt", Catalogue, &problem);
    ReportRefusedFile(this, problem);
    const int option = Catalogue.DrawingOption == 1 ? 1 : 0;
    OptionDis[option]->setChecked(true);
}

void InposCedolina::ScanPictureFolder() {
    PictureIndex = 0;
    CombFoto->clear();
    const auto folder = ReceiptCategory.empty()
                            ? program_.PathOf("Immagini")
                            : core::InposCedolina::CategoryFolder(program_, ReceiptCategory.substr(0, ReceiptCategory.size() - 1));
    const auto names = core::InposCedolina::ScanPictureFolder(folder);
    for (std::size_t n = 0; n < names.size() && n < core::InposCedolina::kPictureSlots; ++n) {
        CombFoto->addItem(QString::number(n));
        Catalogue.Files[n] = names[n];
    }
    if (names.empty()) CombFoto->addItem("0");
    CombFoto->setCurrentIndex(0);
}

void InposCedolina::ShowReceiptPicture() {
    ImagCheVoglio->hide();
    const std::size_t at = static_cast<std::size_t>(std::clamp(PictureIndex, 0, core::InposCedolina::kPictureSlots - 1));
    TexScrittaX->setText(Q(Catalogue.Captions[at]).trimmed());
    const std::string file = Catalogue.Files[at];
    if (core::InposCedolina::IsSafePictureName(file)) {
        const auto folder = ReceiptCategory.empty()
                                ? program_.PathOf("Immagini")
                                : core::InposCedolina::CategoryFolder(program_, ReceiptCategory.substr(0, ReceiptCategory.size() - 1));
        std::string trimmed = file;
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        // The catalogue lists names lower-cased; the file on disk may have capitals.
        QImage img(QString::fromStdString(core::paths::Resolve(folder, trimmed).string()));
        if (!img.isNull()) {
            const auto size = core::InposCedolina::FitPicture(Twips(img.height()), Twips(img.width()));
            ImagCheVoglio->setPixmap(QPixmap::fromImage(img));
            ImagCheVoglio->setGeometry(PxRect(8500 - size.Width / 2, 2040, size.Width, size.Height));
        }
    }
    ImagCheVoglio->show();
}

void InposCedolina::ChooseReceiptPicture() {
    if (Catalogue.DrawingOption < 0 || Catalogue.DrawingOption > 1) Catalogue.DrawingOption = 0;
    OptionDis[Catalogue.DrawingOption]->setChecked(true);
    CatalogueLoading = 0;
    int pick = 0;
    if (Catalogue.DrawingOption == 1) {
        if (Catalogue.ChosenPicture >= 0 && Catalogue.ChosenPicture < CombFoto->count()) pick = Catalogue.ChosenPicture;
        else Catalogue.ChosenPicture = 0;
    } else {
        pick = static_cast<int>(QRandomGenerator::global()->bounded(std::max(1, CombFoto->count())));
    }
    CombFoto->setCurrentIndex(pick);
    CombFoto_Click(pick);
}

void InposCedolina::CombFoto_Click(int index) {
    PictureIndex = std::max(0, index);
    if (CatalogueLoading == 0) Catalogue.ChosenPicture = PictureIndex;
    ShowReceiptPicture();
}

void InposCedolina::ChangeCategory(const QString& category) {
    if (!core::InposCedolina::IsCategory(category.toStdString())) return;
    // With no category yet there is no catalogue in hand: saving one would wipe the captions of the
    // category being entered.
    if (!ReceiptCategory.empty()) SavePictureCatalogue();
    Catalogue.Files.fill("");
    ReceiptCategory = category.toStdString() + "\\";
    CatalogueLoading = 1;
    ReadPictureCatalogue();
    ScanPictureFolder();
    ShowReceiptPicture();
    ChooseReceiptPicture();
}

bool InposCedolina::eventFilter(QObject* watched, QEvent* event) {
    const bool keyUp = watched == List3 && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    const bool mouseUp = watched == List3->viewport() && event->type() == QEvent::MouseButtonRelease;
    // The list moves its current entry on the press, so at the release it already shows the new one.
    if (keyUp || mouseUp)
        if (const QListWidgetItem* item = List3->currentItem()) ChangeCategory(item->text());
    return QDialog::eventFilter(watched, event);
}

void InposCedolina::SavePictureCatalogue() {
    if (ReceiptCategory.empty()) return;
    const auto folder = core::InposCedolina::CategoryFolder(program_, ReceiptCategory.substr(0, ReceiptCategory.size() - 1));
    if (folder.empty()) return;
    // The captions typed for this category would be lost unsaid. A category whose folder is not there
    // keeps no catalogue, as "OK" writes none for it: leaving it is no failure.
    std::string error;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec) && !core::files::WriteAtomic(folder / "cartac.txt", core::InposCedolina::PictureCatalogueText(Catalogue), &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "Le impostazioni della cedolina non sono state salvate:", Q(error), ""}, QString("Avviso:"));
    // Only the next opening's category is lost.
    (void)core::InposCedolina::WriteCurrentCategory(program_, ReceiptCategory);
}

// ---- colours -----------------------------------------------------------------------------------

void InposCedolina::SetGroupColour(int line, uint32_t colour) {
    colours_[static_cast<std::size_t>(line)] = colour;
    std::vector<QWidget*> widgets;
    switch (line) {
    case 1: for (int r = 1; r <= 14; ++r) widgets.push_back(LabSqadraPro[r]); break;
    case 2: for (int r = 1; r <= 14; ++r) { widgets.push_back(LabSqadra1[r]); widgets.push_back(LabSqadra2[r]); } break;
    case 3: widgets = {TexScrittaX}; break;
    case 4: widgets = {LabCondiz2X[0], LabCondiz2X[4], LabCondiz2X[5], LabCondiz2X[6], LabCondiz2X[9], LabCondiz2X[10]}; break;
    case 5: widgets = {LabCondiz2X[1], LabCondiz2X[2], LabCondiz2X[3], LabCondiz2X[7], LabCondiz2X[8]}; break;
    case 6: widgets = {LabCostoX, LabCondCostoX}; break;
    case 7: widgets = {LabQuota1X}; break;
    case 8: widgets = {LabQuota2X}; break;
    case 9: widgets = {Line1X}; break;
    case 10: widgets = {LabQuotX}; break;
    case 11: widgets = {LabQSanaX}; break;
    case 12: widgets = {LabMorvellina}; break;
    case 13: widgets = {TextPublicita[0], TextPublicita[1], TextPublicita[2]}; break;
    default: break;
    }
    for (QWidget* w : widgets) SetTextColour(w, colour);
    if (line == 9) Line1X->setStyleSheet(QString("color: %1").arg(platform::printing::FromPackedColor(colour).name()));
}

uint32_t InposCedolina::GroupColour(int line) const {
    return line >= 1 && line <= 13 ? colours_[static_cast<std::size_t>(line)] : 0;
}

void InposCedolina::OptColora_Click(int index) { ColourTarget = index; }

void InposCedolina::ApplyChosenColour(int row, int column) {
    if (ColourTarget < 0 || ColourTarget > 11 || row < 0 || row > 7 || column < 0 || column > 4) return;
    const uint32_t colour = kPalette[row][column];
    // Targets in the order of the options; "Quota numeri" colours both share numbers.
    static constexpr int kLines[12] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13};
    SetGroupColour(kLines[ColourTarget], colour);
    if (ColourTarget == 6) SetGroupColour(8, colour);
}

void InposCedolina::LoadReceiptSettings() {
    std::string problem;
    const auto s = core::InposCedolina::LoadReceiptSettings(program_, &problem);
    ReportRefusedFile(this, problem);
    for (int line = 1; line <= 13; ++line) SetGroupColour(line, s.Colours[static_cast<std::size_t>(line)]);
    for (int i = 0; i < 3; ++i) TextPublicita[i]->setText(Q(s.Adverts[static_cast<std::size_t>(i)]));
}

core::InposCedolina::ReceiptSettings InposCedolina::ReceiptSettingsShown() const {
    core::InposCedolina::ReceiptSettings s;
    s.Colours = colours_;
    for (int i = 0; i < 3; ++i) s.Adverts[static_cast<std::size_t>(i)] = TextPublicita[i]->text().toStdString();
    return s;
}

// ---- buttons and printing ------------------------------------------------------------------------

void InposCedolina::ComChiudi_Click(int index) {
    switch (index) {
    case 0: {
        // A save that failed keeps the window open with what was chosen, so nothing is lost unsaid.
        std::string error;
        if (!core::InposCedolina::SaveReceiptLayout(program_, ReceiptCategory, Catalogue, ReceiptSettingsShown(), &error)) {
            Avviso::Ask(this, Avviso::OkWarning, {"", "Le impostazioni della cedolina non sono state salvate:", Q(error), ""}, QString("Avviso:"));
            return;
        }
        accept();
        return;
    }
    case 1: QDialog::reject(); return;
    case 2: Frame1->hide(); return;
    case 3:
        Frame1->setVisible(!Frame1->isVisible());
        return;
    default: return;
    }
}

void InposCedolina::SetWorkingControlsVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{StampaSinglSistemi, ComChiudi[0], ComChiudi[1], ComChiudi[3], CombFoto, Frame3, List3})
        w->setVisible(visible);
    if (!visible) Frame1->hide();
}

void InposCedolina::StampaCedolaSistema() {
    platform::printing::EasyPrint ep(*printer_);
    ep.SetPrintQuality(-4);
    ep.SetColorMode(1);
    ep.SetPaperSize(9);
    ep.SetOrientation(1);
    ep.SetAnteprima(true);
    ep.ShowPreview = ShowPreview ? ShowPreview : F_Anteprima::Opener(this);
    program_.system.PrintingMarker = "In Stampa";
    SetWorkingControlsVisible(false);
    TexScrittaX->setFrame(false);
    QApplication::processEvents();
    const QImage receipt = PerAnteprima::CaptureFormPicture(*this);
    ep.PrintPicture(8, 7, receipt, 0, 0);
    // A failed print has been reported; the window goes on as after any print.
    (void)ep.EndDoc();
    TexScrittaX->setFrame(true);
    if (Catalogue.DrawingOption == 0 && CombFoto->count() > 0) {
        const int pick = static_cast<int>(QRandomGenerator::global()->bounded(CombFoto->count()));
        CombFoto->setCurrentIndex(pick);
        CombFoto_Click(pick);
    }
    program_.system.PrintingMarker.clear();
    SetWorkingControlsVisible(true);
}

void InposCedolina::closeEvent(QCloseEvent* event) {
    if (!program_.system.PrintingMarker.empty()) return event->ignore();
    QDialog::closeEvent(event);
}

void InposCedolina::reject() {
    if (!program_.system.PrintingMarker.empty()) return;
    QDialog::reject();
}

}  // namespace ui
