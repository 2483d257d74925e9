/*
 * Lets the user keep a register of participants in the upper grid and build, from its rows, the
 * participant sheet of one system in the lower grid. The constructor builds the window and loads
 * the register, then the sheet list, then the sheet that the list selects. Edits live in the grids
 * until a save reads the rows back out of them; RegisterModified and SheetModified record what
 * would be lost. A change of sheet and the closing of the window check these flags first. Files
 * that could not be read are marked as refused, and replacing them needs a separate confirmation.
 * Printing takes its text from the grids as they stand, not from the files.
 */
#include "ui/shop/DatiClienti.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/shop/Participants.h"
#include "platform/printing/LinePrinter.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Shell.h"
#include "ui/common/Grid.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/shop/Montepremi.h"

namespace ui {
namespace {

namespace dc = core::DatiClienti;

// Q and S both convert through UTF-8, so accented names come back unchanged from a trip between
// grid and records.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The low byte is red and the high byte blue, so (0, 255, 255) is written 0xFFFF00.
constexpr int kCurrentCell = 0xFFFF00;  // light cyan (0, 255, 255)
// Twips, 1440 to the inch: 300 make 15 points, or 20 pixels at 96 dpi.
constexpr int kRowHeight = 300;
const char* const kHeaders[5] = {"", "Nome e Cognome", "Telefono", "Indirizzo", "Note"};
// Twips, one for each entry of kHeaders. They add up to 10120, about 675 pixels at 96 dpi, which
// fits the 760 pixel window set in the constructor.
constexpr int kWidths[5] = {350, 2000, 1200, 1670, 4900};

// The array index is the grid column: 0 the row number, 1 to 4 name, phone, address and notes.
// Saving, sorting and the duplicate check rely on this order.
std::array<std::string, 5> RowOf(const Grid& grid, int row) {
    std::array<std::string, 5> cells;
    for (int c = 0; c < 5; ++c) cells[c] = S(grid.text(row, c));
    return cells;
}

// Writes text only: colours and row heights belong to the grid position and stay where they are.
void PutRow(Grid& grid, int row, const std::array<std::string, 5>& cells) {
    for (int c = 0; c < 5; ++c) grid.setText(row, c, Q(cells[c]));
}

// Makes a cell current and moves the light cyan with it.
void MoveCurrent(Grid& grid, int row, int col) {
    // The old current row may lie past the end once rows have been removed, and row 0 is the
    // heading, so neither is touched.
    if (grid.row() >= 1 && grid.col() >= 0 && grid.row() < grid.rowCount()) grid.setBackColour(grid.row(), grid.col(), 0);
    grid.setCurrent(row, col);
    if (row >= 1) grid.setBackColour(row, col, kCurrentCell);
}

// Numbers rows by their place on screen, starting at 1 below the heading. After a sort that left
// 3, 1, 2, removing the middle row gives 1, 2 and not 3, 2.
void Renumber(Grid& grid) {
    for (int r = 1; r < grid.rowCount(); ++r) grid.setText(r, 0, QString::number(r));
}

}  // namespace

// A caller may lend a printer, which must then outlive the window; with null the window makes its
// own and keeps it in ownPrinter_. The loading calls come last because they write into widgets
// created and connected above them.
DatiClienti::DatiClienti(core::Program& program, platform::printing::Printer* printer, QWidget* parent)
    : QDialog(parent), program_(program), printer_(printer) {
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::printing::Printer>(program_.ProgramFolder);
        printer_ = ownPrinter_.get();
    }
    setObjectName("DatiClienti");
    setWindowTitle("Partecipanti:");
    SetHelpTopic(this, 2507, &program_);
    auto* layout = new QGridLayout(this);

