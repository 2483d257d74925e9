/*
 * Shows the pairs and the nine Colonne Tra worked out from a chosen picchetto, and edits the
 * limits a column must keep on them. ChoosePicchetto reads the file and fills build_ and winning_;
 * ShowBuild then scores the one on the other and paints the grids. Limit and activation choices
 * are written to program_.system and set pending_, which RecalcIfChanged turns into a run while
 * the progress frame is not hidden. StoreLimitsAndGrids carries the built tables into the system,
 * before a run and on a confirmed close. The constructor keeps copies of what the window may
 * change, and tryClose puts them back on a cancel.
 */
#include "ui/conditions/Accoppiate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/forecast/Picchetto.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace ca = core::Accoppiate;

namespace {
constexpr int kHelpTopic = 2114;
constexpr int kLeastWidth = 12600;
constexpr int kLeastHeight = 10830;

// Red goes in the low byte and blue in the high one, so Rgb(255, 192, 128) is 0x80C0FF and not the
// 0xFFC080 of a web colour.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int kGreen = Rgb(0, 255, 0);
constexpr int kPairHit = Rgb(255, 192, 128);
constexpr int kCyanish = Rgb(128, 255, 255);
constexpr int kPale = Rgb(255, 255, 192);

// Match m in the 21-row grids: blocks of three with a separator row after each.
int RowOfMatch(int m) { return m + std::min((m - 1) / 3, 3); }
// Zero-based grid column of group q. Each rank takes eight columns, its pairs first: group 1
// stands in column 0 and group kPairs + 1, the first of the second rank, in column 8.
int GroupColumn(int q) { return 8 * ((q - 1) / ca::kPairs) + (q - 1) % ca::kPairs; }
// Signs run from 1 to 3. Any other index, 0 included, gives an empty text, which ShowBuild uses to
// leave a cell blank.
QString SignText(int index) { return index == 1 ? "1" : index == 2 ? "X" : index == 3 ? "2" : QString(); }
// List items: whole numbers on two characters.
QString Item(int v) { return v <= 9 && v >= 0 ? " " + QString::number(v) : QString::number(v); }

// One run of limit lists: row and firstCol are indexes into PairingLimits and limits_, count is
// how many columns follow, and last is the highest value offered, so that a list has last + 1
// items. The eight runs together cover rows 1 to 4 and columns 1 to 12.
struct ListSpec {
    const char* name;
    int row, firstCol, count, last;
};
// Combo1 / Combo11 blocks, ComboSL1 / ComboSL11, ComboCB1 / ComboCB11, ComboCB2 / ComboCB22.
constexpr ListSpec kLists[] = {
    {"Combo1", 1, 1, 9, 7},   {"Combo11", 2, 1, 9, 7},   {"ComboSL1", 1, 10, 3, 7},  {"ComboSL11", 2, 10, 3, 7},
    {"ComboCB1", 3, 1, 9, 14}, {"ComboCB11", 4, 1, 9, 13}, {"ComboCB2", 3, 10, 3, 39}, {"ComboCB22", 4, 10, 3, 39},
};
}  // namespace

// The order counts: build makes the widgets that the later calls write to, the copies for a cancel
// are taken before the user can change anything, and SetUpGrids shapes the grids before
// ChoosePicchetto fills them.
Accoppiate::Accoppiate(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setWindowTitle("Le accoppiate:");
    setObjectName("Accoppiate");
    build();
    KeepPlace(this, program_, "Accoppiate");
    auto& s = program_.system;
    FillPicchettoList();
    // Taken before ActivationAtOpening gets the system, so that a cancel gives back the bytes as
    // they stood before that call. Slot 0 is a filler: slots 1 and 2 stand for conditions 135 and
    // 136.
    savedActivation_ = {0, s.ConditionActive[135], s.ConditionActive[136]};
    savedLimits_ = s.PairingLimits;
    ca::ActivationAtOpening(s);
    savedMembership_ = s.PairingMembership;
    savedSumTable_ = s.PairingSumTable;
    SetUpGrids();
    ShowLimits();
    refreshBoxes();
    // The last confirmed picchetto, worked out again when the list still holds it.
    std::string problem;
    const QString last = QString::fromStdString(ca::LoadChosenName(program_.ProgramFolder, &problem)).left(15);
    ReportRefusedFile(this, problem);
    // findText gives -1 when no item has exactly this text, as when the picchetto has since been
    // deleted; the window then opens with no picchetto chosen and build_ empty.
    if (const int i = CombPic_->findText(last); i >= 0 && !last.isEmpty()) {
        // Setting the index from code does not send activated, so the picchetto has to be worked
        // out by a call of its own.
        CombPic_->setCurrentIndex(i);
        ChoosePicchetto(last);
    }
    // Opening the window is no change by the user, so no run may be left waiting from it.
    pending_ = false;
    if (program_.settings.ImmediateCalculation == 1) FramSviluppo_->OpenForImmediateCalculation();
    fitToContents(kLeastWidth, kLeastHeight);
}

