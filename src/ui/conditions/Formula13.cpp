/*
 * Runs the window from a season down to a transfer: the season fills the picchetto list, a choice
 * there loads the file, computes a new grid_ and redraws both grids from it. The constructor takes
 * the same path for the newest season, so opening and choosing behave alike. FillFormulaGrid lays
 * down shape, captions and base colours, and ShowFormulas has to come after it because it only
 * writes texts and overrides single colours. picchetto_ and grid_ must describe the same contest,
 * so a failed load puts the old date back and leaves grid_ alone. The transfer buttons hand over
 * what grid_ holds at that moment, which is why a choice of picchetto also decides whether they
 * are enabled.
 */
#include "ui/conditions/Formula13.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/conditions/FilterImports.h"
#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"
#include "ui/conditions/EditorParts.h"

namespace ui {
namespace f13 = core::Formula13;

namespace {
// Red sits in the lowest byte and blue in the third, the reverse of the usual 0xRRGGBB: Rgb(255,
// 224, 192) gives 0xC0E0FF.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int kWhite = Rgb(255, 255, 255);
constexpr int kRed = Rgb(255, 0, 0);
constexpr int kBandRow = Rgb(236, 224, 237);

// The back colour of each formula grid column from 3 on.
int GroupColour(int c) {
    // The tests run upward, so each bound takes only the columns the earlier ones left: 4 to 6,
    // then 7 to 9, and so on. Column 22 passes them all and gets the last colour.
    if (c == 3) return Rgb(192, 255, 192);
    if (c <= 6) return Rgb(0, 255, 255);
    if (c <= 9) return Rgb(255, 224, 192);
    if (c <= 12) return Rgb(205, 207, 254);
    if (c <= 15) return Rgb(128, 255, 128);
    if (c <= 18) return Rgb(255, 255, 128);
    if (c <= 21) return Rgb(128, 255, 255);
    return Rgb(192, 192, 192);
}

const char* const kTitles[f13::kColumns] = {"",    "",    "",    "CV",  "%1",  "%X",  "%2",  "B",   "V",   "S",   "Fs1", "Fs2",
                                            "Fs3", "C_1", "C_2", "C_3", "C_1", "C_2", "C_3", "C_1", "C_2", "C_3", "Base"};
const char* const kGroups[8] = {"", "Picc. Base", "BVS", "Fasce", "Master_QMR", "Prono_QMR", "Bumba_QMR", "Sist."};

// The strip of group captions stands over the formula grid's columns: its first cell over the
// positions, teams and "CV", each group over its three columns, the last over "Base".
void AlignStrip(Grid& strip, const Grid& g) {
    int first = 0;
    for (int c = 0; c <= 3; ++c) first += g.columnWidth(c);
    strip.setColumnWidth(0, first);
    // Group k covers grid columns 3k+1 to 3k+3: k = 1 adds up columns 4, 5 and 6, k = 6 adds up
    // 19, 20 and 21. A change in the grid's column order has to be carried over here and in
    // GroupColour.
    for (int k = 1; k <= 6; ++k) strip.setColumnWidth(k, g.columnWidth(3 * k + 1) + g.columnWidth(3 * k + 2) + g.columnWidth(3 * k + 3));
    strip.setColumnWidth(7, g.columnWidth(22));
    FitGridToCells(&strip);
}
}  // namespace

// grid_ is sized from picchetto_.record, so picchetto_ must stay declared before grid_ in the
// class. A match count outside 3 to 14 is drawn to the nearer bound: 2 gives 3, 16 gives 14.
Formula13::Formula13(core::Program& program, core::FilterImports::FilterTarget& target, Destination destination, QWidget* parent)
    : QDialog(parent),
      program_(program),
      target_(target),
      destination_(destination),
      picchetto_(std::clamp(static_cast<int>(program.system.MatchCount), 3, 14)),
      grid_(picchetto_.record.Rows()) {
    setObjectName("Formula13");
    setWindowTitle("Formula13");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label1 = new QLabel("Stagione:", this);
    label1->setObjectName("Label1");
    ComboAnno_ = new QComboBox(this);
    ComboAnno_->setObjectName("ComboAnno");
    CambiaPicchetto_ = new QComboBox(this);
    CambiaPicchetto_->setObjectName("CambiaPicchetto");
    CambiaPicchetto_->setMinimumContentsLength(16);
    top->addWidget(label1);
    top->addWidget(ComboAnno_);
    top->addWidget(CambiaPicchetto_);
    top->addStretch(1);
    layout->addLayout(top);
    MSFlexGrid2_ = new Grid(this);
    MSFlexGrid2_->setObjectName("MSFlexGrid2");
    MSFlexGrid1_ = new Grid(this);
    MSFlexGrid1_->setObjectName("MSFlexGrid1");
    layout->addWidget(MSFlexGrid2_);
    layout->addWidget(MSFlexGrid1_);
    auto* bottom = new QHBoxLayout;
    Label2_ = new QLabel(this);
    Label2_->setObjectName("Label2");
    bottom->addWidget(Label2_);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(f13::Buttons()[static_cast<std::size_t>(i)].caption, this);
        b->setObjectName(QString("CommTrasf%1").arg(i));
        // In a QDialog the Enter key can press an auto-default button; switched off, Enter cannot
        // hand over columns by accident.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { CommTrasf_Click(i); });
        bottom->addWidget(b);
        CommTrasf_[static_cast<std::size_t>(i)] = b;
    }
    bottom->addStretch(1);
    Cancella3_ = new QPushButton(" OK", this);
    Cancella3_->setObjectName("Cancella3");
    Cancella3_->setAutoDefault(false);
    connect(Cancella3_, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(Cancella3_);
    layout->addLayout(bottom);

    // Laid out before anything is loaded, because without seasons, or with a season that waits for
    // a choice, these captions and colours are all the grid shows.
    FillFormulaGrid();
    const auto folder = f13::PicchettoFolder(program_);
    for (int year : f13::ListSeasons(folder)) ComboAnno_->addItem(QString::number(year));
    // QComboBox selects its first entry as soon as one is added; -1 takes that back until
    // ChooseSeason sets the real one.
    ComboAnno_->setCurrentIndex(-1);
    // The picchetto in play, whose name is the one that may be handed over when no season is listed.
    picchetto_.ContestDate.clear();
    // No picchetto in play: the values stay as they start. One that is there but refused leaves them
    // so too, and is told: its values are not those shown.
    if (std::string problem; f13::LoadPicchetto(folder, picchetto_, &problem) == f13::PicchettoLoad::Refused) ReportRefusedFile(this, problem);
    // The newest season opens with its last picchetto.
    if (ComboAnno_->count() > 0) ChooseSeason(ComboAnno_->count() - 1);
    // Read only after the opening choice above, so it names the picchetto the window now stands
    // on.
    TransferablePicchetto_ = picchetto_.ContestNumberPrefix + picchetto_.ContestDate;
    // A choice made while opening compared its name with a TransferablePicchetto_ that was still
    // empty and so left the buttons disabled; they are switched on here.
    for (auto* b : CommTrasf_) b->setEnabled(true);
    TransferDone_.fill(0);
    Label2_->setText(destination_ == Destination::FilterColumns ? "Trasferisci su Colonne Filtro -->" : "Trasferisci su Quadri And Or  -->");

    // activated is emitted for the user's choices and not for setCurrentIndex, so the handlers can
    // set the index themselves without starting again.
    connect(ComboAnno_, &QComboBox::activated, this, [this](int index) { ChooseSeason(index); });
    connect(CambiaPicchetto_, &QComboBox::activated, this, [this](int index) { ChoosePicchetto(index); });
}

// Runs again for each picchetto shown: the number of rows follows grid_, and repainting every cell
// below the header wipes the red and white that ShowFormulas left from the picchetto before.
void Formula13::FillFormulaGrid() {
    const int n = grid_.matches;
    Grid& g = *MSFlexGrid1_;
    Grid::BulkUpdate hold(g);
    g.setShape(grid_.RowCount(), f13::kColumns, 1, 1);
    for (int r = 0; r < grid_.RowCount(); ++r) g.setRowHeightTwips(r, 330);
    for (int c = 0; c < f13::kColumns; ++c) {
        g.setColWidthTwips(c, c == 0 ? 300 : c <= 2 ? 1600 : c <= 21 ? 450 : 650);
        g.setColAlignment(c, Qt::AlignCenter);
        g.setText(0, c, kTitles[c]);
    }
    for (int r = 1; r < grid_.RowCount(); ++r) {
        for (int c = 0; c < f13::kColumns; ++c) {
            // Rows past the matches keep 0 in the first three columns, and match rows change tint
            // from row 9 on. The band row is tested last so that its colour covers the whole row,
            // whatever the column chose.
            int colour = 0;
            if (c == 0 && r <= n) colour = r <= 8 ? Rgb(255, 255, 192) : kWhite;
            else if (c <= 2 && r <= n) colour = r <= 8 ? Rgb(255, 224, 192) : Rgb(255, 192, 192);
            else if (c >= 3) colour = GroupColour(c);
            if (r == grid_.BandRow()) colour = kBandRow;
            g.setBackColour(r, c, colour);
            g.setForeColour(r, c, 0);
        }
    }
    Grid& strip = *MSFlexGrid2_;
    strip.setShape(1, 8, 0, 0);
    strip.setRowHeightTwips(0, 450);
    for (int c = 0; c < 8; ++c) {
        strip.setColWidthTwips(c, c == 0 ? 3980 : c <= 6 ? 1350 : 650);
        strip.setColAlignment(c, Qt::AlignCenter);
        if (c > 0) strip.setText(0, c, kGroups[c]);
    }
    g.fitColumnsToFixedRows();  // "Fs1" and "C_1" read whole at any font
    // The strip copies the grid's final widths, so it is aligned after the columns were fitted;
    // the widths given to it above are replaced here.
    AlignStrip(strip, g);
    FitGridToCells(&g);
}

// Red wins over white, and a cell with neither flag keeps the base colour from FillFormulaGrid.
void Formula13::ShowFormulas() {
    Grid& g = *MSFlexGrid1_;
    Grid::BulkUpdate hold(g);
    for (int r = 1; r < grid_.RowCount(); ++r)
        for (int c = 0; c < f13::kColumns; ++c) {
            const f13::Cell& cell = grid_.at(r, c);
            g.setText(r, c, QString::fromStdString(cell.text));
            if (cell.red) g.setBackColour(r, c, kRed);
            else if (cell.white) g.setBackColour(r, c, kWhite);
        }
    // The longer bands ("7-10", "2345") read in full.
    g.fitColumnsToRows(grid_.BandRow(), grid_.BandRow());
    // Fitting to the band row may have changed the widths, so the captions are lined up once more.
    AlignStrip(*MSFlexGrid2_, g);
    FitGridToCells(&g);
}

// Reads the season from the current text of ComboAnno_, so the caller has to set that index first.
// With 1 to 99 names the last is opened; with none, or 100 and more, grid_ stays as it was.
void Formula13::ListSeasonPicchetti() {
    CambiaPicchetto_->clear();
    const auto names = f13::ListSeasonPicchetti(f13::PicchettoFolder(program_), ComboAnno_->currentText().toStdString());
    for (const auto& name : names) CambiaPicchetto_->addItem(QString::fromStdString(name));
    CambiaPicchetto_->setCurrentIndex(-1);
    // A season of a hundred picchetti or more waits for the user's choice.
    if (!names.empty() && names.size() < 100) ChoosePicchetto(static_cast<int>(names.size()) - 1);
}

void Formula13::ChooseSeason(int index) {
    if (index < 0 || index >= ComboAnno_->count()) return;
    ComboAnno_->setCurrentIndex(index);
    ListSeasonPicchetti();
    MSFlexGrid2_->setText(0, 0, QString::fromStdString(f13::ContestTitle(CambiaPicchetto_->currentText().toStdString())));
}

// Grid and title change only once the load has succeeded. The chosen name goes in through
// picchetto_.ContestDate, which is why the old date is kept aside to be put back on failure.
void Formula13::ChoosePicchetto(int index) {
    if (index < 0 || index >= CambiaPicchetto_->count()) return;
    CambiaPicchetto_->setCurrentIndex(index);
    const std::string chosen = CambiaPicchetto_->itemText(index).toStdString();
    const std::string before = picchetto_.ContestDate;
    picchetto_.ContestDate = chosen;
    // A listed file that cannot be read is told, and the window stays whole on the picchetto shown
    // before: its values never go under the chosen contest's name, title and winning column.
    std::string problem;
    if (f13::LoadPicchetto(f13::PicchettoFolder(program_), picchetto_, &problem) != f13::PicchettoLoad::Loaded) {
        picchetto_.ContestDate = before;
        // The list goes back to the entry the title strip names.
        for (int i = 0; i < CambiaPicchetto_->count(); ++i)
            if (QString::fromStdString(f13::ContestTitle(CambiaPicchetto_->itemText(i).toStdString())) == MSFlexGrid2_->text(0, 0))
                CambiaPicchetto_->setCurrentIndex(i);
        ReportRefusedFile(this, problem);
        return;
    }
    // Hidden while it is rebuilt and shown again on the last line, so an early return added in
    // between would leave the window without its grid.
    MSFlexGrid1_->hide();
    const auto archive = core::archive::ArchivePath(program_, program_.settings.ArchiveName);
    const auto winning = f13::LoadWinningColumn(archive, picchetto_.ContestDate, picchetto_.record.Rows());
    grid_ = f13::Compute(f13::InputsOf(picchetto_, winning));
    FillFormulaGrid();
    ShowFormulas();
    MSFlexGrid2_->setText(0, 0, QString::fromStdString(f13::ContestTitle(chosen)));
    // Only the picchetto the window opened on is handed over, each formula once.
    for (int i = 0; i < 6; ++i)
        CommTrasf_[static_cast<std::size_t>(i)]->setEnabled(chosen == TransferablePicchetto_ && TransferDone_[static_cast<std::size_t>(i)] == 0);
    MSFlexGrid1_->show();
}

// Public, so a call need not come from a click: the range and the button's state are checked here
// too.
void Formula13::CommTrasf_Click(int i) {
    if (i < 0 || i >= 6 || !CommTrasf_[static_cast<std::size_t>(i)]->isEnabled()) return;
    // Set whatever the outcome, so that coming back to this picchetto later does not enable the
    // button again, even if the limit cut the transfer short.
    TransferDone_[static_cast<std::size_t>(i)] = 1;
    const f13::TransferOutcome out = f13::Transfer(grid_, i, target_);
    f13::MarkTransferred(program_, out, destination_ == Destination::FilterColumns);
    // Counts the columns written, not those wanted: a transfer that wanted 30 and wrote 12 adds
    // 12.
    transferred_ += out.written;
    CommTrasf_[static_cast<std::size_t>(i)]->setEnabled(false);
    if (out.limitReached) {
        const QString max = QString::number(target_.capacity());
        Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + QString::fromStdString(core::text::Str(static_cast<long long>(out.wanted))), "Max  " + max + "  colonne", ""},
                    "Colonne filtro Max  " + max + ":");
    }
}

}  // namespace ui