    auto* registerLabel = new QLabel("Database:", this);
    MSFlNomiClienti = new Grid(this);
    MSFlNomiClienti->setObjectName("MSFlNomiClienti");
    auto* sheetLabel = new QLabel("Scheda del Sistema:", this);
    MSFlPartec = new Grid(this);
    MSFlPartec->setObjectName("MSFlPartec");
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->hide();
    // The one editor serves the whole register grid. Its Return, Escape and loss of focus are
    // handled in eventFilter.
    Text1->installEventFilter(this);

    // Two buttons share the caption "Elimina Riga": index 1 deletes from the register, index 3
    // from the sheet. Index 4 has no caption because it shows an icon.
    const char* captions[5] = {"Inserisci Riga", "Elimina Riga", "Salva Database", "Elimina Riga", ""};
    for (int i = 0; i < 5; ++i) {
        ComPulsanti[i] = new QPushButton(captions[i], this);
        ComPulsanti[i]->setObjectName(QString("ComPulsanti_%1").arg(i));
    }
    ComPulsanti[4]->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ComPulsanti[4]->setToolTip("Chiudi");
    ComInserisci = new QPushButton(">  Inserisci  ^", this);
    ComInserisci->setObjectName("ComInserisci");
    ComSalva = new QPushButton("Salva Scheda", this);
    ComSalva->setObjectName("ComSalva");
    DataSchede = new QComboBox(this);
    DataSchede->setObjectName("DataSchede");
    DataSchede->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DataSchede->setMinimumWidth(160);
    for (int i = 0; i < 2; ++i) {
        ComStampa[i] = new QPushButton(this);
        ComStampa[i]->setObjectName(QString("ComStampa_%1").arg(i));
        ComStampa[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        ComStampa[i]->setToolTip("Stampa");
    }
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");

    auto* registerButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ComPulsanti[0]), static_cast<QWidget*>(ComPulsanti[1]),
                       static_cast<QWidget*>(ComPulsanti[2]), static_cast<QWidget*>(ComStampa[0])})
        registerButtons->addWidget(w);
    registerButtons->addStretch();
    auto* sheetButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ComInserisci), static_cast<QWidget*>(DataSchede), static_cast<QWidget*>(ComSalva),
                       static_cast<QWidget*>(ComPulsanti[3]), static_cast<QWidget*>(ComStampa[1])})
        sheetButtons->addWidget(w);
    sheetButtons->addStretch();
    sheetButtons->addWidget(MakeHelpButton(this, program_));
    sheetButtons->addWidget(ComPulsanti[4]);
    layout->addWidget(registerLabel, 0, 0);
    layout->addWidget(MSFlNomiClienti, 1, 0, 1, 2);
    layout->addLayout(registerButtons, 2, 0, 1, 2);
    layout->addWidget(sheetLabel, 3, 0);
    layout->addWidget(Label2, 3, 1);
    layout->addLayout(sheetButtons, 4, 0, 1, 2);
    layout->addWidget(MSFlPartec, 5, 0, 1, 2);
    layout->addWidget(Label1, 6, 0, 1, 2);
    resize(760, 640);

    connect(ComPulsanti[0], &QPushButton::clicked, this, [this] { AddRegisterRow(); });
    connect(ComPulsanti[1], &QPushButton::clicked, this, [this] { DeleteRegisterRow(); });
    connect(ComPulsanti[2], &QPushButton::clicked, this, [this] { SaveRegister(); });
    connect(ComPulsanti[3], &QPushButton::clicked, this, [this] { DeleteSheetRow(); });
    // Goes through close() and so through reject(), where unsaved changes are asked about.
    connect(ComPulsanti[4], &QPushButton::clicked, this, [this] { close(); });
    connect(ComInserisci, &QPushButton::clicked, this, [this] { ComInserisci_Click(); });
    connect(ComSalva, &QPushButton::clicked, this, [this] { SaveSheet(); });
    // activated reports only choices made by the user, so setCurrentIndex in the code does not
    // start a sheet change. Choosing the entry already on show also arrives here and reads its
    // file again.
    connect(DataSchede, &QComboBox::activated, this, [this](int index) { DataSchede_Click(index); });
    for (int i = 0; i < 2; ++i) connect(ComStampa[i], &QPushButton::clicked, this, [this, i] { ComStampa_Click(i); });

    for (Grid* grid : {MSFlNomiClienti, MSFlPartec}) {
        connect(grid, &Grid::currentMoved, this,
                [this, grid](int r, int c, int oldR, int oldC) { CurrentCellMoved(*grid, r, c, oldR, oldC); });
        // Row 0 is the heading, so a click there sorts by that column.
        connect(grid, &Grid::cellClickedAt, this, [this, grid](int r, int c) {
            if (r == 0) SortGrid(*grid, c);
        });
    }
    // A double click means opposite things in the two grids: here it copies the row to the sheet,
    // in the sheet it deletes the row after a question.
    connect(MSFlNomiClienti, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (r >= 1) ComInserisci_Click();
    });
    connect(MSFlPartec, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (r >= 1) DeleteSheetRow();
    });
    connect(MSFlNomiClienti, &Grid::keyPressed, this, [this](int key, const QString& text) { RegisterKey(key, text); });
    // Return and Escape open the cell editor; they must not also add a row or close the window.
    MSFlNomiClienti->keepKeys({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape});
    // The editor is laid over a cell and does not move with the grid's content; left open during a
    // scroll it would cover a different cell from the one it edits.
    for (QScrollBar* bar : {MSFlNomiClienti->verticalScrollBar(), MSFlNomiClienti->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, Text1, &QWidget::hide);

    SetUpGrids();
    // The order matters: LoadSheet looks up its file from the text selected in DataSchede, which
    // FillSheetList has to fill first.
    LoadRegister();
    FillSheetList();
    LoadSheet();
    Label1->setText("  .sse = Sistemi\n   .sck = Cruciverba\n");
}

