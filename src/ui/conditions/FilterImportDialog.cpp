/*
 * Builds one dialog for four jobs on a set of filter columns: generating random ones, importing
 * them from a saved system or from the archive, and changing the points of existing ones. Clicks,
 * drags, keys and level lists edit the same choices, and one paint step copies a value's state
 * from there to its grid cell and list. OK hands the choices and the range to core functions that
 * work on the caller's target. Generation runs inside the OK handler, so meanwhile the settings
 * are locked and a stop is only a flag passed on through the progress callback.
 */
#include "ui/conditions/FilterImportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/HelpKey.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/ListRoom.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"

namespace ui {
namespace fi = core::FilterImports;

namespace {
constexpr int kTint = 0xC0C0FF;
constexpr int kRunsTint = 0xC0E0FF;
QString Num(long long n) { return QString::fromStdString(core::text::Str(n)); }
}  // namespace

// Value v sits in column v + 1, after the labels, and the dialog's methods rely on that offset.
// With n = 13 the grid has 15 columns and value 13 stands in column 14.
void LayOutAcceptanceGrid(Grid& g, int n) {
    g.setShape(2, n + 2, 0, 1);
    g.setColWidthTwips(0, 1050);
    for (int c = 0; c <= n + 1; ++c) {
        if (c > 0) g.setColWidthTwips(c, 600);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    for (int r = 0; r < 2; ++r) g.setRowHeightTwips(r, 420);
    g.setText(0, 0, "Punti");
    g.setBackColour(0, 0, kTint);
    g.setText(1, 0, "Consecutivi");
    g.setBackColour(1, 0, kRunsTint);
    for (int v = 0; v <= n; ++v) {
        g.setText(0, v + 1, QString::number(v));
        g.setText(1, v + 1, QString::number(v));
    }
    g.fitColumnsToRows(0, 1);
    FitGridToCells(&g);
}

// Makes all 15 pairs of lists whatever n is, so that no array entry stays unset. The grid must be
// laid out first because its column widths are read here. The returned layout has no parent, so
// the caller has to add it to one.
QLayout* AddLevelLists(QWidget* parent, const Grid& grid, int n, std::array<QComboBox*, 15>& points, std::array<QComboBox*, 15>& runs,
                       const std::function<void(int, int, int)>& chosen) {
    // Each list stands under its value's column of the grid.
    auto* levels = new QGridLayout;
    levels->setHorizontalSpacing(0);
    levels->setVerticalSpacing(1);
    levels->setColumnMinimumWidth(0, grid.columnWidth(0) + grid.frameWidth());
    // Value 14 ends at column 15, so the stretch in column 16 takes spare width that would
    // otherwise push the lists away from their grid columns.
    levels->setColumnStretch(16, 1);
    for (int v = 0; v <= 14; ++v)
        for (int m = 0; m < 2; ++m) {
            auto* box = new QComboBox(parent);
            box->setObjectName(QString(m == 0 ? "CombLiv1_%1" : "CombLiv2_%1").arg(v));
            for (const auto& e : core::conditions::PaddedLevelEntries()) box->addItem(QString::fromStdString(e));
            // Hidden lists may have no grid column of their own, so the index is held to the last
            // one: with n = 13, value 14 would ask for column 15 where 14 is the last.
            box->setFixedWidth(grid.columnWidth(std::min(v + 1, grid.columnCount() - 1)));
            SlimClosedBox(box, QColor());
            OpenListWideEnough(box);
            box->setVisible(v <= n);
            levels->addWidget(box, m, v + 1);
            (m == 0 ? points : runs)[static_cast<std::size_t>(v)] = box;
            // `chosen` is captured by copy because the lists outlive this call. Qt sends activated
            // for a choice by the user and not for setCurrentIndex, so repainting a list does not
            // come back through here.
            QObject::connect(box, &QComboBox::activated, parent, [chosen, m, v](int index) { chosen(m, v, index); });
        }
    return levels;
}

// Keeps references to the program and the target, so both must outlive the dialog. Controls that a
// kind does not need are not created and their pointers stay null, which is why setRunning tests
// some of them.
FilterImportDialog::FilterImportDialog(core::Program& program, Kind kind, fi::FilterTarget& target, QWidget* parent,
                                       std::filesystem::path systemFile, Variant variant)
    : QDialog(parent), program_(program), kind_(kind), variant_(variant), target_(target), systemFile_(std::move(systemFile)) {
    const char* names[4] = {"ColFilRandom", "ColFilUsciteSistem", "ColFilUscite", "ColFilUscite"};
    const char* titles[4] = {"Genera Colonne:", "Importa Sistemi:", "Importazione colonne vincenti:", "Modifica Punteggi"};
    const auto k = static_cast<std::size_t>(kind);
    setObjectName(variant_ == Variant::Quadro ? (kind_ == Kind::Random ? "ColAndOrRandom" : "ColAndOrUscite") : names[k]);
    // The box's import takes a saved system's columns in the same dialog as the winning columns.
    setWindowTitle(variant_ == Variant::Quadro && kind_ == Kind::System ? titles[static_cast<std::size_t>(Kind::Archive)] : titles[k]);
    SetHelpTopic(this, 2510, &program_);
    const int n = target_.matchCount();
    auto* layout = new QVBoxLayout(this);

    if (kind_ == Kind::Random) {
        auto* basis = new QGroupBox("Genera colonne su:", this);
        auto* b = new QHBoxLayout(basis);
        Option1_[0] = new QRadioButton("Genera sul Pronostico", basis);
        Option1_[1] = new QRadioButton("Genera su " + Num(n) + " Triple", basis);
        Option1_[0]->setChecked(true);
        for (auto* o : Option1_) b->addWidget(o);
        layout->addWidget(basis);
        settings_.push_back(basis);
        auto* diff = new QGroupBox("Differenza tra colonne:", this);
        TexMR_ = new QSpinBox(diff);
        TexMR_->setObjectName("TexMR");
        // The range goes in before the value, so that the default of 3 is held to n: for n = 2 the
        // box shows 2.
        TexMR_->setRange(1, n);
        TexMR_->setValue(3);
        (new QHBoxLayout(diff))->addWidget(TexMR_);
        layout->addWidget(diff);
        settings_.push_back(diff);
    }

    MSFColFilRis_ = new Grid(this);
    MSFColFilRis_->setObjectName("MSFColFilRis");
    LayOutAcceptanceGrid(*MSFColFilRis_, n);
    layout->addWidget(MSFColFilRis_);
    settings_.push_back(MSFColFilRis_);
    layout->addLayout(AddLevelLists(this, *MSFColFilRis_, n, CombLiv1_, CombLiv2_, [this](int m, int v, int index) { chooseLevel(m, v, index); }));
    for (auto* list : CombLiv1_) settings_.push_back(list);
    for (auto* list : CombLiv2_) settings_.push_back(list);
    if (variant_ == Variant::Quadro) {
        // A box's filter columns accept points only, and have no levels.
        MSFColFilRis_->setRowHidden(1, true);
        FitGridToCells(MSFColFilRis_);
        for (auto* box : CombLiv1_) box->hide();
        for (auto* box : CombLiv2_) box->hide();
    }
    // The second handler ends a press. It clears both drag fields before deciding, so the next
    // drag starts fresh, and toggles the cell only if the drag changed none. Column 0 holds the
    // labels, hence c >= 1.
    CellInput{{},
              [this](int r, int c, Qt::MouseButton) {
                  const bool dragged = dragged_;
                  dragged_ = false;
                  lastPainted_ = {-1, -1};
                  if (!dragged && r >= 0 && c >= 1) clickValue(r, c - 1);
              },
              [this](int r, int c, Qt::MouseButtons buttons) { dragValue(r, c, buttons); },
              [this](QChar key) { typeValueKey(key); }}
        .installOn(MSFColFilRis_, this);
    MSFColFilRis_->setPointerRule({});

    auto* range = new QGroupBox(kind_ == Kind::Random        ? "Colonne da realizzare:"
                                : kind_ == Kind::Change      ? "Modifica dalla colonna alla .."
                                : variant_ == Variant::Quadro ? "Importa colonne vincenti"
                                                             : "Importa colonne sistema:",
                                this);
    range->setObjectName("Frame2");
    auto* r = new QHBoxLayout(range);
    for (int i = 0; i < 2; ++i) {
        r->addWidget(new QLabel(i == 0 ? "Da:" : "A:", range));
        // The generators' room is what the target has left: a number past it starts over at 0.
        TextColUsc_[static_cast<std::size_t>(i)] =
            new RangeEntry(kind_ == Kind::Random ? RangeEntry::AboveMaximum::Reset : RangeEntry::AboveMaximum::Clamp, range);
        TextColUsc_[static_cast<std::size_t>(i)]->setObjectName(QString("TextColUsc%1").arg(i));
        r->addWidget(TextColUsc_[static_cast<std::size_t>(i)]);
    }
    // What "Da:" and "A:" may hold stands in a frame of its own beside them.
    auto* limits = new QGroupBox("Valori  inseribili", this);
    limits->setObjectName("FramCondizione3");
    auto* l = new QHBoxLayout(limits);
    const std::pair<const char*, const char*> texts[] = {{"Label1_4", "Min."}, {"Label1_2", "0"}, {"Label1_5", "Max."}, {"Label1_3", ""}};
    for (const auto& [name, text] : texts) {
        auto* label = new QLabel(text, limits);
        label->setObjectName(name);
        l->addWidget(label);
    }
    maxLabel_ = limits->findChild<QLabel*>("Label1_3");  // the number after "Max."
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range, 1);
    rangeRow->addWidget(limits);
    layout->addLayout(rangeRow);
    settings_.push_back(range);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("Command1_0");
    NameDefault(ok_);
    cancel_ = new QPushButton(" Annulla", this);
    cancel_->setObjectName("Command1_1");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    if (kind_ == Kind::Archive) {
        auto* search = new QPushButton("Ricerca", this);
        search->setObjectName("Command1_2");
        search->setToolTip("  Impostazione di ricerca ");
        buttons->addWidget(search);
        // openSearchSettings is read at the click, so it can be assigned after construction. The
        // range is counted again afterwards, so that "Max." and both entries follow any change in
        // the number of contests.
        connect(search, &QPushButton::clicked, this, [this] {
            ShowSearchSettings(program_, this, openSearchSettings);
            SetUpRange();
        });
    }
    if (kind_ == Kind::Random) {
        ComAttesa_ = new QPushButton("Attendi:", this);  // shows that a run is on; it does nothing
        ComAttesa_->setObjectName("ComAttesa");
        ComAttesa_->hide();
        auto* panel = new QGroupBox("Colonne Generate:", this);
        panel->setObjectName("FrameGenerate");
        auto* p = new QHBoxLayout(panel);
        Label2_ = new QLabel(panel);
        Label2_->setObjectName("Label2");
        stop_ = new QPushButton("Ferma Elaborazione", panel);
        stop_->setObjectName(variant_ == Variant::Quadro ? "Command1_3" : "Command1_2");
        p->addWidget(Label2_);
        p->addWidget(stop_);
        panel->hide();
        progress_ = panel;
        buttons->addWidget(ComAttesa_);
        buttons->addWidget(panel);
        // Sets only a flag: pressOk is still on the call stack during a run and learns of the stop
        // through its reporter.
        connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    }
    buttons->addWidget(MakeHelpButton(this, program_));
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &FilterImportDialog::pressOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    KeepPlace(this, program_, objectName().toStdString());
    // Comes last because it fills maxLabel_ and both entries; it can also open a warning box
    // before the constructor returns.
    SetUpRange();
}

// Works out the highest number the entries take. For Random it is the room left: a target with
// capacity 1000 that holds 950 columns offers 50. Archive contests are capped only for a box; the
// Filter variant offers them all, and pressOk handles a TooMany result.
void FilterImportDialog::SetUpRange() {
    // More records than the target holds: said once, and the range stops at the target's size.
    const auto offered = [this](int records) {
        if (records > target_.capacity())
            Avviso::Ask(this, Avviso::OkWarning,
                        {"", "Sistema con troppe colonne" + Num(records), "Verranno Caricate le prime = " + QString::number(target_.capacity()) + " Colonne", ""},
                        QString("Troppe Colonne :"));
        return std::min(records, target_.capacity());
    };
    switch (kind_) {
        case Kind::Random: rangeMaximum_ = target_.capacity() - target_.columnCount(); break;
        case Kind::System: rangeMaximum_ = offered(fi::CountRecords(systemFile_, 1'000'000)); break;
        case Kind::Archive: {
            const int records = fi::CountArchiveContests(program_);
            rangeMaximum_ = variant_ == Variant::Quadro ? offered(records) : records;
            break;
        }
        case Kind::Change: rangeMaximum_ = target_.columnCount(); break;
    }
    // A target already over its capacity would give a negative room, which is no valid upper end
    // for the entries.
    rangeMaximum_ = std::max(rangeMaximum_, 0);
    maxLabel_->setText(QString::number(rangeMaximum_));
    for (auto* box : TextColUsc_) box->setRange(0, rangeMaximum_);
}

// Brings a cell and its list in line with choices_, which callers update first. filling_ is up
// while the list is set, so a chooseLevel call in that moment returns without writing anything
// back.
void FilterImportDialog::paintValue(int measure, int value) {
    const int state = (measure == 0 ? choices_.points : choices_.runs)[static_cast<std::size_t>(value)];
    MSFColFilRis_->setBackColour(measure, value + 1, core::conditions::CellColour(state));
    filling_ = true;
    levelList(measure, value)->setCurrentIndex(choices_.levels[static_cast<std::size_t>(measure)][static_cast<std::size_t>(value)]);
    filling_ = false;
}

void FilterImportDialog::clickValue(int measure, int value) {
    if (variant_ == Variant::Quadro && measure != 0) return;
    if (measure < 0 || measure > 1 || value < 0 || value > target_.matchCount()) return;
    auto& cell = (measure == 0 ? choices_.points : choices_.runs)[static_cast<std::size_t>(value)];
    fi::CycleAcceptance(cell, choices_.levels[static_cast<std::size_t>(measure)][static_cast<std::size_t>(value)], 0);
    MSFColFilRis_->setCurrent(measure, value + 1);
    paintValue(measure, value);
}

// Painting with a button held: the left accepts, the right clears, once per cell entered. A cell
// whose state changed takes the place of the click that ends the drag.
void FilterImportDialog::dragValue(int row, int col, Qt::MouseButtons buttons) {
    if (row < 0 || col < 0) return;
    MSFColFilRis_->setCurrent(row, col);
    const int value = col - 1;
    const int measure = variant_ == Variant::Quadro ? 0 : row;
    if (col < 1 || measure > 1 || value > target_.matchCount() || (variant_ == Variant::Quadro && row != 0)) return;
    // Moves within one cell must not paint it again, so the cell last entered is remembered until
    // the pointer reaches another.
    if (lastPainted_ == std::array<int, 2>{row, col}) return;
    if (!(buttons & (Qt::LeftButton | Qt::RightButton))) return;
    lastPainted_ = {row, col};
    auto& cell = (measure == 0 ? choices_.points : choices_.runs)[static_cast<std::size_t>(value)];
    const uint8_t target = buttons & Qt::LeftButton ? 1 : 0;
    // A cell already in the wanted state leaves dragged_ down, so the release then counts as a
    // click: left-dragging inside one accepted cell ends with clickValue cycling it.
    if (cell == target) return;
    cell = target;
    // The painted states 0 and 1 go with level 0; a level above 0 belongs to state 2, as
    // chooseLevel sets it.
    choices_.levels[static_cast<std::size_t>(measure)][static_cast<std::size_t>(value)] = 0;
    dragged_ = true;
    paintValue(measure, value);
}

// Acts on the grid's current cell and then steps on, even for an unrecognised key, which changes
// nothing. Row and column are bounded first because the current cell may be a label.
void FilterImportDialog::typeValueKey(QChar key) {
    const int measure = std::clamp(MSFColFilRis_->row(), 0, 1);
    const int value = std::max(MSFColFilRis_->col() - 1, 0);
    const TypedKey typed = KeyOf(key);
    if (typed != TypedKey::Other) {
        auto& cell = (measure == 0 ? choices_.points : choices_.runs)[static_cast<std::size_t>(value)];
        // In a box "R" has no recovery to flip to: it marks the value as Space does.
        const int flip = variant_ == Variant::Quadro ? 1 : 2;
        fi::CycleAcceptance(cell, choices_.levels[static_cast<std::size_t>(measure)][static_cast<std::size_t>(value)],
                            typed == TypedKey::Accept ? 1 : typed == TypedKey::Clear ? 3 : flip);
        paintValue(measure, value);
    }
    // Column value + 2 is the next value's cell, and the last value wraps to 0: with 14 matches,
    // value 13 leads to column 15 and value 14 back to column 1.
    MSFColFilRis_->setCurrent(measure, value < target_.matchCount() ? value + 2 : 1);
}

void FilterImportDialog::chooseLevel(int measure, int value, int level) {
    if (filling_) return;
    level = std::clamp(level, 0, 40);
    // The level decides the state as well: item 5 stores level 5 with state 2, and item 0 stores
    // level 0 with state 0, clearing the value.
    choices_.levels[static_cast<std::size_t>(measure)][static_cast<std::size_t>(value)] = static_cast<uint8_t>(level);
    (measure == 0 ? choices_.points : choices_.runs)[static_cast<std::size_t>(value)] = level == 0 ? 0 : 2;
    MSFColFilRis_->setCurrent(measure, value + 1);
    paintValue(measure, value);
}

// Runs the job and closes the dialog, even when nothing was added; added_ and changed_ carry the
// result. Two cases leave it open: no value marked, and a saved-system import in the Filter
// variant with too many columns.
void FilterImportDialog::pressOk() {
    const int da = TextColUsc_[0]->value();
    // An upper end below the lower one is raised to it, so 5 and 3 become the single column 5.
    if (TextColUsc_[1]->value() < da) TextColUsc_[1]->setValue(da);
    const int a = TextColUsc_[1]->value();
    if (!choices_.AnyMarked(target_.matchCount())) {
        if (kind_ == Kind::Random)
            AskStandard(this, StandardBox::Information, "Colonne Random:", "Inserisci le presenze da voler conseguire.!");
        else
            Avviso::Ask(this, Avviso::OkWarning, {"", "Inserisci le presenze", "da voler conseguire.!", ""},
                        QString(variant_ == Variant::Quadro ? "Colonne filtro And Or:" : "Colonne filtro And:"));
        return;
    }
    const int before = target_.columnCount();
    if (kind_ == Kind::Random) {
        // A count below 1 skips the generation, and the dialog then closes with added_ at 0.
        const int count = fi::RangeCount(da, a);
        if (count >= 1) {
            setRunning(true);
            fi::RandomOptions options{Option1_[1]->isChecked() ? 1 : 0, TexMR_->value(), count};
            RunReporter reporter(QStringLiteral("FilterImportDialog"), [this] { return stopRequested_; });
            reporter.Paint({});
            const auto out = fi::GenerateRandomColumns(program_.system, options, choices_, target_, [&](int accepted) {
                return reporter.Report([&] { Label2_->setText(Num(accepted)); });
            });
            Label2_->setText(Num(out.accepted));
            // Ends the run before the message below, so that closing the dialog is no longer taken
            // as a stop request.
            setRunning(false);
            if (out.exhausted)
                AskStandard(this, StandardBox::Information, "Genera Colonne:", "Non e stato possibile generare più di " + Num(out.accepted) + " Colonne");
        }
    } else if (kind_ == Kind::Change) {
        changed_ = fi::ChangeColumnPoints(target_, da, a, choices_);
    } else {
        const auto out = kind_ == Kind::System ? fi::ImportSystemColumns(systemFile_, da, a, choices_, target_)
                                               : fi::ImportArchiveColumns(program_, da, a, choices_, target_);
        if (out.kind == fi::ImportOutcome::Kind::TooMany) {
            const QString cap = QString::number(target_.capacity());
            Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Num(out.total), "Max  " + cap + "  colonne", ""},
                        "Colonne filtro Max  " + cap + ":");
            // The editor's saved-system import stays open so that the range can be narrowed; the
            // winning-column imports close.
            if (kind_ == Kind::System && variant_ == Variant::Filter) return;
        }
    }
    // Taken from the target's own count, so one line serves every kind and a stopped generation
    // reports the columns it did leave there.
    added_ = target_.columnCount() - before;
    accept();
}

// The progress panel is shown at the start and not hidden at the end, so the final count stays
// readable behind the closing message. "OK" is locked because a second press would start another
// generation inside the first.
void FilterImportDialog::setRunning(bool running) {
    running_ = running;
    // Only the stop button (and the close box, which asks for a stop) acts during a run: the
    // generator reads the choices and the range as it goes.
    for (auto* w : settings_) w->setEnabled(!running);
    ok_->setEnabled(!running);
    cancel_->setEnabled(!running);
    if (ComAttesa_) ComAttesa_->setVisible(running);
    if (progress_ && running) progress_->show();
}

// Escape and the close box arrive here as well. During a run the request is only noted, as the
// generator still uses this dialog's data; pressOk later closes it through accept().
void FilterImportDialog::reject() {
    if (running_) {
        stopRequested_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace ui