Accoppiate::~Accoppiate() = default;

// Makes the widgets and their connections but puts no system values in them. The limit lists come
// first because the frames further down fetch them from limits_ by row and column.
void Accoppiate::build() {
    auto* outer = new QVBoxLayout(this);
    // `Frame1` is the window's width less 400 twips across; the bands above stand in the same margins.
    outer->setContentsMargins(Px(200), 4, Px(400) - Px(200), 4);
    outer->setSpacing(3);
    const auto tight = [](QLayout* l) {
        l->setContentsMargins(4, 2, 4, 4);
        l->setSpacing(3);
    };
    // The limits of the pair groups: three frames of three blocks and one SLink each.
    auto* limitsRow = new QHBoxLayout;
    limitsRow->setSpacing(3);
    for (const auto& spec : kLists)
        for (int i = 0; i < spec.count; ++i) {
            // The window is the parent for the moment; addWidget on a frame's layout moves the
            // list into that frame.
            auto* list = new QComboBox(this);
            list->setObjectName(QString("%1_%2").arg(spec.name).arg(i + 1));
            // An item's index is its value. ShowLimits and ChooseLimit both count on this, so
            // nothing may be put before the 0 or left out between.
            for (int v = 0; v <= spec.last; ++v) list->addItem(Item(v));
            // ComboSL11_2, for example, has row 2, firstCol 10 and i = 1, and so edits
            // PairingLimits[2][11].
            const int row = spec.row, col = spec.firstCol + i;
            limits_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = list;
            // Only the user's choice acts: a list set by the window itself stores nothing and
            // starts no run, so a reset costs one run and not 48.
            connect(list, &QComboBox::activated, this, [this, row, col](int index) { ChooseLimit(row, col, index); });
        }
    static const char* const kSLinks[3] = {"SLink A", "SLink B", "SLink C"};
    for (int k = 0; k < 3; ++k) {
        auto* frame = new QGroupBox(k == 0 ? "Accoppiate:" : "", this);
        frame->setObjectName(QString("Frame2_%1").arg(k));
        auto* grid = new QGridLayout(frame);
        tight(grid);
        grid->addWidget(new QLabel("Link Gruppi", frame), 0, 0);
        grid->addWidget(new QLabel("Ammesse da", frame), 1, 0);
        grid->addWidget(new QLabel("a", frame), 2, 0);
        for (int j = 1; j <= 3; ++j) {
            // Frame k = 1 holds blocks 4, 5 and 6, while its SLink limits stand in column 10 + 1 =
            // 11. Row 1 of limits_ is the lower bound and row 2 the upper one.
            const int block = 3 * k + j;
            grid->addWidget(new QLabel(QString("n%1").arg(block), frame), 0, j, Qt::AlignCenter);
            grid->addWidget(limits_[1][static_cast<std::size_t>(block)], 1, j);
            grid->addWidget(limits_[2][static_cast<std::size_t>(block)], 2, j);
        }
        grid->addWidget(new QLabel(kSLinks[k], frame), 0, 4, Qt::AlignCenter);
        grid->addWidget(limits_[1][static_cast<std::size_t>(10 + k)], 1, 4);
        grid->addWidget(limits_[2][static_cast<std::size_t>(10 + k)], 2, 4);
        limitsRow->addWidget(frame, 1);
    }
    outer->addLayout(limitsRow);

    auto* tra = new QGroupBox("Parametri Colonne Tra:", this);
    tra->setObjectName("Frame3");
    auto* traGrid = new QGridLayout(tra);
    tight(traGrid);
    traGrid->addWidget(new QLabel("Punti", tra), 0, 0);
    traGrid->addWidget(new QLabel("da", tra), 1, 0);
    traGrid->addWidget(new QLabel("a", tra), 2, 0);
    for (int c = 1; c <= 9; ++c) {
        traGrid->addWidget(new QLabel(QString::number(c), tra), 0, c, Qt::AlignCenter);
        traGrid->addWidget(limits_[3][static_cast<std::size_t>(c)], 1, c);
        traGrid->addWidget(limits_[4][static_cast<std::size_t>(c)], 2, c);
    }
    static const char* const kTra[3] = {"Tra A", "Tra B", "Tra C"};
    // For Tra A, B and C the layout column and the column in limits_ are the same number, 10 to
    // 12; rows 3 and 4 hold their bounds.
    for (int k = 0; k < 3; ++k) {
        traGrid->addWidget(new QLabel(kTra[k], tra), 0, 10 + k, Qt::AlignCenter);
        traGrid->addWidget(limits_[3][static_cast<std::size_t>(10 + k)], 1, 10 + k);
        traGrid->addWidget(limits_[4][static_cast<std::size_t>(10 + k)], 2, 10 + k);
    }
    static const char* const kBoxes[2] = {"Attiva Accoppiate", "Attiva Colonne Tra"};
    for (int i = 0; i < 2; ++i) {
        CheckAccoppiate_[static_cast<std::size_t>(i)] = new QCheckBox(kBoxes[i], tra);
        CheckAccoppiate_[static_cast<std::size_t>(i)]->setObjectName(QString("CheckAccoppiate%1").arg(i));
        traGrid->addWidget(CheckAccoppiate_[static_cast<std::size_t>(i)], 1 + i, 13);
        // clicked comes from the user and not from setChecked. refreshBoxes can therefore set the
        // boxes after a run without starting another one.
        connect(CheckAccoppiate_[static_cast<std::size_t>(i)], &QCheckBox::clicked, this, [this, i](bool on) { ClickActivation(i, on); });
    }
    tra->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outer->addWidget(tra);

    // The picchetto's choice above its grid; the three grids of 21 rows side by side, their rows level;
    // the pair groups take what the other two leave and scroll across.
    auto* nine = new QGroupBox("Le nove Colonne Tra", this);
    nine->setObjectName("Frame1");
    auto* nineLayout = new QGridLayout(nine);
    tight(nineLayout);
    auto* choice = new QGroupBox(nine);
    choice->setObjectName("Frame4");
    auto* choiceLayout = new QHBoxLayout(choice);
    choiceLayout->setContentsMargins(6, 2, 6, 2);
    static const char* const kOptions[2] = {"Picchetti Normali", "Picchetti Personali"};
    for (int i = 0; i < 2; ++i) {
        Option1_[static_cast<std::size_t>(i)] = new QRadioButton(kOptions[i], choice);
        Option1_[static_cast<std::size_t>(i)]->setObjectName(QString("Option1_%1").arg(i));
        choiceLayout->addWidget(Option1_[static_cast<std::size_t>(i)]);
        // The clicked option is already checked when the signal comes, so FillPicchettoList can
        // read the state of Option1_[1]. The grids keep showing the earlier picchetto until
        // another is chosen.
        connect(Option1_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this] { FillPicchettoList(); });
    }
    // setChecked sends no clicked, which is why the constructor fills the list itself.
    Option1_[0]->setChecked(true);
    CombPic_ = new QComboBox(choice);
    CombPic_->setObjectName("CombPic");
    CombPic_->setMinimumContentsLength(16);
    // activated also comes when the user picks the item already shown, so choosing the same
    // picchetto again reads its file anew.
    connect(CombPic_, &QComboBox::activated, this, [this](int index) { ChoosePicchetto(CombPic_->itemText(index)); });
    choiceLayout->addWidget(CombPic_);
    choiceLayout->addStretch(1);
    nineLayout->addWidget(choice, 0, 0, 1, 2);
    nineLayout->addWidget(new QLabel("Picchetto", nine), 1, 0);
    nineLayout->addWidget(new QLabel("Accoppiate", nine), 1, 1);
    MSFlPicchetto_ = new Grid(nine);
    MSFlPicchetto_->setObjectName("MSFlPicchetto");
    nineLayout->addWidget(MSFlPicchetto_, 2, 0, Qt::AlignTop);
    MSFlAccoppiate_ = new Grid(nine);
    MSFlAccoppiate_->setObjectName("MSFlAccoppiate");
    nineLayout->addWidget(MSFlAccoppiate_, 2, 1, Qt::AlignTop);
    MSFlAccoppiate2_ = new Grid(nine);
    MSFlAccoppiate2_->setObjectName("MSFlAccoppiate2");
    nineLayout->addWidget(MSFlAccoppiate2_, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    MSFl9Colonnine_ = new Grid(nine);
    MSFl9Colonnine_->setObjectName("MSFl9Colonnine");
    nineLayout->addWidget(MSFl9Colonnine_, 2, 2, Qt::AlignTop);
    nineLayout->setColumnStretch(1, 1);
    // Row 4 holds no widget. It takes the spare height, and the grids stay at the top of the
    // frame.
    nineLayout->setRowStretch(4, 1);
    outer->addWidget(nine, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(3);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::Accoppiate, this);
    bottom->addWidget(FramSviluppo_);
    bottom->addStretch();
    // The number before each caption is the button's index in Cancella_, and the order of the list
    // is the order asked for in the row. Index 2 is not in it, so no button is to be expected
    // there.
    AddButtons(this, bottom, {{0, "Azzera", " Azzera condizione "}, {3, " Annulla ", nullptr}, {1, "OK", nullptr}}, Cancella_);
    addHelp(kHelpTopic, bottom);
    outer->addLayout(bottom);
    connect(Cancella_[0], &QPushButton::clicked, this, [this] { ResetLimits(); });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(Cancella_[3], &QPushButton::clicked, this, [this] { finish(false); });
}