DatiClienti::~DatiClienti() = default;

void DatiClienti::SetUpGrids() {
    for (Grid* grid : {MSFlNomiClienti, MSFlPartec}) {
        // Each grid starts with the heading and one blank row. That blank row is kept as the
        // minimum: RemoveRow empties it instead of removing it, and the loaders leave it when
        // there are no records.
        grid->setShape(2, 5, 1, 1);
        QFont font("Arial");
        grid->setFont(font);
        for (int c = 0; c < 5; ++c) {
            grid->setText(0, c, kHeaders[c]);
            grid->setColWidthTwips(c, kWidths[c]);
            if (c >= 1) {
                grid->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
                grid->setBold(0, c, true);
            }
        }
        grid->setRowHeightTwips(0, 380);
        grid->setRowHeightTwips(1, kRowHeight);
    }
    // Only the register starts with a chosen cell; ScrollSheetToEnd chooses one in the sheet when
    // it has none.
    MoveCurrent(*MSFlNomiClienti, 1, 1);
}

// Shows the numbers stored in the file as they are, whereas LoadSheet numbers its rows by
// position.
void DatiClienti::LoadRegister() {
    std::string problem;
    const auto rows = dc::LoadRegister(dc::RegisterPath(program_.ProgramFolder), &problem);
    // A refused file shows as an empty register: the user must know before a save replaces it.
    registerRefused_ = !problem.empty();
    if (registerRefused_) ReadRefused("Il database non e stato letto:", problem);
    Grid& g = *MSFlNomiClienti;
    Grid::BulkUpdate hold(g);
    if (rows.empty()) {
        g.setText(1, 0, "1");
        return;
    }
    // One more than the records, for the heading: three records need four rows, and record n - 1
    // goes to row n.
    g.setRowCount(static_cast<int>(rows.size()) + 1);
    for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
        const auto& r = rows[n - 1];
        g.setRowHeightTwips(n, kRowHeight);
        PutRow(g, n, {r.Number, r.Participant.Name, r.Participant.Phone, r.Participant.Address, r.Participant.Notes});
    }
}

