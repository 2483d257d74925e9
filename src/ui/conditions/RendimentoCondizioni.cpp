/*
 * Shows the archived winning columns as profiles, one grid column for each set of condition values
 * with the number of archived columns sharing it on top, and lets the player insert one profile's
 * values into the current system. Which condition groups take part comes from a scheda, a named
 * set of switches held in GroupOff_. A run goes from StartArchiveProfiles, which locks the
 * controls, through BuildArchiveProfiles, which fills table_, to showProfiles; insertion later
 * finds its profile in table_ by grid column, so the grid and table_ must change together. Closing
 * goes through reject, which during a run only asks for a stop and puts the closing off. A second,
 * modal dialog lists the saved schede, deletes them, or hands a name back to be loaded.
 */
#include "ui/conditions/RendimentoCondizioni.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/engine/Runner.h"
#include "platform/Cursor.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/app/GestioneSalva.h"
#include "ui/app/HelpKey.h"
#include "ui/app/SavedFileList.h"
#include "ui/archive/Ricerca.h"
#include "ui/common/Activation.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/forecast/Allarme.h"

namespace ui {
namespace rc = core::RendimentoCondizioni;

namespace {

// A string_view need not end in a null character, so the length is passed along with the pointer.
// The bytes are read as UTF-8.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Values from kNotMeasured upwards stand for "no measurement" and show as "N"; anything below it
// is a real value and shows as its number.
QString ValueText(int32_t v) { return v >= rc::kNotMeasured ? QStringLiteral("N") : QString::number(v); }

bool IsKey(int key, std::initializer_list<int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

RendimentoCondizioni::RendimentoCondizioni(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("RendimentoCondizioni");
    setWindowTitle("Rendimento Condizioni Sull'archivio:");
    setMinimumSize(Px(12825), Px(7605));

    auto* outer = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    Files = menuBar->addMenu("File");
    Files->setObjectName("Files");
    const char* items[] = {"Nuovo", "Apri", "Salva", "Salva col nome", "-", "Esci"};
    for (int i = 0; i < 6; ++i) {
        // The separator takes slot 4 as well, so a menu position is also the case number in
        // Filess_Click: "Esci" is item 5 and arrives there as case 5.
        if (i == 4) {
            Filess[4] = Files->addSeparator();
            continue;
        }
        Filess[static_cast<std::size_t>(i)] = Files->addAction(items[i]);
        connect(Filess[static_cast<std::size_t>(i)], &QAction::triggered, this, [this, i] { Filess_Click(i); });
    }
    outer->setMenuBar(menuBar);

    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    MSFrequenza = new Grid(this);
    MSFrequenza->setObjectName("MSFrequenza");
    // The pointer on the counts row makes the column's first value current.
    MSFrequenza->setPointerRule({.fixedRowsFollowFirstRow = true});
    MSFrequenza->horizontalHeader()->hide();
    MSFrequenza->verticalHeader()->hide();
    // One fixed row and one fixed column with no data cell: until a run completes,
    // InsertColumnConditions finds fewer than two rows and returns.
    MSFrequenza->setShape(1, 1, 1, 1);
    MSFrequenza->installEventFilter(this);
    // Qt delivers mouse events to a table's viewport and key events to the table itself, so
    // eventFilter has to be installed on both to see the right button and the keys.
    MSFrequenza->viewport()->installEventFilter(this);
    body->addWidget(MSFrequenza, 1);

    auto* side = new QVBoxLayout;
    body->addLayout(side);
    Label1 = new QLabel("Attiva Disattiva Condizioni:", this);
    Label1->setObjectName("Label1");
    side->addWidget(Label1);
    MSFSeleziona = new Grid(this);
    MSFSeleziona->setObjectName("MSFSeleziona");
    MSFSeleziona->horizontalHeader()->hide();
    MSFSeleziona->verticalHeader()->hide();
    // The two column widths set in fillSelectionGrid, 1700 and 800 twips, plus 400 to spare: 2900
    // in all.
    MSFSeleziona->setMinimumWidth(Px(1700 + 800 + 400));
    MSFSeleziona->installEventFilter(this);
    side->addWidget(MSFSeleziona, 1);

    auto* frame = new QHBoxLayout;
    side->addLayout(frame);
    Cancella = new QPushButton("OK", this);
    Cancella->setObjectName("Cancella");
    ComAnnulla = new QPushButton("Annulla Calcolo", this);
    ComAnnulla->setObjectName("ComAnnulla");
    ComAnnulla->hide();
    Com = new QToolButton(this);
    Com->setObjectName("Com");
    Com->setText("Ricerca");
    Com->setToolTip("  Impostazione di ricerca dell'archivio  ");
    CalcSviluppo = new QToolButton(this);
    CalcSviluppo->setObjectName("CalcSviluppo");
    CalcSviluppo->setText("Avvia");
    CalcSviluppo->setToolTip(" Avvia Sviluppo ");
    ImageHelp = MakeHelpButton(this, program_);
    for (QWidget* w : std::initializer_list<QWidget*>{Cancella, ComAnnulla, Com, CalcSviluppo, ImageHelp}) frame->addWidget(w);
    // In a QDialog push buttons are auto-default, and Enter would press one of them. Enter belongs
    // to the grids here, where it inserts a column or opens the state chooser.
    Cancella->setAutoDefault(false);
    ComAnnulla->setAutoDefault(false);
    ComAttesa = new QLabel("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->hide();
    side->addWidget(ComAttesa);

    // This list is in no layout. It is a child of the window that ShowStateChooser lays over the
    // cell being edited, and it stays hidden the rest of the time.
    List3 = new QListWidget(this);
    List3->setObjectName("List3");
    List3->addItems({"Attiva", "Disattiva"});
    List3->setFixedHeight(Px(550));
    List3->hide();
    List3->installEventFilter(this);
    List3->viewport()->installEventFilter(this);

    connect(Cancella, &QPushButton::clicked, this, [this] {
        CancelProfiles_ = 1;
        close();
    });
    // Only raises the flag: the run notices it after its next yield and ends by itself, and
    // BuildArchiveProfiles then lowers it again.
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { CancelProfiles_ = 1; });
    connect(CalcSviluppo, &QToolButton::clicked, this, &RendimentoCondizioni::StartArchiveProfiles);
    connect(Com, &QToolButton::clicked, this, [this] {
        Ricerca search(program_, false, this);
        search.exec();
        // The result of the search window is not looked at, so the profiles are built again
        // however it was left.
        StartArchiveProfiles();
    });
    connect(MSFrequenza, &QTableWidget::cellDoubleClicked, this, [this](int, int) { InsertColumnConditions(); });
    connect(MSFrequenza, &Grid::currentMoved, this, [this](int row, int col, int prevRow, int prevCol) {
        Grid& g = *MSFrequenza;
        // The highlight follows the current cell: the cell left goes back to colour 0 and the new
        // one turns cyan. Light green marks an inserted column and is left alone on both sides,
        // otherwise walking across the column would wipe its mark cell by cell. At 10 or more,
        // ColouringSuspended_ stops the clearing.
        if (ColouringSuspended_ < 10 && prevRow >= g.fixedRows() && prevCol >= g.fixedCols() && g.backColour(prevRow, prevCol) != kLightGreen)
            g.setBackColour(prevRow, prevCol, 0);
        if (row >= g.fixedRows() && col >= g.fixedCols() && g.backColour(row, col) != kLightGreen) g.setBackColour(row, col, kLightCyan);
    });
    connect(MSFSeleziona, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ShowStateChooser(); });
    connect(MSFSeleziona, &Grid::currentMoved, this, [this](int row, int col, int prevRow, int prevCol) {
        Grid& g = *MSFSeleziona;
        if (prevRow >= g.fixedRows() && prevCol >= 0) g.setBackColour(prevRow, prevCol, 0);
        if (row >= g.fixedRows() && col >= 0) g.setBackColour(row, col, kLightYellow);
    });
    connect(MSFSeleziona->verticalScrollBar(), &QScrollBar::valueChanged, List3, &QWidget::hide);

    KeepPlace(this, program_, "RendimentoCondizioni", [this] { return width() > Px(2400); });
    // The name has to be set first, because both the caption and LoadScheda read it.
    SchedaName_ = std::string(rc::kDefaultSchedaName);
    setCaption();
    LoadScheda();
    resize(minimumSize());
    // Only the first activation starts the profiles by itself, and only on a small selection: the
    // selection changes here only through "Impostazione di ricerca", which runs the profiles itself,
    // so a start at a later activation could only repeat that run on the same contests, or take up
    // again a run the player stopped.
    RunOnActivation(this, {ActivationRun::First,
                           [this] { return !ProfilesStarted_ && program_.tables.ArchiveContestCount < rc::kAutoStartBelow; },
                           [this] { return running_; },
                           [this] {
                               ProfilesStarted_ = true;
                               StartArchiveProfiles();
                           }});
}

void RendimentoCondizioni::setCaption() {
    setWindowTitle(QString::fromUtf8("Facciò tutto io...  Nome Scheda =  ") + QString::fromStdString(SchedaName_) +
                   "     Seleziona gruppi di condizioni da inserire (dall'archivio delle colonne vincenti.)");
}

// ---- the run ---------------------------------------------------------------------------------------

void RendimentoCondizioni::lockForRun(bool locked) {
    // Events are still handled while a run yields, so the menu, both grids and the buttons that
    // start a run or change the contests are disabled. ComAnnulla takes the place of Cancella for
    // that time, then the same calls with false undo it all.
    Files->setEnabled(!locked);
    MSFSeleziona->setEnabled(!locked);
    MSFrequenza->setEnabled(!locked);
    CalcSviluppo->setEnabled(!locked);
    Com->setEnabled(!locked);
    Cancella->setVisible(!locked);
    ComAnnulla->setVisible(locked);
}

void RendimentoCondizioni::StartArchiveProfiles() {
    // The button, the search window and the first activation all lead here, and a yield can let
    // one of them in during a run. A second run would share table_ and the stop flag with the
    // first.
    if (running_) return;
    // Tested before running_ is set and the controls are locked, so this return has nothing to
    // undo.
    if (program_.tables.ArchiveContestCount > rc::kMostArchiveRecords) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne.. Memoria non abbastanza", "Max colonne archivio 5000 colonne"}, QString("Troppe colonne."));
        return;
    }
    running_ = true;
    List3->hide();
    lockForRun(true);
    BuildArchiveProfiles();
    lockForRun(false);
    running_ = false;
    // Set by reject when the player tried to close during the run. The close is posted to the
    // event loop rather than called here, so that it happens after this method has returned. By
    // then running_ is false, and reject goes on to the question about saving.
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void RendimentoCondizioni::BuildArchiveProfiles() {
    ComAttesa->show();
    RunReporter reporter(QStringLiteral("RendimentoCondizioni"), [this] { return CancelProfiles_ == 1; });
    reporter.Paint({});
    // The run reads its stop itself, right after each yield.
    auto run = rc::BuildArchiveProfiles(program_, GroupOff_, [&] { (void)reporter.Report(); }, &CancelProfiles_);
    // Only a completed run replaces table_ and the grid, and it replaces both. After a stop or a
    // failure the former profiles stay shown and still match table_, so a column can still be
    // inserted from them.
    if (run.Result == rc::ProfileRun::End::Completed) {
        table_ = std::move(run.Table);
        showProfiles();
    }
    // Row 0 and column 0 hold headings, so the first value is at (1, 1). The size test covers a
    // run stopped before any profile was ever shown, when that cell does not exist.
    if (run.Result != rc::ProfileRun::End::Failed && MSFrequenza->rowCount() > 1 && MSFrequenza->columnCount() > 1)
        MSFrequenza->setCurrent(1, 1);
    ComAttesa->hide();
    // Lowered only once the run is over, since the run watches this same variable. Left at 1, it
    // would stop the next run at its first yield.
    CancelProfiles_ = 0;
}

void RendimentoCondizioni::showProfiles() {
    Grid& g = *MSFrequenza;
    const Grid::BulkUpdate hold(g);
    // One row more than the measured groups and one column more than the profiles, for the
    // headings. With 12 groups and 40 profiles the grid is 13 by 41, and cell (3, 5) shows
    // Profiles[4].Values[2].
    const int rows = table_.MeasuredGroupCount() + 1;
    const int cols = static_cast<int>(table_.Profiles.size()) + 1;
    g.clearContents();
    g.setShape(rows, cols, 1, 1);
    g.setColWidthTwips(0, 1600);
    g.setRowHeightTwips(0, 500);
    g.setText(0, 0, "Colonne dell'archivio con valore uguale ->");
    for (int c = 1; c < cols; ++c) {
        const auto& profile = table_.Profiles[static_cast<std::size_t>(c - 1)];
        g.setColAlignment(c, Qt::AlignCenter);
        g.setColWidthTwips(c, 500);
        g.setText(0, c, QString::number(profile.Count));
        for (int r = 1; r < rows; ++r) g.setText(r, c, ValueText(profile.Values[static_cast<std::size_t>(r - 1)]));
    }
    // A row number is not a group number: Groups gives the group measured in each row. Row 3 takes
    // its name from Groups[2], which may well be group 7.
    for (int r = 1; r < rows; ++r) g.setText(r, 0, Q(rc::GroupName(table_.Groups[static_cast<std::size_t>(r - 1)])));
}

// ---- insertion -------------------------------------------------------------------------------------

void RendimentoCondizioni::paintInsertedColumn(int col, int colour) {
    Grid& g = *MSFrequenza;
    // The former level is put back instead of 0, so a suspension already in force outlasts this
    // call. Row 0, the counts, is not painted.
    const int former = ColouringSuspended_;
    ColouringSuspended_ = 10;
    for (int r = 1; r < g.rowCount(); ++r) g.setBackColour(r, col, colour);
    ColouringSuspended_ = former;
}

// Reached by double click, by the right button and by Space or Enter. The column is painted green
// before the question so the player sees which one is meant, and a refusal takes the colour off
// again with the system untouched.
void RendimentoCondizioni::InsertColumnConditions() {
    Grid& g = *MSFrequenza;
    // An empty first value means that no profile is shown. The test on running_ is needed besides
    // the disabled grid, because table_ may be replaced when the run ends.
    if (running_ || g.rowCount() < 2 || g.columnCount() < 2 || g.text(1, 1).isEmpty()) return;
    const int col = g.col();
    if (col < 1 || col > static_cast<int>(table_.Profiles.size())) return;
    paintInsertedColumn(col, kLightGreen);
    const int answer = Avviso::Ask(this, Avviso::YesNoQuestion, {"", "Inserire le condizioni della", "colonna evidenziata."}, QString("Inserimento Condizioni:"));
    if (answer != Avviso::Yes) {
        paintInsertedColumn(col, 0);
        return;
    }
    auto& system = program_.system;
    // The expanded columns stay; the conditions are marked as changed since they were made, as any
    // editor's confirmation marks them.
    rc::InsertColumnConditions(system, table_, col - 1);
    // Read after the insertion, which is what marks the conditions as changed. The hooks come last
    // so that whoever redraws finds both the new conditions and the new flag; either hook may be
    // unset.
    program_.engine.Interface.ConditionsModifiedVisible = system.ConditionsModified == 1;
    if (program_.engine.Hooks.InterfaceChanged) program_.engine.Hooks.InterfaceChanged();
    if (program_.engine.Hooks.RefreshConditionsGrid) program_.engine.Hooks.RefreshConditionsGrid();
}

// ---- schede ----------------------------------------------------------------------------------------

void RendimentoCondizioni::LoadScheda() {
    // Replaces GroupOff_ with what is read under SchedaName_, even when a problem is reported,
    // then refills the grid from it. Unsaved switches are lost here, so callers ask about saving
    // beforehand and clear SchedaModified_ afterwards.
    std::string problem;
    GroupOff_ = rc::ReadScheda(program_, SchedaName_, &problem);
    ReportRefusedFile(this, problem);
    fillSelectionGrid();
}

void RendimentoCondizioni::fillSelectionGrid() {
    Grid& g = *MSFSeleziona;
    // Reshaping can move the current cell. With signals blocked, the colouring handler does not
    // run on a half-filled grid.
    const QSignalBlocker block(&g);
    g.setShape(rc::kGroupCount + 1, 2, 1, 0);
    g.setText(0, 0, "Condizioni");
    g.setText(0, 1, "Att. Dis.");
    g.setColWidthTwips(0, 1700);
    g.setColWidthTwips(1, 800);
    // Grid row k is group k because row 0 is the heading, so GroupOff_ is indexed from 1 as well.
    // A 0 there means active, anything else switched off.
    for (int k = 1; k <= rc::kGroupCount; ++k) {
        g.setText(k, 0, Q(rc::GroupName(k)));
        g.setText(k, 1, GroupOff_[static_cast<std::size_t>(k)] == 0 ? "Attiva" : "Disattiva");
        g.setBackColour(k, 0, 0);
        g.setBackColour(k, 1, 0);
    }
    // "Disattiva" and the longest names must not be cut in a wider font.
    g.fitColumnsToRows(0, g.rowCount() - 1);
}

bool RendimentoCondizioni::SaveScheda() { return rc::SaveScheda(program_, SchedaName_, GroupOff_); }

// True means the caller may go on and drop the current switches: they were saved, or the player
// answered No. False means stay, after Cancel or a failed save.
bool RendimentoCondizioni::askSaveScheda() {
    const QString name = QString::fromStdString(SchedaName_);
    const int answer = Avviso::Ask(this, Avviso::YesNoCancelQuestion, {"", "", "Salvare il sistema?  " + name}, "Nome sistema = " + name);
    if (answer == Avviso::Cancel) return false;
    // A save that was asked for and failed keeps the window and the scheda as they are.
    if (answer == Avviso::Yes && !SaveScheda()) return false;
    return true;
}

// A free name passes without a question. For a taken one, only Yes lets the save go on.
bool RendimentoCondizioni::confirmOverwrite() {
    if (!rc::SchedaExists(program_, SchedaName_)) return true;
    const QString name = QString::fromStdString(SchedaName_);
    return Avviso::Ask(this, Avviso::YesCancelWarning, {"", "File gia esistente  = " + name, "Sostituire il file?"}, "Nome sistema = " + name) == Avviso::Yes;
}

void RendimentoCondizioni::ShowStateChooser() {
    List3->hide();
    Grid& g = *MSFSeleziona;
    // Only the state column of a group row can be edited; the heading and the names open nothing.
    if (g.col() != 1 || g.row() < 1) return;
    const QRect cell = g.visualRect(g.model()->index(g.row(), 1));
    // The cell's rectangle is in viewport coordinates while the list is a child of the window, so
    // it is mapped before use. The list takes the width of the cell and keeps its own fixed
    // height.
    const QPoint at = g.viewport()->mapTo(this, cell.topLeft());
    List3->setGeometry(at.x(), at.y(), cell.width(), List3->height());
    const auto found = List3->findItems(g.text(g.row(), 1), Qt::MatchExactly);
    // Starts on the state now in the cell, so confirming at once leaves the group as it was.
    List3->setCurrentItem(found.isEmpty() ? nullptr : found.front());
    List3->show();
    List3->raise();
    // The list needs the focus for its keys to reach eventFilter, and losing it later is what
    // hides the list when the player clicks elsewhere.
    List3->setFocus();
}

void RendimentoCondizioni::ApplyChosenState() {
    Grid& g = *MSFSeleziona;
    const int row = g.row();
    if (g.col() != 1 || row < 1 || row > rc::kGroupCount) return;
    // Choosing the state already shown also marks the scheda as modified.
    SchedaModified_ = true;
    const bool off = List3->currentItem() && List3->currentItem()->text() == "Disattiva";
    g.setText(row, 1, off ? "Disattiva" : "Attiva");
    // The cell and the switch are written together. Choosing "Disattiva" on row 7 sets
    // GroupOff_[7] to 1, and the next run and the next save use it; the profiles already shown
    // stay as they are.
    GroupOff_[static_cast<std::size_t>(row)] = off ? 1 : 0;
}

void RendimentoCondizioni::Filess_Click(int index) {
    switch (index) {
        case 0:  // "Nuovo"
            if (SchedaModified_ && !askSaveScheda()) return;
            GroupOff_ = {};
            SchedaName_ = rc::NewSchedaName(program_);
            setCaption();
            LoadScheda();
            SchedaModified_ = false;
            break;
        case 1: {  // "Apri": unsaved changes are offered for saving first, as "Nuovo" does
            if (SchedaModified_ && !askSaveScheda()) return;
            const QString name = chooseScheda ? chooseScheda() : GestioneCondiz::Choose(program_, this);
            // An empty name means nothing was chosen, and the current scheda stays loaded with its
            // unsaved switches.
            if (name.isEmpty()) return;
            SchedaName_ = name.toStdString();
            LoadScheda();
            setCaption();
            SchedaModified_ = false;
            break;
        }
        case 2:  // "Salva"
            if (SaveScheda()) SchedaModified_ = false;
            break;
        case 3: {  // "Salva col nome"
            // The overwrite question and the save both work on SchedaName_, so the new name goes
            // in before they are called. If the player declines or the save fails, the remembered
            // name returns and the caption, not yet touched, is still right.
            const std::string remembered = SchedaName_;
            const QString answer = askName ? askName(QString::fromStdString(remembered)) : GestioneSalva::Ask(this, QString::fromStdString(remembered));
            if (answer.isEmpty()) return;
            // Same name and nothing changed: there is nothing to write. Same name with changes
            // goes on and meets the overwrite question.
            if (answer.toStdString() == remembered && !SchedaModified_) return;
            SchedaName_ = answer.toStdString();
            if (confirmOverwrite() && SaveScheda()) {
                SchedaModified_ = false;
                setCaption();
            } else {
                SchedaName_ = remembered;
            }
            break;
        }
        case 5:  // "Esci"
            close();
            CancelProfiles_ = 1;
            break;
        default: break;
    }
}

// ---- closing and events ----------------------------------------------------------------------------

void RendimentoCondizioni::closeEvent(QCloseEvent* event) {
    // Refusing the event and calling reject gives the window's close box and close() the same path
    // as Escape, which QDialog sends to reject by itself.
    event->ignore();
    reject();
}

void RendimentoCondizioni::reject() {
    if (running_) {  // the run stops at its next yield, then the window closes
        CancelProfiles_ = 1;
        closeAfterRun_ = true;
        return;
    }
    // On the second pass, after a stopped run, this question comes up as it would for a plain
    // close, and Cancel keeps the window open.
    if (SchedaModified_ && !askSaveScheda()) return;
    CancelProfiles_ = 1;
    QDialog::reject();
}

bool RendimentoCondizioni::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == MSFrequenza && type == QEvent::KeyRelease) {
        if (IsKey(static_cast<QKeyEvent*>(event)->key(), {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})) InsertColumnConditions();
    } else if (watched == MSFrequenza->viewport() && type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) InsertColumnConditions();
    } else if (watched == MSFSeleziona && type == QEvent::KeyPress) {
        if (IsKey(static_cast<QKeyEvent*>(event)->key(), {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})) {
            ShowStateChooser();
            // The key is used up here, so neither the table nor the dialog acts on it as well.
            return true;
        }
    } else if (watched == List3 && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsKey(key, {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})) {
            ApplyChosenState();
            List3->hide();
            MSFSeleziona->setFocus();
            return true;
        }
        // Hides the list without applying anything. Passed on, Escape would reach the dialog and
        // close the whole window.
        if (key == Qt::Key_Escape) {
            List3->hide();
            return true;
        }
    } else if (watched == List3 && type == QEvent::FocusOut) {
        List3->hide();
    } else if (watched == List3->viewport() && type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The release comes after the list has taken the item under the pointer.
            if (auto* item = List3->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) List3->setCurrentItem(item);
            // Applied before the list is hidden, since ApplyChosenState reads the list's current
            // item; the focus then returns to the grid so the keys go on working there.
            ApplyChosenState();
            List3->hide();
            MSFSeleziona->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- GestioneCondiz ---------------------------------------------------------------------------------

namespace {
constexpr int kRowEven = 0xC0C0FF;  // RGB(255,192,192)
constexpr int kRowOdd = 0xC0E0FF;   // RGB(255,224,192)
// Fills columns 0 and 2 of each listed row. The name is in column 1 alone, and that is where Open,
// Delete and paintCurrent read it.
const char* const kFiller = "-\\-\\-\\-\\-\\-";
}  // namespace

GestioneCondiz::GestioneCondiz(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("GestioneCondiz");
    setWindowTitle("Gestione Schede:");
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Apertura Schede:", this);
    auto* inner = new QVBoxLayout(frame);
    MSFGestioneS = new Grid(frame);
    MSFGestioneS->setObjectName("MSFGestioneS");
    MSFGestioneS->horizontalHeader()->hide();
    MSFGestioneS->verticalHeader()->hide();
    MSFGestioneS->installEventFilter(this);
    inner->addWidget(MSFGestioneS);
    Text1 = new QLineEdit(frame);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    inner->addWidget(Text1);
    layout->addWidget(frame);
    auto* row = new QHBoxLayout;
    CommApri = new QPushButton("Apri", this);
    CommApri->setObjectName("CommApri");
    CommGestione = new QPushButton("Elimina", this);
    CommGestione->setObjectName("CommGestione");
    CommGestione->setToolTip(" Elimina sistema evidenziato ");
    CommApriEsci = new QPushButton("Chiudi", this);
    CommApriEsci->setObjectName("CommApriEsci");
    for (auto* b : {CommApri, CommGestione, CommApriEsci}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addWidget(MakeHelpButton(this, program_));
    layout->addLayout(row);
    connect(CommApri, &QPushButton::clicked, this, &GestioneCondiz::Open);
    connect(CommGestione, &QPushButton::clicked, this, &GestioneCondiz::Delete);
    connect(CommApriEsci, &QPushButton::clicked, this, &QDialog::reject);
    connect(MSFGestioneS, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Open(); });
    connect(MSFGestioneS, &Grid::currentMoved, this, [this](int r, int, int prevRow, int) {
        if (!GridColouringOff_) paintCurrent(r, prevRow);
    });
    KeepPlace(this, program_, "GestioneCondiz");
    // Leaving the list, the pointer goes back to where the next expansion starts.
    connect(this, &QDialog::finished, this, [this] { Allarme::MoveCursorToStatButtonFrom(this); });
    // ListSchede paints its first row itself, so the handler on currentMoved is held off until the
    // list is complete.
    GridColouringOff_ = true;
    ListSchede();
    GridColouringOff_ = false;
    resize(Px(1200 + 1500 + 1000 + 600), Px(4500));
}

void GestioneCondiz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The button has its place on the screen only once the window is shown, so the pointer is
    // moved after the base class has handled the event.
    platform::MoveCursorToCentre(CommApri);
}

