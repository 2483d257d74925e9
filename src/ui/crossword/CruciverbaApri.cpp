/*
 * Runs a dialog that lists the saved crossword schemes on the left and previews the current one on
 * the right, with its grid, switches and forecast. Each move in the list goes through rowChanged,
 * which has LoadPreview fill preview_ from the scheme file and then ShowPreview paint it. The
 * choice goes back to the caller through OpenConfirmed and OpenFormMode rather than the dialog's
 * result code. CommApri_Click must set both before it closes, because done() empties the name when
 * nothing was confirmed.
 */
#include "ui/crossword/CruciverbaApri.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "platform/Cursor.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/SavedFileList.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"

namespace ui {

namespace C = core::Cruciverba;

namespace {
// The red byte is the lowest: 0xC0C000 splits into blue C0, green C0 and red 00. Written in the
// usual RRGGBB order the same value would be an olive.
constexpr int kDiagonalColour = 0xC0C000;  // teal RGB(0, 192, 192)
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

CruciverbaApri::CruciverbaApri(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("CruciverbaApri");
    setWindowTitle("Apri Schema Cruciverba:");
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    MSFGestioneS = new Grid(this);
    MSFGestioneS->setObjectName("MSFGestioneS");
    // The callback leads to the same handler as the Apri button, so both ways of opening leave the
    // same fields set.
    list_ = new SavedFileList(*MSFGestioneS, this, [this] { CommApri_Click(); });
    left->addWidget(MSFGestioneS);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    left->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    CommApri = new QPushButton("Apri", this);
    CommApri->setObjectName("CommApri");
    CommGestione = new QPushButton("Elimina", this);
    CommGestione->setObjectName("CommGestione");
    CommGestione->setToolTip(" Elimina Sistema Evidenziato ");
    ComChiudi = new QPushButton("Chiudi", this);
    ComChiudi->setObjectName("ComChiudi");
    for (QPushButton* b : {CommApri, CommGestione, ComChiudi}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in Text1
        // would press one of them, possibly Elimina.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    left->addLayout(buttons);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    MsCruc = new Grid(this);
    MsCruc->setObjectName("MsCruc");
    MsCruc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsCruc->setShape(13, 13, 0, 0);
    right->addWidget(MsCruc, 1);
    auto* checks = new QGridLayout;
    // Index 0 holds the verticals and 1 the horizontals; LoadPreview relies on this order.
    CheckDV[0] = new QCheckBox("Verticali in Gioco:", this);
    CheckDV[1] = new QCheckBox("Orizzontali in Gioco", this);
    Checkdiagonali = new QCheckBox("Includi le due diagonali:", this);
    CheckNome = new QCheckBox("Partecipo a \"il 9\"", this);
    Checkil9Uguali = new QCheckBox("Nel \"il 9\"  partecipa solo una volta in colonne uguali:", this);
    CheckDV[0]->setObjectName("CheckDV_0");
    CheckDV[1]->setObjectName("CheckDV_1");
    Checkdiagonali->setObjectName("Checkdiagonali");
    CheckNome->setObjectName("CheckNome");
    Checkil9Uguali->setObjectName("Checkil9Uguali");
    int r = 0;
    for (QCheckBox* c : {CheckDV[0], CheckDV[1], Checkdiagonali, CheckNome, Checkil9Uguali}) checks->addWidget(c, r++, 0);
    right->addLayout(checks);
    top->addLayout(right, 2);
    auto* forecastFrame = new QGroupBox("Pronostico:", this);
    auto* fl = new QVBoxLayout(forecastFrame);
    MSFlPicchetto = new Grid(forecastFrame);
    MSFlPicchetto->setObjectName("MSFlPicchetto");
    MSFlPicchetto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlPicchetto->setShape(13, 1, 0, 0);
    fl->addWidget(MSFlPicchetto);
    top->addWidget(forecastFrame);

    connect(CommApri, &QPushButton::clicked, this, [this] { RunGuarded(this, "CommApri", [this] { CommApri_Click(); }); });
    connect(CommGestione, &QPushButton::clicked, this, [this] { RunGuarded(this, "CommGestione", [this] { CommGestione_Click(); }); });
    connect(ComChiudi, &QPushButton::clicked, this, [this] { close(); });
    // Connected before the first fill, so moves raised while the list is being filled can already
    // arrive here; rowChanged tests filling() for that reason.
    connect(MSFGestioneS, &Grid::currentMoved, this, [this] { rowChanged(); });
    KeepPlace(this, program_, "CruciverbaApri");

    ListSchemes();
    SchemeListState = list_->state();
    // Called by hand once the fill is over, because the highlight and Text1 are skipped while the
    // list is filling.
    rowChanged();
    resize(980, 520);
}

// The scheme's name is the second field of the entry and is read back from grid column 1 by
// rowChanged and LoadPreview. Changing the order of the fields would break both.
void CruciverbaApri::ListSchemes() {
    std::vector<SavedFileList::Entry> entries;
    for (const auto& s : C::ListSchemes(program_.ProgramFolder)) entries.push_back({"Schema Cruciverba", Q(s.name), Q(s.shape)});
    list_->fill(entries);
}

// During a fill only the preview is refreshed; the row highlight and the name in Text1 wait until
// the rows are complete.
void CruciverbaApri::rowChanged() {
    if (!list_->filling()) {
        list_->paintCurrent();
        Text1->setText(MSFGestioneS->text(list_->currentRow(), 1));
    }
    LoadPreview();
    ShowPreview();
}

void CruciverbaApri::LoadPreview() {
    const QString name = MSFGestioneS->text(list_->currentRow(), 1);
    if (name.isEmpty()) {
        // The list's emptied row (its last scheme deleted) previews what an empty list opens with.
        preview_ = {};
    } else {
        const auto read = C::LoadScheme(program_.ProgramFolder, name.toStdString() + ".sck");
        // Leaving here keeps not only preview_ but also the check boxes and the window title of
        // the last scheme that was read, so the ShowPreview that follows paints that scheme again.
        if (!read.scheme) return;
        preview_ = *read.scheme;
    }
    const auto& l = preview_.Lines;
    Checkdiagonali->setChecked(l.DiagonalsInPlay == 1);
    CheckDV[1]->setChecked(l.HorizontalsInPlay == 1);
    CheckDV[0]->setChecked(l.VerticalsInPlay == 1);
    // The two "il 9" settings count as on at 2, unlike the line switches above, which are on at 1.
    CheckNome->setChecked(preview_.Il9Participation == 2);
    Checkil9Uguali->setChecked(preview_.Il9OncePerEqualColumns == 2);
    setWindowTitle(name.isEmpty() ? QString("Apri Schema Cruciverba:") : "Apri Sistema   = " + name + ".sck");
}

void CruciverbaApri::ShowPreview() {
    Grid& g = *MsCruc;
    // Painting is held back while the 169 cells change and is released at the end; a return added
    // in between would leave the grid frozen.
    g.setUpdatesEnabled(false);
    for (int r = 0; r < 13; ++r) {
        g.setRowHeightTwips(r, 330);
        MSFlPicchetto->setRowHeightTwips(r, 300);
        for (int c = 0; c < 13; ++c) {
            g.setText(r, c, Q(C::SignText(preview_.Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
            // Row and column run from 0 to 12, so the second diagonal is where they add up to 12,
            // as in (0, 12) or (12, 0). The centre (6, 6) lies on both, which makes 25 coloured
            // cells, not 26.
            const bool diagonal = r == c || r + c == 12;
            g.setBackColour(r, c, diagonal && preview_.Lines.DiagonalsInPlay == 1 ? kDiagonalColour : 0);
        }
        MSFlPicchetto->setText(r, 0, Q(C::SignText(preview_.Forecast[static_cast<std::size_t>(r)])));
    }
    for (int c = 0; c < 13; ++c) {
        g.setColWidthTwips(c, 380);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    MSFlPicchetto->setColWidthTwips(0, 480);
    MSFlPicchetto->setColAlignment(0, Qt::AlignCenter);
    g.setUpdatesEnabled(true);
}

void CruciverbaApri::CommApri_Click() {
    const QString name = list_->currentName();
    // Must come before close(), which reaches done() through reject(); there any value other than
    // 1 wipes the name. The result code is therefore "rejected" even after an open, and the caller
    // has to look at OpenFormMode.
    OpenConfirmed = 1;
    OpenFormMode = name + ".sck";
    close();
}

// Removes the file first and the row afterwards, so a failed removal leaves the list matching the
// folder. Any answer but Yes, including closing the box, changes nothing.
void CruciverbaApri::CommGestione_Click() {
    const QString name = list_->currentName();
    if (!name.isEmpty() &&
        AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, "Eliminare il sistema  = " + name, "Eliminare questo sistema = " + name) != StandardBox::Yes)
        return;
    const auto file = C::SchemeFile(program_.ProgramFolder, name.toStdString());
    if (!name.isEmpty() && !file.empty()) {
        // Still listed: the file would come back at the next opening.
        if (const auto gone = core::files::Remove(file); !gone) {
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il sistema non e stato eliminato:", name, QString::fromStdString(gone.Reason())}, QString("Avviso:"));
            return;
        }
    }
    // The sound says the system is gone; one that does not play holds nothing up.
    (void)platform::Midi::PlayRecycleSound(program_.ProgramFolder);
    // Once the row is dropped another one is current, so the saved state, Text1 and the preview
    // are all taken again from the list.
    if (list_->dropCurrentRow()) {
        SchemeListState = list_->state();
        rowChanged();
    }
}

void CruciverbaApri::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The pointer waits on the open button, where the choice usually ends.
    platform::MoveCursorToCentre(CommApri);
}

void CruciverbaApri::done(int result) {
    // Done before the base call, which hides the dialog and emits finished(), so whoever is
    // waiting on it sees the final value.
    if (OpenConfirmed != 1) OpenFormMode.clear();
    QDialog::done(result);
}

}  // namespace ui