// Returns true only when the file has been written. QueryUnload depends on this to keep the window
// open after a failure or a declined replacement.
bool DatiClienti::SaveRegister() {
    std::vector<dc::RegisterRow> rows;
    for (int r = 1; r < MSFlNomiClienti->rowCount(); ++r) {
        const auto c = RowOf(*MSFlNomiClienti, r);
        rows.push_back({c[0], {c[1], c[2], c[3], c[4]}});
    }
    if (registerRefused_ && !ConfirmReplacingRefused("Il database non era stato letto:")) return false;
    std::string error;
    if (!dc::SaveRegister(dc::RegisterPath(program_.ProgramFolder), rows, &error)) {
        WriteFailed("Il database non e stato salvato:", error);
        return false;
    }
    // Both marks are cleared only after a successful write, so after a failure closing still asks
    // about the changes, and a refused file still needs its confirmation.
    registerRefused_ = false;
    RegisterModified = 0;
    return true;
}

void DatiClienti::FillSheetList() {
    const auto list = dc::FillSheetList(program_.ProgramFolder, program_.system.SystemName);
    // Clearing and refilling moves the combo box's current index several times; its signals are
    // held back until the list is complete.
    QSignalBlocker block(DataSchede);
    DataSchede->clear();
    for (const auto& entry : list.Entries) DataSchede->addItem(Q(entry));
    DataSchede->setCurrentIndex(list.Selected);
    // Remembers the entry whose sheet is on show, so that DataSchede_Click can go back to it when
    // a save fails.
    listIndex_ = list.Selected;
}

// Empties the lower grid and fills it from the file of the selected entry. Edits still in the grid
// are lost, so DataSchede_Click settles them before calling.
void DatiClienti::LoadSheet() {
    Grid& g = *MSFlPartec;
    Grid::BulkUpdate hold(g);
    SheetName.clear();
    // Row 1 survives the cut to two rows below, so its old text has to be wiped by hand.
    if (g.rowCount() > 1)
        for (int c = 0; c < 5; ++c) g.setText(1, c, "");
    g.setRowCount(2);
    SheetPath.clear();
    const auto at = dc::SheetFor(program_.ProgramFolder, S(DataSchede->currentText()));
    if (!at) return;
    SheetName = Q(at->SheetName);
    // Choosing an entry only shows its sheet: the file is made when the sheet is saved.
    SheetPath = at->File;
    std::string problem;
    const auto rows = dc::LoadSheet(SheetPath, &problem);
    sheetRefused_ = !problem.empty();
    if (sheetRefused_) ReadRefused("La scheda " + SheetName + " non e stata letta:", problem);
    if (!rows.empty()) g.setRowCount(static_cast<int>(rows.size()) + 1);
    for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
        const auto& p = rows[n - 1];
        g.setRowHeightTwips(n, kRowHeight);
        // The number is the position in the file, as a sheet record holds no number of its own.
        PutRow(g, n, {std::to_string(n), p.Name, p.Phone, p.Address, p.Notes});
    }
    Label2->setText("Scheda Partecipanti del Sistema: = " + SheetName);
}

// Writes columns 1 to 4 of each row below the heading; the number in column 0 is left out because
// LoadSheet makes it anew.
bool DatiClienti::SaveSheet() {
    // With no file selected there is nothing to write to; true lets the callers carry on.
    if (SheetPath.empty()) return true;
    std::vector<dc::ParticipantRecord> rows;
    for (int r = 1; r < MSFlPartec->rowCount(); ++r) {
        const auto c = RowOf(*MSFlPartec, r);
        rows.push_back({c[1], c[2], c[3], c[4]});
    }
    if (sheetRefused_ && !ConfirmReplacingRefused("La scheda " + SheetName + " non era stata letta:")) return false;
    std::string error;
    if (!dc::SaveSheet(SheetPath, rows, &error)) {
        WriteFailed("La scheda " + SheetName + " non e stata salvata:", error);
        return false;
    }
    sheetRefused_ = false;
    SheetModified = 0;
    return true;
}