// Gives the four grids their shape, widths and heights before any picchetto is known.
// ChoosePicchetto and ShowBuild write just texts and colours, so the rows and columns set here
// have to agree with RowOfMatch and GroupColumn.
void Accoppiate::SetUpGrids() {
    auto shape = [](Grid* g, int rows, int cols, std::initializer_list<int> widths) {
        // The separators are 50 twips across and down: the headers' floors would make them cells.
        g->horizontalHeader()->setMinimumSectionSize(0);
        g->verticalHeader()->setMinimumSectionSize(0);
        g->setShape(rows, cols, 1, 0);
        int c = 0;
        for (int w : widths) g->setColWidthTwips(c++, w);
        // The thin rows are the gaps RowOfMatch leaves: match 3 is in row 3 and match 4 in row 5,
        // match 9 in row 11 and match 10 in row 13. Its cap of 3 keeps matches 10 to 14 together
        // in rows 13 to 17, so row 18 parts them from the summary rows 19 and 20.
        for (int r = 0; r < rows; ++r) g->setRowHeightTwips(r, r == 4 || r == 8 || r == 12 || r == 18 ? 50 : 270);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    };
    shape(MSFlPicchetto_, 21, 7, {320, 1300, 1300, 360, 360, 360, 360});
    for (int c : {0, 3, 4, 5, 6}) MSFlPicchetto_->setColAlignment(c, Qt::AlignCenter);
    const char* heads[7] = {"", "Squadra Casa", "Squadra Fuori", "CV", "1", "X", "2"};
    for (int c = 0; c < 7; ++c) MSFlPicchetto_->setText(0, c, heads[c]);
    shape(MSFlAccoppiate_, 21, 71, {});
    for (int c = 0; c < 71; ++c) {
        // Nine ranks of eight columns make 72, less the separator that would follow the last one:
        // 71. The separators are columns 7, 15 and so on up to 63, the ones GroupColumn must never
        // give.
        MSFlAccoppiate_->setColWidthTwips(c, c % 8 == 7 ? 50 : 230);
        MSFlAccoppiate_->setColAlignment(c, Qt::AlignCenter);
    }
    shape(MSFl9Colonnine_, 21, 9, {});
    // The points (up to 13) and the sums of three (up to 39) are two figures: each column holds them
    // whole in the font in use, so that the grid does not widen past its room once a picchetto fills it.
    const int figures = std::max(Px(250), MSFl9Colonnine_->widthToShow("39"));
    for (int c = 0; c < 9; ++c) {
        MSFl9Colonnine_->setColumnWidth(c, figures);
        MSFl9Colonnine_->setColAlignment(c, Qt::AlignCenter);
    }
    // Every row in sight: the header, the matches, the summary rows and the separators, above the
    // pairs' scroll bar too.
    for (Grid* g : {MSFlPicchetto_, MSFlAccoppiate_, MSFl9Colonnine_}) ShowEveryRow(g);
    // The fitting follows the widths and heights set above, since it goes by the cells as they
    // then are.
    FitGridToCells(MSFl9Colonnine_);
    MSFlPicchetto_->fitColumnsToFixedRows();  // "Squadra Fuori" and "CV" read whole at any font
    FitGridToCells(MSFlPicchetto_);
    MSFlAccoppiate2_->horizontalHeader()->setMinimumSectionSize(0);
    MSFlAccoppiate2_->verticalHeader()->setMinimumSectionSize(0);
    MSFlAccoppiate2_->setShape(2, 9, 1, 0);
    for (int r = 0; r < 2; ++r) MSFlAccoppiate2_->setRowHeightTwips(r, 270);
    for (int c = 0; c < 9; ++c) {
        MSFlAccoppiate2_->setColWidthTwips(c, 240);
        MSFlAccoppiate2_->setColAlignment(c, Qt::AlignCenter);
        MSFlAccoppiate2_->setText(0, c, QString::number(c + 1));
    }
    FitGridToCells(MSFlAccoppiate2_);
}