QString GestioneCondiz::Choose(core::Program& program, QWidget* parent) {
    GestioneCondiz dialog(program, parent);
    dialog.exec();
    return dialog.chosen();
}

// Moves the cyan mark in the name column and copies the name to Text1. A previousRow of -1 means
// no mark has to be cleared, as after a fresh listing or a removal.
void GestioneCondiz::paintCurrent(int row, int previousRow) {
    Grid& g = *MSFGestioneS;
    if (previousRow >= 0 && previousRow < g.rowCount()) g.setBackColour(previousRow, 1, 0);
    if (row >= 0 && row < g.rowCount()) {
        g.setBackColour(row, 1, RendimentoCondizioni::kLightCyan);
        Text1->setText(g.text(row, 1));
    }
}

void GestioneCondiz::ListSchede() {
    Grid& g = *MSFGestioneS;
    const QSignalBlocker block(&g);
    const auto names = core::RendimentoCondizioni::ListSchede(program_);
    // Without any saved scheda one blank row remains, so there is still a cell to make current;
    // Open then returns an empty name.
    g.setShape(std::max<int>(1, static_cast<int>(names.size())), 3, 0, 0);
    SavedFileList::ShapeColumns(g);
    for (int r = 0; r < static_cast<int>(names.size()); ++r) {
        g.setText(r, 0, kFiller);
        g.setText(r, 1, QString::fromStdString(names[static_cast<std::size_t>(r)]));
        g.setText(r, 2, kFiller);
        g.setRowHeightTwips(r, 450);
        g.setBackColour(r, 0, r % 2 == 0 ? kRowEven : kRowOdd);
    }
    g.setCurrent(0, 1);
    // The blocked signals also silence currentMoved, so the first row has to be painted by hand.
    paintCurrent(0, -1);
}

