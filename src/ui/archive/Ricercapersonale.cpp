/*
 * Shows contest columns read from an archive or from a system's column file, lets the user mark
 * some of them by hand or by conditions, and saves the marked ones as an archive. Loading fills
 * rows_, and ShowRows copies it into the contest grid, where contest r stands in grid row r + 1. A
 * contest's mark lives in the colour of its "Colonna" cell, while a condition's mark is held in
 * marks_ and mirrored as a colour. Edits to the conditions end in MarkByConditions, which
 * recolours the contests and updates the save button. ShowRows keeps marks by row position, so a
 * load that should start unmarked is followed by ClearMarks.
 */
#include "ui/archive/Ricercapersonale.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "platform/printing/PrintFonts.h"
#include "ui/app/GestioneSalva.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include <QScrollBar>

namespace ui {
namespace {
// More than decoration: IsMarked compares a cell's colour with this value, so painting that cell
// in another shade would unmark the contest.
constexpr int kMarked = 0xFFFF00;  // light cyan, RGB(0,255,255)
}  // namespace

// Keeps the "Attendi:" button on view for the length of a scope, early returns included. The
// destructor hides it unconditionally, so an inner Busy would take the notice away while an outer
// one still ran.
class Ricercapersonale::Busy {
public:
    explicit Busy(Ricercapersonale& window) : button_(window.ComAttesa) {
        button_->show();
        button_->raise();
        // The work that follows blocks the event loop, so the notice has to be painted now. User
        // input stays queued; a click handled here could re-enter the window halfway through a
        // load or a marking.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~Busy() { button_->hide(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // Borrowed: the button is a child of the window, which must outlive this object.
    QPushButton* button_;
};

// Builds the widgets first, then connects them, and only then loads an archive, because loading
// already uses both grids, the notice and the save button.
Ricercapersonale::Ricercapersonale(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("Ricercapersonale");
    setWindowTitle("Seleziona Archivio personale sulle Colonne Vincenti:");
    setModal(true);
    const int matchCount = program_.system.MatchCount;

    MSFlColVinc = new Grid(this);
    MSFlColVinc->setObjectName("MSFlColVinc");
    MSFlColVinc->setFont(platform::printing::PrintFont("Courier New"));
    // One heading row and no contests yet; ShowRows later sets the row count to the number of
    // contests plus one.
    MSFlColVinc->setShape(1, 9, 1, 1);
    MSFlColVinc->setPointerRule({});
    const int widths[9] = {580, 1350, 700, 2110, 400, 400, 400, 400, 9000};
    for (int c = 0; c < 9; ++c) MSFlColVinc->setColWidthTwips(c, widths[c]);
    const char* captions[9] = {"", "Anno", "Con", "Colonna", "1", "X", "2", "In", ""};
    for (int c = 0; c < 9; ++c) MSFlColVinc->setText(0, c, captions[c]);

    MSFlCondizione = new Grid(this);
    MSFlCondizione->setObjectName("MSFlCondizione");
    MSFlCondizione->setShape(4, matchCount + 1, 0, 0);
    MSFlCondizione->setPointerRule({});
    connect(MSFlCondizione, &Grid::pointerMoved, this, &Ricercapersonale::ConditionGridMouseMove);
    // Each column stands for the value equal to its index, so a cell's column doubles as the
    // second index of marks_. With 14 matches the values run from 0 to 14, which makes 15 columns.
    for (int k = 0; k <= matchCount; ++k) {
        MSFlCondizione->setColWidthTwips(k, 320);
        for (int j = 0; j < 4; ++j) MSFlCondizione->setText(j, k, QString::number(k));
        MSFlCondizione->setColAlignment(k, Qt::AlignCenter);
    }
    // The two-figure values widen their columns past the rest; every column takes the widest one's
    // width, so the values stand evenly spaced.
    int valueWidth = 0;
    for (int k = 0; k <= matchCount; ++k) valueWidth = std::max(valueWidth, MSFlCondizione->columnWidth(k));
    for (int k = 0; k <= matchCount; ++k) MSFlCondizione->setColumnWidth(k, valueWidth);
    for (int j = 0; j < 4; ++j) MSFlCondizione->setRowHeightTwips(j, 380);
    // Every value of the four measures in view, each row level with its label.
    MSFlCondizione->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlCondizione->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, anything outside this size would be out of reach, so the frame is
    // added on both sides of the cells.
    MSFlCondizione->setFixedSize((matchCount + 1) * valueWidth + 2 * MSFlCondizione->frameWidth(),
                                 4 * MSFlCondizione->rowHeight(0) + 2 * MSFlCondizione->frameWidth());
    // The contest grid shows its measures beside the column; the text block after them may scroll.
    int contestWidth = 2 * MSFlColVinc->frameWidth() + MSFlColVinc->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 8; ++c) contestWidth += MSFlColVinc->columnWidth(c);
    MSFlColVinc->setMinimumWidth(contestWidth);