// Lists the picchetti saved for this match count, the personal ones when the second option is
// checked. It leaves no item chosen and does not touch build_.
void Accoppiate::FillPicchettoList() {
    CombPic_->clear();
    const auto folder = program_.PathOf(core::paths::DataFolderName(program_.system.MatchCount));
    for (const auto& item : ca::ListPicchetti(folder, Option1_[1]->isChecked())) CombPic_->addItem(QString::fromStdString(item));
    // A combo box that was empty makes its first added item the current one; -1 takes that back,
    // so that no picchetto looks chosen before the user picks it.
    CombPic_->setCurrentIndex(-1);
}

// Brings the 48 lists in line with PairingLimits. setting_ is raised meanwhile, and ChooseLimit
// turns away whatever reaches it in that time.
void Accoppiate::ShowLimits() {
    setting_ = true;
    // Row 0 and column 0 of limits_ are never filled and hold null pointers, so the loops must
    // begin at 1.
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 12; ++col) {
            QComboBox* list = limits_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            const int v = program_.system.PairingLimits[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            // A value the list does not offer (a damaged file) shows nothing and keeps its meaning.
            list->setCurrentIndex(v >= 0 && v < list->count() ? v : -1);
        }
    setting_ = false;
}

// Box 0 stands for condition 135 and box 1 for 136. A byte other than 1 shows as unchecked, the
// same reading ClickActivation makes.
void Accoppiate::refreshBoxes() {
    for (int i = 0; i < 2; ++i) CheckAccoppiate_[static_cast<std::size_t>(i)]->setChecked(program_.system.ConditionActive[static_cast<std::size_t>(135 + i)] == 1);
}

