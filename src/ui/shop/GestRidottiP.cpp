/*
 * Fills a grid with the reduced systems found under the program folder, one to a row, and hands
 * back the name of the one picked. The constructor shapes the grid and calls ListReducedSystems
 * while listing_ is set, so the cell-move handler stays quiet until the rows stand. After that the
 * handler moves the highlight and copies the row's name into the text box. Opening by button,
 * double click or key ends in OpenHighlighted, which stores the name in chosen_, and
 * ChoosePersonalReducedSystem returns it once the dialog closes.
 */
#include "ui/shop/GestRidottiP.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/shop/GestRidottiP.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"

namespace ui {
namespace {
constexpr int kOddRow = 0xC0E0FF;   // red 255, green 224, blue 192
constexpr int kEvenRow = 0xC0C0FF;  // red 255, green 192, blue 192
// Blue is the high byte and red the low one: 0xFFFF00 is blue 255, green 255, red 0.
constexpr int kLightCyan = 0xFFFF00;
}  // namespace

GestRidottiP::GestRidottiP(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("GestRidottiP");
    setWindowTitle("Ridotti personali");
    auto* root = new QVBoxLayout(this);
    auto* listFrame = new QGroupBox("Apertura: ridotti personali", this);
    auto* listBox = new QVBoxLayout(listFrame);
    Text1 = new QLineEdit(listFrame);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    MSFGestioneS = new Grid(listFrame);
    MSFGestioneS->setObjectName("MSFGestioneS");
    listBox->addWidget(Text1);
    listBox->addWidget(MSFGestioneS, 1);
    root->addWidget(listFrame, 1);
    auto* buttons = new QHBoxLayout;
    Label1 = new QLabel(
        "I ridotti personali si creano nella finestra \"Colonne Filtro\" e si salvano col pulsante\n"
        "\"Salva le colonne del quadro come Ridotto personale\".",
        this);
    Label1->setObjectName("Label1");
    CommApri = new QPushButton("Apri", this);
    CommApri->setObjectName("CommApri");
    ComChiudi = new QPushButton("Annulla", this);
    ComChiudi->setObjectName("ComChiudi");
    buttons->addWidget(Label1, 1);
    buttons->addWidget(CommApri);
    buttons->addWidget(ComChiudi);
    root->addLayout(buttons);
    connect(CommApri, &QPushButton::clicked, this, [this] { OpenHighlighted(); });
    connect(ComChiudi, &QPushButton::clicked, this, [this] {
        // The caller looks at the name and not at the dialog's result, so cancelling has to leave
        // it empty.
        chosen_.clear();
        reject();
    });
    connect(MSFGestioneS, &QTableWidget::cellDoubleClicked, this, [this] { OpenHighlighted(); });
    connect(MSFGestioneS, &Grid::keyPressed, this, [this](int key, const QString&) {
        if (key != Qt::Key_F1) OpenHighlighted();
    });
    connect(MSFGestioneS, &Grid::currentMoved, this, [this](int row, int col, int previousRow, int previousCol) {
        if (listing_) return;
        // The cell being left gets its band colour back, or colour 0 when it lies below the listed
        // systems: with 3 systems listed, row 3 is repainted kOddRow and row 4 gets 0.
        if (previousRow >= 1 && previousCol >= 0) MSFGestioneS->setBackColour(previousRow, previousCol, previousRow <= listed_ ? rowColour(previousRow) : 0);
        if (row < 1 || col < 0) return;
        MSFGestioneS->setBackColour(row, col, kLightCyan);
        Text1->setText(MSFGestioneS->text(row, 4));
    });

    KeepPlace(this, program_, "GestRidottiP");
    listing_ = true;
    // The 500 rows are provisional: ListReducedSystems cuts them to the systems found plus the
    // heading row, and leaves them when it finds none.
    MSFGestioneS->setShape(500, 5, 1, 0);
    const int widths[5] = {950, 950, 950, 950, 1570};
    for (int c = 0; c < 5; ++c) {
        MSFGestioneS->setColWidthTwips(c, widths[c]);
        MSFGestioneS->setColAlignment(c, c < 4 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    }
    // The names sit at the top left of their cells; their heading stands in line with the others.
    if (QTableWidgetItem* heading = MSFGestioneS->item(0, 4)) heading->setTextAlignment(Qt::AlignCenter);
    MSFGestioneS->setRowHeightTwips(0, 400);
    ListReducedSystems();
    listing_ = false;
    resize(560, 420);
}

int GestRidottiP::rowColour(int row) const { return row % 2 == 1 ? kOddRow : kEvenRow; }

void GestRidottiP::ListReducedSystems() {
    const auto systems = core::GestRidottiP::ListReducedSystems(program_.ProgramFolder);
    listed_ = static_cast<int>(systems.size());
    Grid::BulkUpdate hold(*MSFGestioneS);
    if (listed_ > 0) MSFGestioneS->setRowCount(listed_ + 1);
    for (int r = 1; r <= listed_; ++r) {
        const auto& s = systems[static_cast<std::size_t>(r - 1)];
        const std::string cells[5] = {s.Triples, s.Doubles, s.Fixed, s.Columns, s.Name};
        for (int c = 0; c < 5; ++c) {
            MSFGestioneS->setText(r, c, QString::fromStdString(cells[c]));
            MSFGestioneS->setBackColour(r, c, rowColour(r));
        }
        MSFGestioneS->setRowHeightTwips(r, 350);
    }
    const char* headings[5] = {"Triple", "Doppie", "Fisse", "Colonne", "Nome Sistema"};
    for (int c = 0; c < 5; ++c) MSFGestioneS->setText(0, c, headings[c]);
    // During construction listing_ silences the move handler, so the first highlight and the text
    // box are set by hand below.
    MSFGestioneS->setCurrent(1, 0);
    if (listed_ > 0) MSFGestioneS->setBackColour(1, 0, kLightCyan);
    Text1->setText(MSFGestioneS->text(1, 4));
}

// The name is read from column 4 whatever cell is current, and the cursor is moved there first so
// the highlight shows what is being opened. Row 0 holds the headings, so a cursor there counts as
// row 1.
void GestRidottiP::OpenHighlighted() {
    const int row = std::max(1, MSFGestioneS->row());
    if (MSFGestioneS->col() < 4) MSFGestioneS->setCurrent(row, 4);
    chosen_ = MSFGestioneS->text(row, 4);
    accept();
}

QString ChoosePersonalReducedSystem(core::Program& program, QWidget* parent) {
    GestRidottiP dialog(program, parent);
    dialog.exec();
    return dialog.OpenFormMode();
}

}  // namespace ui