void DatiClienti::WriteFailed(const QString& what, const std::string& error) {
    Avviso::Ask(this, Avviso::OkWarning, {"", what, Q(error), "Le modifiche non sono state salvate."}, QString("Avviso:"));
}

// Any answer other than Yes gives false, and the caller then leaves the file on disk untouched.
bool DatiClienti::ConfirmReplacingRefused(const QString& what) {
    return Avviso::Ask(this, Avviso::YesNoDanger, {"", what, "il file sul disco sara sostituito da quello in vista.", "Sostituire il file?"},
                       QString("Avviso:")) == Avviso::Yes;
}

void DatiClienti::ReadRefused(const QString& what, const std::string& problem) {
    Avviso::Ask(this, Avviso::OkWarning, {"", what, Q(problem), "Salvando, il file sara sostituito."}, QString("Avviso:"));
}

// Makes the name cell of the current row current, or that of the last row when none is chosen, and
// brings the left edge back into view. After an insertion the current row is the one just added.
void DatiClienti::ScrollSheetToEnd() {
    Grid& g = *MSFlPartec;
    g.scrollToBottom();
    const int row = g.row() >= 1 ? g.row() : g.rowCount() - 1;
    MoveCurrent(g, row, 1);
    g.horizontalScrollBar()->setValue(0);
}

// Opens the editor over the register's current cell with that cell's text. On the heading or the
// number column it stays hidden, which is why RegisterKey tests isVisible() afterwards.
void DatiClienti::ShowCellEditor() {
    Text1->hide();
    Grid& g = *MSFlNomiClienti;
    const int r = g.row(), c = g.col();
    if (r < 1 || c < 1) return;
    // Must come before the rectangle is taken and the editor shown: scrolling changes the cell's
    // place and also hides Text1 through the scroll bar connection.
    g.scrollToItem(g.item(r, c));
    const QRect cell = g.visualRect(g.model()->index(r, c));
    // visualRect counts from the grid's viewport, but the editor is a child of the window, so the
    // corner is converted to window coordinates.
    Text1->setGeometry(QRect(g.viewport()->mapTo(this, cell.topLeft()), cell.size()));
    Text1->setText(g.text(r, c));
    Text1->show();
    Text1->raise();
    Text1->setFocus();
}

// Writes to whichever cell is current now; the editor keeps no record of the cell it was opened
// on.
void DatiClienti::StoreCellEdit() {
    Grid& g = *MSFlNomiClienti;
    if (g.row() >= 1 && g.col() >= 1) g.setText(g.row(), g.col(), Text1->text());
}