// Works in stages, each of which can end it. A name that gives no file name, or a file that cannot
// be read, leaves the grids and build_ untouched, with percentCopy_ already emptied.
void Accoppiate::ChoosePicchetto(const QString& name) {
    percentCopy_ = {};
    const auto file = core::PicchettoFile::SavedNameFromText(name.toStdString());
    if (!file) return;
    const int n = program_.system.MatchCount;
    const auto folder = core::paths::DataFolderName(n);
    std::string refused;
    const auto read = ca::ReadPicchetto(core::paths::Resolve(program_.ProgramFolder, folder + "/" + *file), n, n, &refused);
    if (!read) return ReportRefusedFile(this, refused);
    percentCopy_ = read->Percent;
    if (!read->complete) return;  // a short file: the grids keep what they showed
    // ShowBuild works out this same number for itself; the two must stay alike, since it indexes
    // winning_ and the groups up to it.
    const int matches = std::min(n, ca::kTableMatches);
    // Emptied first: if the archive cannot be read the signs stay empty, equal none of "1", "X"
    // and "2", and the picchetto is shown without green cells.
    winning_ = {};
    std::string problem;
    if (const auto bytes = core::archive::ReadArchiveBytes(core::archive::ArchivePath(program_, program_.settings.ArchiveName), &problem))
        winning_ = ca::FindWinningColumn(core::text::DecodeFileText(*bytes), name.toStdString(), matches);
    ReportRefusedFile(this, problem);
    // Clears from row 1 down, so that summary rows and matches of an earlier picchetto do not
    // remain; the headings in row 0 are written once by SetUpGrids and must stay.
    for (int r = 1; r < 21; ++r)
        for (int c = 0; c < 7; ++c) MSFlPicchetto_->setText(r, c, QString());
    for (int m = 1; m <= matches; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const int r = RowOfMatch(m);
        MSFlPicchetto_->setText(r, 0, QString::number(m));
        // The saved picchetto's own teams, shown only: the contest's names in memory stay.
        MSFlPicchetto_->setText(r, 1, QString::fromStdString(read->Home[i]).toUpper().trimmed());
        MSFlPicchetto_->setText(r, 2, QString::fromStdString(read->Away[i]).toUpper().trimmed());
        MSFlPicchetto_->setText(r, 3, QString::fromStdString(winning_[i]));
        // Percent is indexed by sign and then by match. The share of X in match 5 is Percent[2][5]
        // and goes to row 6, column 5.
        for (int s = 1; s <= 3; ++s) MSFlPicchetto_->setText(r, 3 + s, QString::number(read->Percent[static_cast<std::size_t>(s)][i]));
    }
    // The result is held apart and moved into build_ once it is known to exist, because ShowBuild
    // reads build_ without testing it.
    auto built = ca::BuildPairGroups(read->Percent, matches);
    if (!built) {
        Avviso::Ask(this, Avviso::OkDanger, {"Il picchetto scelto ha meno di due partite con le percentuali:", "le accoppiate non si possono formare."},
                    QString("Accoppiate:"));
        return;
    }
    build_ = std::move(built);
    ShowBuild();
}