    const char* buttons[4] = {"Azzera Tutto", "Salva questo Mio Archivio", "Chiudi", "Elimina Questo Archivio"};
    for (int i = 0; i < 4; ++i) {
        Cancella[static_cast<std::size_t>(i)] = new QPushButton(buttons[i], this);
        Cancella[static_cast<std::size_t>(i)]->setObjectName(QString("Cancella_%1").arg(i));
    }
    Cancella[0]->setToolTip(" Azzera Tutto ");
    // Nothing is marked at the start; UpdateSaveButton enables this once a contest is.
    Cancella[1]->setEnabled(false);
    auto* open = new QGroupBox("Apri Archivio:", this);
    DataSchede = new QComboBox(open);
    DataSchede->setObjectName("DataSchede");
    (new QGridLayout(open))->addWidget(DataSchede, 0, 0);
    ComCreaArchivio = new QPushButton("Cre Archivio da Sistema", this);
    ComCreaArchivio->setObjectName("ComCreaArchivio");
    File1 = new QListWidget(this);
    File1->setObjectName("File1");
    File1->hide();
    ComCrea = new QPushButton("Carica questo Sistema    Max 20000", this);
    ComCrea->setObjectName("ComCrea");
    ComCrea->hide();
    // The list of systems and its load button come on request into room kept for them.
    KeepRoomWhenHidden(File1);
    KeepRoomWhenHidden(ComCrea);
    ComAttesa = new QPushButton("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    QFont bold = ComAttesa->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    ComAttesa->setFont(bold);
    ComAttesa->setMinimumSize(ComAttesa->sizeHint() * 2);
    ComAttesa->setEnabled(false);
    ComAttesa->hide();

    auto* explanation = new QLabel(
        "In questa finestra ti puoi creare selezionando Dall'archivio delle colonne vincenti. o da un archivio "
        "precedentemente creato, un nuovo archivio personale da usare come statistiche nel programma.", this);
    explanation->setWordWrap(true);
    auto* conditions = new QWidget(this);
    auto* cl = new QGridLayout(conditions);
    cl->setVerticalSpacing(0);
    cl->setContentsMargins(0, 0, 0, 0);
    const char* labels[4] = {"Segni 1", "Segni x", "Segni 2", "Interruz."};
    for (int j = 0; j < 4; ++j) {
        auto* label = new QLabel(labels[j], conditions);
        // Fixed heights and no vertical spacing keep the labels in step with the grid rows; the
        // first label also allows for the grid's top frame.
        label->setFixedHeight(MSFlCondizione->rowHeight(j));
        label->setContentsMargins(0, j == 0 ? MSFlCondizione->frameWidth() : 0, 0, 0);
        cl->addWidget(label, j, 0);
    }
    cl->addWidget(MSFlCondizione, 0, 1, 4, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QGridLayout(this);
    layout->addWidget(MSFlColVinc, 0, 0, 9, 1);
    // Shares the cells of the contest grid and lies centred over it, which is why Busy raises it
    // after showing it.
    layout->addWidget(ComAttesa, 0, 0, 9, 1, Qt::AlignCenter);
    layout->addWidget(explanation, 0, 1, 1, 2);
    layout->addWidget(conditions, 1, 1, 1, 2);
    layout->addWidget(new QLabel("le colonne con pronostico mancante non verranno selezionate:", this), 2, 1, 1, 2);
    layout->addWidget(Cancella[0], 3, 1);
    layout->addWidget(Cancella[1], 3, 2);
    layout->addWidget(Cancella[3], 4, 1);
    layout->addWidget(open, 4, 2);
    layout->addWidget(ComCreaArchivio, 5, 1);
    layout->addWidget(File1, 6, 1, 1, 2);
    layout->addWidget(ComCrea, 7, 1);
    layout->addWidget(Cancella[2], 8, 2);
    layout->setColumnStretch(0, 1);

    connect(Cancella[0], &QPushButton::clicked, this, &Ricercapersonale::ClearMarks);
    connect(Cancella[1], &QPushButton::clicked, this, [this] {
        // The names of the two archives that DeleteArchive protects are not proposed for saving.
        const QString proposed = shownName_ == "archivio" || shownName_ == "archivio2" ? QString() : shownName_;
        // "Annulla" hands back the empty name (nothing saved); the close box the proposed one.
        Save(GestioneSalva::Ask(this, proposed));
    });
    connect(Cancella[2], &QPushButton::clicked, this, &QDialog::close);
    connect(Cancella[3], &QPushButton::clicked, this, &Ricercapersonale::DeleteArchive);
    connect(DataSchede, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // Clearing and refilling the box changes its current text too. Without this guard the
        // refill would load archives midway through ListPersonalArchives.
        if (listing_) return;
        LoadArchive(name.isEmpty() ? QString::fromStdString(program_.settings.ArchiveName) : name);
        // Must follow the load, since ShowRows carries marks over to the new contests by row
        // number.
        ClearMarks();
    });
    connect(ComCreaArchivio, &QPushButton::clicked, this, [this] {
        File1->clear();
        // The list listed afresh has no file chosen: the button that loads the chosen one waits for a click.
        ComCrea->hide();
        const QDir qmr(QString::fromStdString(program_.PathOf(core::paths::kQmr).string()));
        File1->addItems(qmr.entryList({"*.cna"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
        File1->show();
    });
    connect(File1, &QListWidget::itemClicked, ComCrea, &QWidget::show);
    connect(ComCrea, &QPushButton::clicked, this, [this] {
        if (!File1->currentItem()) return;
        // Drops the four characters of ".cna", which LoadSystemColumnFile puts back: "prova.cna"
        // is kept as "prova".
        shownName_ = File1->currentItem()->text().chopped(4);
        LoadSystemColumnFile();
        File1->hide();
        ComCrea->hide();
    });
    // Turns a grid row into an index of rows_. A click on the heading row becomes -1, which
    // ToggleRow ignores.
    connect(MSFlColVinc, &Grid::cellClickedAt, this, [this](int row, int) { ToggleRow(row - 1); });
    // Mouse events reach a scroll area's viewport while key events go to the widget itself, so the
    // filter is needed on both.
    MSFlCondizione->viewport()->installEventFilter(this);
    MSFlCondizione->installEventFilter(this);

    ListPersonalArchives();
    // An empty name here means that no archive was listed, as ListPersonalArchives clears it and
    // sets it again only by loading the first entry.
    if (shownName_.isEmpty()) {
        shownName_ = "archivio";
        LoadArchive(shownName_);
    }
    // Shares its place with the archive editor.
    KeepPlace(this, program_, "Ricercapersonale");
}

// Sends mouse releases and typed characters on the condition grid to the window's own handling and
// consumes them. Keys without printable text, such as the arrows, pass on and keep their usual
// effect.
bool Ricercapersonale::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFlCondizione->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = MSFlCondizione->indexAt(mouse->position().toPoint());
        if (at.isValid()) ConditionGridClick(at.row(), at.column());
        return true;
    }
    if (watched == MSFlCondizione && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backspace yields a control character, which the printable test below would let through
        // unhandled.
        if (key->key() == Qt::Key_Backspace) {
            ConditionGridKey(QChar('\b'));
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            ConditionGridKey(key->text().at(0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Paints conditions during a drag: the left button marks the cells passed over, the right one
// clears them. The contests are not marked again for each cell, only once the drag is over.
void Ricercapersonale::ConditionGridMouseMove(int j, int k, Qt::MouseButtons buttons) {
    if (j < 0 || j > 3 || k < 0 || k >= MSFlCondizione->columnCount()) return;
    int& mark = marks_[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
    if (buttons == Qt::LeftButton || buttons == Qt::RightButton) {
        const int wanted = buttons == Qt::LeftButton ? 1 : 0;
        if (mark != wanted) {
            mark = wanted;
            MSFlCondizione->setBackColour(j, k, wanted ? kMarked : 0);
            // Tells the release that ends the drag not to toggle. Dragging left from value 5 to
            // value 7 sets 7 to 1; a toggle on release would put it back to 0.
            conditionEditMode_ = 10;
            conditionsChanged_ = true;
        }
        return;
    }
    // No button, or both: what a drag changed reaches the contests.
    if (conditionsChanged_) {
        MarkByConditions();
        conditionEditMode_ = 0;
    }
}

void Ricercapersonale::ConditionGridClick(int j, int k) {
    // The mode is reset before the change because ChangeConditionCell reads it: a 3 left by an
    // earlier key would make this click clear the cell instead of toggling it.
    const int remembered = conditionEditMode_;
    conditionEditMode_ = 0;
    if (remembered != 10) ChangeConditionCell(j, k);
    MarkByConditions();
}

// Mode 3 clears the current cell, mode 1 toggles it as a click does. Any other character changes
// nothing but still moves on; one outside Latin-1 becomes 0 and falls in that group.
void Ricercapersonale::ConditionGridKey(QChar key) {
    const int j = MSFlCondizione->row(), k = MSFlCondizione->col();
    const char c = key.toLatin1();
    if (c == '\b' || c == '-' || c == 'C' || c == 'c') {
        conditionEditMode_ = 3;
        ChangeConditionCell(j, k);
    } else if (c == ' ' || c == '+' || c == 'S' || c == 's') {
        conditionEditMode_ = 1;
        ChangeConditionCell(j, k);
    }
    // Steps right so that a row can be filled by typing, and stays put on the last column.
    if (j >= 0 && k >= 0 && k + 1 < MSFlCondizione->columnCount()) MSFlCondizione->setCurrent(j, k + 1);
    MarkByConditions();
}

// Changes one condition and its colour together but leaves the contests alone, so callers must run
// MarkByConditions afterwards.
void Ricercapersonale::ChangeConditionCell(int j, int k) {
    if (j < 0 || j > 3 || k < 0 || k > 14 || k >= MSFlCondizione->columnCount()) return;
    conditionsChanged_ = true;
    int& mark = marks_[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
    // A blank cell becomes 1 in modes 0 and 1, and a marked one becomes 0. In mode 3 the result is
    // 0 whatever the cell held.
    mark = mark != 0 || conditionEditMode_ > 2 ? 0 : 1;
    MSFlCondizione->setBackColour(j, k, mark ? kMarked : 0);
}

void Ricercapersonale::ShowRows() {
    // Rows keep the mark they had under the previous contents; rows added come unmarked.
    const Grid::BulkUpdate bulk(*MSFlColVinc);
    const int old = MSFlColVinc->rowCount() - 1;
    std::vector<bool> marked(rows_.size());
    // Read before the row count changes, because the marks exist only as cell colours and
    // shrinking the grid would lose them. Going from 3 contests to 5, the first three keep their
    // marks and the last two start unmarked.
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) marked[static_cast<std::size_t>(r)] = r < old && IsMarked(r);
    MSFlColVinc->setRowCount(static_cast<int>(rows_.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const auto& row = rows_[static_cast<std::size_t>(r)];
        const QString cells[9] = {QString::number(r + 1), QString::fromStdString(row.Date), QString::fromStdString(row.Number),
                                  QString::fromStdString(row.Column), QString::number(row.Ones), QString::number(row.Draws),
                                  QString::number(row.Twos), QString::number(row.Interruptions), QString::fromStdString(row.Text)};
        for (int c = 0; c < 9; ++c) MSFlColVinc->setText(r + 1, c, cells[c]);
        for (int c = 1; c < 8; ++c) MSFlColVinc->item(r + 1, c)->setTextAlignment(Qt::AlignCenter);
        SetRowMark(r, marked[static_cast<std::size_t>(r)]);
    }
}

// The name is taken over before anything is checked, so shownName_ may hold an invalid one and its
// users check it again. An invalid name or a refused file leaves the contests on show as they
// were.
void Ricercapersonale::LoadArchive(const QString& name) {
    shownName_ = name;
    if (!core::archive::IsValidArchiveName(name.toStdString())) return;
    const Busy busy(*this);
    std::string problem;
    // A source of any size shows its first rows: only those are read.
    const auto lines = core::archive::ReadArchiveHead(core::archive::ArchivePath(program_, name.toStdString()), core::Ricercapersonale::kMaxRows, &problem);
    if (!lines) return ReportRefusedFile(this, problem);
    rows_ = core::Ricercapersonale::RowsFromArchive(*lines, program_.system.MatchCount);
    ShowRows();
}

// Works like LoadArchive but reads shownName_ from the systems' folder and parses it as a column
// file. It does not clear the marks, so they carry over by row number.
void Ricercapersonale::LoadSystemColumnFile() {
    if (!core::archive::IsValidArchiveName(shownName_.toStdString())) return;
    const Busy busy(*this);
    std::string problem;
    const auto lines = core::archive::ReadArchiveHead(program_.PathOf(std::string(core::paths::kQmr) + "/" + shownName_.toStdString() + ".cna"),
                                                      core::Ricercapersonale::kMaxRows, &problem);
    if (!lines) return ReportRefusedFile(this, problem);
    rows_ = core::Ricercapersonale::RowsFromColumnFile(*lines, program_.system.MatchCount);
    ShowRows();
}

// Refills the box and shows its first archive. With nothing to list, shownName_ stays empty, which
// tells the constructor and DeleteArchive to fall back on "archivio".
void Ricercapersonale::ListPersonalArchives() {
    listing_ = true;
    DataSchede->clear();
    shownName_.clear();
    for (const auto& name : core::archive::ListArchives(program_)) DataSchede->addItem(QString::fromStdString(name));
    listing_ = false;
    if (DataSchede->count() > 0) {
        DataSchede->setCurrentIndex(0);
        // Loaded explicitly: the first item added to an empty box is already current, so
        // setCurrentIndex(0) changes nothing and no signal arrives.
        LoadArchive(DataSchede->itemText(0));
        ClearMarks();
    }
}

// Column 3 is "Colonna" and row 0 the heading. SetRowMark must address the same cell, or marks
// would be written where they are never read.
bool Ricercapersonale::IsMarked(int row) const { return MSFlColVinc->backColour(row + 1, 3) == kMarked; }

void Ricercapersonale::SetRowMark(int row, bool marked) { MSFlColVinc->setBackColour(row + 1, 3, marked ? kMarked : 0); }

void Ricercapersonale::UpdateSaveButton() {
    bool any = false;
    for (int r = 0; r < static_cast<int>(rows_.size()) && !any; ++r) any = IsMarked(r);
    Cancella[1]->setEnabled(any);
}

void Ricercapersonale::ToggleRow(int row) {
    // Contests for which HasZero() holds cannot be marked by hand.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[static_cast<std::size_t>(row)].HasZero()) return;
    SetRowMark(row, !IsMarked(row));
    UpdateSaveButton();
}

// Does what a click without a drag does; mode 0 makes the change a toggle.
void Ricercapersonale::ToggleConditionCell(int j, int k) {
    conditionEditMode_ = 0;
    ChangeConditionCell(j, k);
    MarkByConditions();
}

// Works the marks out afresh from rows_ and marks_ and writes them over the existing ones, so a
// contest toggled by hand does not keep that choice after the next change of a condition.
void Ricercapersonale::MarkByConditions() {
    const Busy busy(*this);
    // Lowered so that the next pointer movement without a button does not repeat the marking.
    conditionsChanged_ = false;
    const auto marked = core::Ricercapersonale::MarkByConditions(rows_, marks_);
    {
        const Grid::BulkUpdate bulk(*MSFlColVinc);
        for (int r = 0; r < static_cast<int>(marked.size()); ++r) SetRowMark(r, marked[static_cast<std::size_t>(r)]);
    }
    UpdateSaveButton();
}

void Ricercapersonale::ClearMarks() {
    const Busy busy(*this);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) SetRowMark(r, false);
    // marks_ and the colours of the condition grid hold the same state twice and have to be
    // cleared together.
    for (auto& row : marks_) row.fill(0);
    for (int j = 0; j < MSFlCondizione->rowCount(); ++j)
        for (int k = 0; k < MSFlCondizione->columnCount(); ++k)
            MSFlCondizione->setBackColour(j, k, 0);
    // No scan as in UpdateSaveButton is needed, since no contest is marked any more.
    Cancella[1]->setEnabled(false);
}

// Writes the marked contests, in grid order, under the lower-cased name and then shows the new
// archive. A refusal or failure on the way returns with the contests and marks untouched, so the
// user can try again.
void Ricercapersonale::Save(const QString& typed) {
    // Lowered before the comparison, so "Archivio" is refused as well.
    QString name = typed.toLower();
    if (name == "archivio") {
        archive_ui::Show(this, {"Avviso:", {"", "Non e possibile salvare un sistema col nome ''archivio''", "Cambiare nome a questo sistema.. grazie!!", ""}, archive_ui::kOk});
        return;
    }
    if (name.isEmpty()) return;
    if (!core::archive::IsValidArchiveName(name.toStdString())) {
        archive_ui::Show(this, {"Avviso:", {"", "Nome d'archivio non valido:", name, ""}, archive_ui::kOk});
        return;
    }
    const auto path = core::archive::ArchivePath(program_, name.toStdString());
    std::error_code ec;
    // With the error_code form a file system error does not throw but counts as "not there"; the
    // write that follows then reports its own outcome.
    if (std::filesystem::exists(path, ec)) {
        if (AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, "Nome sistema = " + name + ".cna", "File gia esistente  = " + name + ".cna\nSostituire il file?") != StandardBox::Yes)
            return;
    }
    std::string error;
    bool written = false;
    {
        // The marker goes before the box that may tell the failure.
        const Busy busy(*this);
        std::vector<std::string> lines;
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
            if (IsMarked(r)) lines.push_back(core::Ricercapersonale::FormatLine(rows_[static_cast<std::size_t>(r)]));
        written = core::archive::WriteArchive(path, lines, &error);
    }
    if (!written) {
        archive_ui::Show(this, {"Avviso:", {"", "Salvataggio non riuscito:", QString::fromStdString(error), ""}, archive_ui::kOk});
        return;
    }
    // Only after the write, because the lines to save are picked by these marks.
    ClearMarks();
    ListPersonalArchives();
    const int index = DataSchede->findText(name);
    if (index >= 0) DataSchede->setCurrentIndex(index);
    // The line above loads the archive through the box's signal only if the index really changes.
    // If the new archive is first in the list, or not found there, this call is what shows it.
    LoadArchive(name);
    ClearMarks();
}

// Deletes the file of the archive named in shownName_ after asking. The two built-in names are
// turned away before the question.
void Ricercapersonale::DeleteArchive() {
    if (shownName_ == "archivio" || shownName_ == "archivio2") {
        archive_ui::Show(this, {"Avviso:", {"", "Non e possibile eliminare l'archivio delle colonne vincenti.", "", ""}, archive_ui::kOk});
        return;
    }
    const int answer = archive_ui::Show(this, {"Conferma eliminazione. Nome Archivio = " + shownName_ + ".cna",
                                               {"", "Eliminare L'archivio col nome.. = " + shownName_ + ".cna", "", ""}, archive_ui::kYesNo});
    // Any answer other than Yes keeps the file. The name is checked again because LoadArchive
    // stores it before validating it.
    if (answer != archive_ui::Yes || !core::archive::IsValidArchiveName(shownName_.toStdString())) return;
    if (const auto gone = core::files::Remove(core::archive::ArchivePath(program_, shownName_.toStdString())); !gone) {
        // Still listed and shown: the file is still there.
        archive_ui::Show(this, {"Avviso:", {"", "L'archivio non e stato eliminato:", shownName_, QString::fromStdString(gone.Reason())}, archive_ui::kOk});
        return;
    }
    // Moves the window off the deleted archive to the first one left, or to "archivio" if the list
    // is now empty.
    ListPersonalArchives();
    if (shownName_.isEmpty()) {
        shownName_ = "archivio";
        LoadArchive(shownName_);
    }
}

}  // namespace ui