void GestioneCondiz::RemoveSchedaRow() {
    Grid& g = *MSFGestioneS;
    // Removing a row shifts the ones below it, and the handler would paint by row numbers that no
    // longer fit.
    GridColouringOff_ = true;
    g.removeRow(g.row());
    GridColouringOff_ = false;
    // Brings the row back into range. With four rows and the last removed, a current row of 3
    // becomes 2, and -1 becomes 0. At least one row must be left, which Delete ensures by calling
    // this only when there are two or more.
    g.setCurrent(std::min(std::max(0, g.row()), g.rowCount() - 1), 1);
    paintCurrent(g.row(), -1);
}

void GestioneCondiz::Open() {
    // The name stands in column 1 whichever cell of its row is current.
    const int r = MSFGestioneS->row();
    DialogExchange_ = r >= 0 ? MSFGestioneS->text(r, 1) : QString();
    accept();
}

void GestioneCondiz::Delete() {
    Grid& g = *MSFGestioneS;
    const int r = g.row();
    if (r < 0) return;
    const QString name = g.text(r, 1);
    // A blank row has no file behind it, so both the question and the deletion are skipped for it.
    if (!name.isEmpty() &&
        Avviso::Ask(this, Avviso::YesNoDanger, {"", "", "Eliminare questo sistema = " + name}, "Elimina sistema  = " + name) != Avviso::Yes)
        return;
    // The file goes first and the row only after that succeeded, so the list does not lose a
    // scheda that still exists.
    if (!name.isEmpty() && !core::RendimentoCondizioni::DeleteScheda(program_, name.toStdString())) {
        // Still on disk: it stays listed, and no sound says it went.
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il sistema non e stato eliminato:", name, ""}, QString("Avviso:"));
        return;
    }
    // A sound that does not play holds nothing up.
    (void)platform::Midi::PlayRecycleSound(program_.ProgramFolder);
    if (g.rowCount() > 1) {
        RemoveSchedaRow();
    } else {
        // The emptied row stays current: its rule shows it empty, as "Apri" now finds it.
        const Grid::Refill hold(g);
        for (int c = 0; c < 3; ++c) g.setText(r, c, QString());
    }
}

bool GestioneCondiz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFGestioneS && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) Delete();
        else if (key == Qt::Key_Escape) reject();
        else Open();
        // The key ends here. Passed on, Escape would also reach QDialog and reject a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