// Paints what ScoreWinning counts; nothing is worked out here but the places of the cells. build_
// must hold a value, which ChoosePicchetto, the one caller, makes certain of.
void Accoppiate::ShowBuild() {
    const int matches = std::min(program_.system.MatchCount, ca::kTableMatches);
    const auto score = ca::ScoreWinning(*build_, winning_, matches);
    // The three holds live until the method returns and so span the writes to these grids, from
    // the clearing to the last colour.
    Grid::BulkUpdate holdA(*MSFlAccoppiate_), holdT(*MSFl9Colonnine_), holdP(*MSFlPicchetto_);
    for (int r = 0; r < 21; ++r) {
        // Row 0 is cleared too, so the headings have to be written again below at each repaint.
        for (int c = 0; c < 71; ++c) MSFlAccoppiate_->setText(r, c, QString()), MSFlAccoppiate_->setBackColour(r, c, 0);
        for (int c = 0; c < 9; ++c) MSFl9Colonnine_->setText(r, c, QString()), MSFl9Colonnine_->setBackColour(r, c, 0);
    }
    // The heading "Acc." is spread one character to a cell, because the columns are too narrow for
    // a word; the rank number follows in the fifth cell.
    static const char* const kHead[4] = {"A", "c", "c", "."};
    for (int r = 1; r <= ca::kRanks; ++r) {
        for (int j = 0; j < 4; ++j) MSFlAccoppiate_->setText(0, 8 * (r - 1) + j, kHead[j]);
        MSFlAccoppiate_->setText(0, 8 * (r - 1) + 4, QString::number(r));
        MSFl9Colonnine_->setText(0, r - 1, QString::number(r));
    }
    for (int q = 1; q <= ca::kGroups; ++q) {
        const int c = GroupColumn(q);
        for (int m = 1; m <= matches; ++m) {
            const int sign = build_->Groups[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)];
            // Sign 0 means that the match has no part in this group, and its cell keeps the blank
            // left by the clearing.
            if (!sign) continue;
            MSFlAccoppiate_->setText(RowOfMatch(m), c, SignText(sign));
            if (winning_[static_cast<std::size_t>(m)] == SignText(sign).toStdString()) MSFlAccoppiate_->setBackColour(RowOfMatch(m), c, kGreen);
        }
        const int hits = score.GroupHits[static_cast<std::size_t>(q)];
        MSFlAccoppiate_->setText(19, c, QString::number(hits));
        // Two hits get a colour of their own in row 19; lower counts share the colour of row 20.
        MSFlAccoppiate_->setBackColour(19, c, hits == 2 ? kPairHit : kCyanish);
        MSFlAccoppiate_->setBackColour(20, c, kCyanish);
    }
    // Offset 3 is the middle of the seven wide columns 0 to 6 of a rank: the sum of rank 2 goes to
    // column 8 + 3 = 11.
    for (int r = 1; r <= ca::kRanks; ++r) MSFlAccoppiate_->setText(20, 8 * (r - 1) + 3, QString::number(score.BlockHits[static_cast<std::size_t>(r)]));
    static const int kTraShade[3] = {Rgb(192, 255, 192), Rgb(255, 255, 192), kCyanish};
    for (int c = 1; c <= ca::kRanks; ++c) {
        for (int m = 1; m <= matches; ++m) {
            const int sign = build_->Tra[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)];
            MSFl9Colonnine_->setText(RowOfMatch(m), c - 1, SignText(sign));
            // The test of sign is needed: with no winning sign known, the empty text of sign 0
            // would equal the empty winning sign and the blank cell would turn green.
            if (sign && winning_[static_cast<std::size_t>(m)] == SignText(sign).toStdString())
                MSFl9Colonnine_->setBackColour(RowOfMatch(m), c - 1, kGreen);
        }
        MSFl9Colonnine_->setText(19, c - 1, QString::number(score.TraPoints[static_cast<std::size_t>(c)]));
        // Whole-number division shades the columns by threes: 1 to 3 take the first shade, 4 to 6
        // the second, 7 to 9 the third, the same threes whose sums are written below.
        for (int r : {19, 20}) MSFl9Colonnine_->setBackColour(r, c - 1, kTraShade[(c - 1) / 3]);
    }
    // The sum stands under the middle column of its three: k = 1, 2, 3 give the zero-based columns
    // 1, 4 and 7.
    for (int k = 1; k <= 3; ++k) MSFl9Colonnine_->setText(20, 3 * k - 2, QString::number(score.TraSums[static_cast<std::size_t>(k)]));
    MSFlPicchetto_->setText(19, 2, "SEGNI");
    MSFlPicchetto_->setText(19, 3, "-->");
    MSFlPicchetto_->setText(20, 2, "BASE VAR. SOR.");
    MSFlPicchetto_->setText(20, 3, "-->");
    MSFlPicchetto_->setText(20, 4, QString::number(score.Base));
    MSFlPicchetto_->setText(20, 5, QString::number(score.Variant));
    MSFlPicchetto_->setText(20, 6, QString::number(score.Surprise));
    for (int s = 1; s <= 3; ++s) MSFlPicchetto_->setText(19, 3 + s, QString::number(score.SignCounts[static_cast<std::size_t>(s)]));
    // The colour is written for a miss as well, because the clearing at the top leaves this grid
    // out and ChoosePicchetto empties its texts alone; the green of an earlier picchetto would
    // otherwise stay.
    for (int m = 1; m <= matches; ++m)
        for (int s = 1; s <= 3; ++s)
            MSFlPicchetto_->setBackColour(RowOfMatch(m), 3 + s, winning_[static_cast<std::size_t>(m)] == SignText(s).toStdString() ? kGreen : 0);
    for (int r : {19, 20})
        for (int c = 0; c < 7; ++c) MSFlPicchetto_->setBackColour(r, c, kPale);
    // A rank without hits shows a dash here, where row 20 of the large grid shows 0.
    for (int r = 1; r <= ca::kRanks; ++r)
        MSFlAccoppiate2_->setText(1, r - 1, score.BlockHits[static_cast<std::size_t>(r)] > 0 ? QString::number(score.BlockHits[static_cast<std::size_t>(r)]) : "-");
}