// Return stores the text, Escape drops it, and losing focus hides the editor without storing.
// Returning true for the two keys keeps them from the dialog, where Return could press a default
// button and Escape would start closing the window.
bool DatiClienti::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                StoreCellEdit();
                Text1->hide();
                MSFlNomiClienti->setFocus();
                RegisterModified = 1;
                return true;
            }
            if (key == Qt::Key_Escape) {
                Text1->hide();
                MSFlNomiClienti->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The event is still passed on below, since the line edit needs it for its own focus
            // handling.
            Text1->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Delete empties the current cell. A printable character, Return or Escape opens the editor, and
// other keys such as the arrows do nothing here.
void DatiClienti::RegisterKey(int key, const QString& text) {
    Grid& g = *MSFlNomiClienti;
    if (key == Qt::Key_Delete) {
        if (g.row() >= 1 && g.col() >= 1 && !g.text(g.row(), g.col()).isEmpty()) {
            g.setText(g.row(), g.col(), "");
            // Emptying a cell is an edit like any other: closing asks before it is lost.
            RegisterModified = 1;
        }
        return;
    }
    const bool character = !text.isEmpty() && text.at(0).isPrint();
    // Return and Escape carry no printable text, so they have to be named one by one.
    if (!character && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return;
    ShowCellEditor();
    // On an empty cell the character that opened the editor is the first one of a new name:
    // dropping it would cut every name. A filled cell opens with its text as it stands, the key
    // not run on after it.
    if (character && Text1->isVisible() && Text1->text().isEmpty()) Text1->insert(text);
}

// Keeps the tint on the current cell when the move comes from the mouse or the arrow keys. The old
// row is checked against the row count because it may have been removed meanwhile.
void DatiClienti::CurrentCellMoved(Grid& grid, int row, int col, int oldRow, int oldCol) {
    if (oldRow >= 1 && oldCol >= 0 && oldRow < grid.rowCount()) grid.setBackColour(oldRow, oldCol, 0);
    if (row >= 1 && col >= 0) grid.setBackColour(row, col, kCurrentCell);
}

void DatiClienti::AddRegisterRow() {
    Grid& g = *MSFlNomiClienti;
    g.setRowCount(g.rowCount() + 1);
    // Row 0 is the heading, so the last index is also the new row's number: a grid grown from 2 to
    // 3 rows gets row 2, numbered 2.
    const int last = g.rowCount() - 1;
    g.setText(last, 0, QString::number(last));
    g.setRowHeightTwips(last, kRowHeight);
    MoveCurrent(g, last, 1);
    ShowCellEditor();
}

// Removes the current row of either grid. Callers check first that the current row is not the
// heading, and set the modified flag themselves.
void DatiClienti::RemoveRow(Grid& grid) {
    const int r = grid.row();
    // Heading plus one row: the row is emptied, its number included, so that a row to write in
    // remains.
    if (grid.rowCount() == 2) {
        for (int c = 0; c < 5; ++c) grid.setText(1, c, "");
        return;
    }
    const int col = std::max(grid.col(), 1);
    // Done before the removal, because afterwards index r means the row that moved up, or no row
    // at all.
    grid.setBackColour(r, grid.col(), 0);
    grid.removeRow(r);
    Renumber(grid);
    // The row that moved up becomes current, or the new last one. With rows 1 to 4, deleting 2
    // leaves 2 current, while deleting 4 leaves 3.
    MoveCurrent(grid, std::min(r, grid.rowCount() - 1), col);
}

void DatiClienti::DeleteRegisterRow() {
    Grid& g = *MSFlNomiClienti;
    if (g.row() < 1) return;
    const QString line = Q(dc::DeleteQuestionLine(S(g.text(g.row(), 0))));
    if (Avviso::Ask(this, Avviso::YesNoQuestion, {"", "", line}, QString("Eliminazione:")) != Avviso::Yes) return;
    // Read before RemoveRow, which changes the count: two records give 3 rows before and 2 after,
    // and a later test would take the remaining record for the emptied row.
    const bool single = g.rowCount() == 2;
    RemoveRow(g);
    if (!single) ShowCellEditor();
    RegisterModified = 1;
}

void DatiClienti::DeleteSheetRow() {
    Grid& g = *MSFlPartec;
    if (g.row() < 1) return;
    const QString line = Q(dc::DeleteQuestionLine(S(g.text(g.row(), 0))));
    if (Avviso::Ask(this, Avviso::YesNoQuestion, {"", "", line}, QString("Eliminazione:")) != Avviso::Yes) return;
    SheetModified = 1;
    RemoveRow(g);
}

// Copies the register's current row to the end of the sheet. A row without a name is not copied;
// the sheet is then only scrolled.
void DatiClienti::ComInserisci_Click() {
    Grid& reg = *MSFlNomiClienti;
    Grid& sheet = *MSFlPartec;
    const int r = reg.row();
    if (r < 1) return;
    const auto source = RowOf(reg, r);
    if (!source[1].empty()) {
        for (int s = 1; s < sheet.rowCount(); ++s) {
            const auto row = RowOf(sheet, s);
            // Starts at column 1, since the row numbers of register and sheet are unrelated. Name,
            // phone, address and notes must all be equal to count as the same participant.
            if (!std::equal(row.begin() + 1, row.end(), source.begin() + 1)) continue;
            const int answer = Avviso::Ask(this, Avviso::YesNoQuestion, {"", "E stato gia inserito questo partecipante,", "Si desidera inserirlo un'altra volta."},
                                           QString("Partecipante fià inserito:"));
            if (answer != Avviso::Yes) return;
        }
        // A last row without a name is filled instead of adding another: the first insertion into
        // an empty sheet uses row 1, the second grows the grid to 3 rows and uses row 2.
        if (!sheet.text(sheet.rowCount() - 1, 1).isEmpty()) sheet.setRowCount(sheet.rowCount() + 1);
        const int target = sheet.rowCount() - 1;
        MoveCurrent(sheet, target, 1);
        sheet.setRowHeightTwips(target, kRowHeight);
        sheet.setText(target, 0, QString::number(target));
        for (int c = 1; c < 5; ++c) sheet.setText(target, c, Q(source[c]));
        SheetModified = 1;
    }
    ScrollSheetToEnd();
}

// Sorts the rows under the heading and reverses the direction at each click on the same column.
// Each grid keeps a separate state per column, so sorting by another column in between does not
// reset it.
void DatiClienti::SortGrid(Grid& grid, int column) {
    auto& state = &grid == MSFlNomiClienti ? RegisterSortState : SheetSortState;
    // Must stand before state[column] is read, which has five entries in use.
    if (column < 0 || column >= 5) return;
    std::vector<std::array<std::string, 5>> rows;
    // Whole rows are sorted, number included, so a row keeps its number when it moves; the tint
    // stays at its place in the grid.
    for (int r = 1; r < grid.rowCount(); ++r) rows.push_back(RowOf(grid, r));
    dc::SortRows(rows, column, state[column] == 0);
    state[column] = state[column] == 0 ? 1 : 0;
    Grid::BulkUpdate hold(grid);
    for (int r = 1; r < grid.rowCount(); ++r) PutRow(grid, r, rows[r - 1]);
}

// False only when the user wanted to save and the save did not go through. Any answer but Yes
// gives true, and the caller may drop the edits.
bool DatiClienti::AskSaveSheet() {
    const int answer = Avviso::Ask(this, Avviso::YesNoQuestion, {"", "La scheda col nome = " + SheetName, "E stata modificata.", "Salvare le modifiche apportate."},
                                   QString("Scheda Modificata:"));
    return answer != Avviso::Yes || SaveSheet();
}

// The combo box already shows the new entry here, but SheetName and SheetPath still belong to the
// old sheet until LoadSheet runs, so a save made from the question goes to the right file.
void DatiClienti::DataSchede_Click(int index) {
    if (SheetModified == 1) {
        if (!AskSaveSheet()) {
            // The sheet could not be written: its edits stay on show rather than vanish.
            QSignalBlocker block(DataSchede);
            DataSchede->setCurrentIndex(listIndex_);
            return;
        }
        // Needed when the user chose not to save: SaveSheet clears the flag itself, a refusal does
        // not.
        SheetModified = 0;
    }
    // On a choice in the list the index is already current; this serves a direct call with another
    // index.
    if (index >= 0 && index != DataSchede->currentIndex()) {
        QSignalBlocker block(DataSchede);
        DataSchede->setCurrentIndex(index);
    }
    listIndex_ = DataSchede->currentIndex();
    LoadSheet();
    ScrollSheetToEnd();
}

// Asks about the register first, then the sheet, and returns true when the window may close.
// Cancel or a failed save at either step keeps it open; a register saved in the first step stays
// saved even if the second is cancelled.
bool DatiClienti::QueryUnload() {
    if (RegisterModified == 1) {
        const int answer = Avviso::Ask(this, Avviso::YesNoCancelQuestion, {"", "Il database e stata modificata.", "Salvare le modifiche apportate."},
                                       QString("Database Modificatato:"));
        if (answer == Avviso::Yes) {
            if (!SaveRegister()) return false;
        } else if (answer != Avviso::No) {
            return false;
        }
    }
    if (SheetModified == 1) {
        const int answer = Avviso::Ask(this, Avviso::YesNoCancelQuestion, {"", "La scheda col nome = " + SheetName, "E stata modificata.", "Salvare le modifiche apportate."},
                                       QString("Scheda Modificata:"));
        if (answer == Avviso::Yes) {
            if (!SaveSheet()) return false;
        } else if (answer != Avviso::No) {
            return false;
        }
    }
    return true;
}

// Escape, the close button and the window frame all end here, so the questions are asked once, in
// one place.
void DatiClienti::reject() {
    if (QueryUnload()) QDialog::reject();
}

// QDialog's own handler calls reject() and ignores the event if the dialog is still visible
// afterwards. Asking here as well would put the questions twice.
void DatiClienti::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

// Index 0 prints the register, 1 the sheet, in the order on screen and with edits not yet saved.
// Only name, phone and address are printed; the notes are left out.
void DatiClienti::ComStampa_Click(int index) {
    Grid& grid = index == 0 ? *MSFlNomiClienti : *MSFlPartec;
    // A printer no longer there gives way to the last installed one.
    (void)SelectPrinterByName(*printer_, Q(program_.settings.LastUsedPrinter));
    // Taken after the selection above, so the question names the printer that will really be used.
    const QString device = platform::printing::CurrentPrinterChoice(*printer_);
    const int answer = Avviso::Ask(this, Avviso::YesCancelWarning,
                                   {"", "Accettarsi che la carta sia inserita", "è che la stampante sia accesa.",
                                    "Premere 'Sì' Per Procedere con la Stampa."},
                                   "Stampante in corso... " + device);
    if (answer != Avviso::Yes) return;
    // Portrait and A4 are taken by every printer.
    (void)printer_->SetOrientation(1);
    (void)printer_->SetPaperSize(platform::printing::kPaperA4);
    const std::string title = index == 0 ? std::string(dc::kRegisterTitle) : std::string(dc::kSheetTitle) + S(DataSchede->currentText());
    std::vector<std::array<std::string, 3>> rows;
    for (int r = 1; r < grid.rowCount(); ++r) rows.push_back({S(grid.text(r, 1)), S(grid.text(r, 2)), S(grid.text(r, 3))});
    // The column titles come from the grid's heading row, in the same order as the three cells
    // gathered for each row.
    const auto printed = dc::Printout(title, core::SlipHandOver::TodayText(), {S(grid.text(0, 1)), S(grid.text(0, 2)), S(grid.text(0, 3))}, rows);
    std::vector<platform::printing::TextLine> lines;
    for (const auto& l : printed) lines.push_back({Q(l.Text), l.Size, l.Bold});
    QString error;
    if (!platform::printing::PrintTextLines(*printer_, lines, "Courier New", &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "La stampa non e riuscita:", error}, QString("Avviso:"));
}

// Runs the window modally and returns once it is closed. The null printer makes the window create
// its own.
void OpenParticipants(core::Program& program, QWidget* parent) {
    DatiClienti window(program, nullptr, parent);
    window.exec();
}

// The handlers hold references to the shell and the program, so both must live as long as the menu
// can call them.
void InstallParticipants(Shell& main, core::Program& program) {
    main.setMenuHandler(Shell::Menu::Ricevitoria, 3, [&main, &program] { OpenParticipants(program, &main); });
    main.setMenuHandler(Shell::Menu::MenuStampa, 7, [&main, &program] { OpenPoster(program, &main); });
}

}  // namespace ui