// value is the index in the list, which is the limit itself. The bounds keep the write within the
// 4 by 12 cells that have a list, and setting_ keeps out calls made while ShowLimits is at work.
void Accoppiate::ChooseLimit(int row, int col, int value) {
    if (setting_ || row < 1 || row > 4 || col < 1 || col > 12) return;
    // The highest value a list offers is 39, so the narrowing to 16 bits loses nothing.
    program_.system.PairingLimits[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = static_cast<int16_t>(value);
    pending_ = true;
    RecalcIfChanged();
}

// Does nothing when the byte already agrees with the box, which saves a run. A byte other than 1
// counts as off.
void Accoppiate::ClickActivation(int index, bool on) {
    auto& byte = program_.system.ConditionActive[static_cast<std::size_t>(135 + index)];
    if ((byte == 1) == on) return;
    byte = on ? 1 : 0;
    pending_ = true;
    RecalcIfChanged();
}

// Resets the limits in the system first and then shows them, so the lists follow the system and
// send no choices of their own.
void Accoppiate::ResetLimits() {
    ca::ResetLimits(program_.system);
    ShowLimits();
    pending_ = true;
    RecalcIfChanged();  // one run for the whole reset
    // Set after the run and not before it: PrepareSlots calls ActivationFromLimits, which sets
    // both bytes from the limits and would undo this.
    program_.system.ConditionActive[135] = 1;
    program_.system.ConditionActive[136] = 1;
    pending_ = true;
    refreshBoxes();
}

void Accoppiate::StoreLimitsAndGrids() {
    // The lists already wrote the limits. The tables come only from a picchetto worked out here:
    // without one the system keeps its own.
    if (build_) ca::StoreTables(*build_, program_.system);
}

// With the frame hidden the change stays pending and nothing runs. pending_ is cleared before the
// run, so that a call arriving during it with no new change does not start a second one.
void Accoppiate::RecalcIfChanged() {
    if (!pending_ || FramSviluppo_->isHidden()) return;
    pending_ = false;
    RunRecalculation();
}

// Runs the recalculation for this window. PrepareSlots stores the tables first and then sets the
// activation from the limits, so that the pass works on what the window shows.
void Accoppiate::RunRecalculation() {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = core::ConditionForm::Accoppiate;
    w.SinglePass = true;
    w.PrepareSlots = [this] {
        StoreLimitsAndGrids();
        ca::ActivationFromLimits(program_.system);
        // Kept for the close: when the user cancels, tryClose hands it to discardColumns. In mode
        // 2 it is not set.
        if (program_.settings.RecalcMode != 2) expandedHere_ = true;
    };
    w.ResetProgress = [this] { FramSviluppo_->resetBar(); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
    refreshBoxes();  // the pass set both bytes from the limits
}

bool Accoppiate::tryClose() {
    auto& flags = program_.flags;
    // A close asked for during a run becomes a request to stop it, and the window stays open.
    // Nothing is stored or put back while the run may still be reading the system.
    if (flags.CalculationInProgress != 0) {
        flags.AbortRequest = core::kAbortStop;
        flags.StopCalculation = 1;
        return false;
    }
    auto& s = program_.system;
    // The same two steps as before a run, tables and then activation, since the user may confirm
    // without any run having taken place.
    if (keepChanges_) {
        StoreLimitsAndGrids();
        // Only the list's next starting choice is lost.
        if (build_) (void)ca::SaveChosenName(program_.ProgramFolder, CombPic_->currentText().toStdString());
        ca::ActivationFromLimits(s);
    } else {
        // All that the window may have written is put back, whether or not a run stored tables:
        // where nothing changed, the copies equal what they replace.
        s.PairingLimits = savedLimits_;
        s.PairingMembership = savedMembership_;
        s.PairingSumTable = savedSumTable_;
        s.ConditionActive[135] = savedActivation_[1];
        s.ConditionActive[136] = savedActivation_[2];
        discardColumns(expandedHere_);
    }
    // Kept or put back, the conditions list repaints the two pair conditions from the tables.
    core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
