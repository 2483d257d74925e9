/*
 * Shows the stored entries of one mode in a two-column list and hands back the name of the one
 * opened. The list is read once into entries_, and grid row r stands for entries_[r], so opening
 * and deleting both index the vector by the grid's current row. A deletion must therefore take the
 * same index out of both. Every way of closing ends in done, which lets an answer through only
 * when open has run.
 */
#include "ui/conditions/GestioneColFiltro.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/app/HelpKey.h"

namespace ui {
namespace gc = core::GestioneColFiltro;

namespace {
// The low byte is red and the high byte blue, so 0xFFFF00 is cyan and not yellow.
constexpr int kCurrent = 0xFFFF00;  // RGB(0,255,255)
constexpr int kEven = 0xC0C0FF;     // RGB(255,192,192)
constexpr int kOdd = 0xC0E0FF;      // RGB(255,224,192)
}  // namespace

GestioneColFiltro::GestioneColFiltro(core::Program& program, const QString& mode, QWidget* parent)
    : QDialog(parent), program_(program), mode_(mode.toStdString()) {
    setObjectName("GestioneColFiltro");
    setWindowTitle("Gestione matrici   ...colonne filtro:");
    auto* layout = new QVBoxLayout(this);
    MSFGestioneS_ = new Grid(this);
    MSFGestioneS_->setObjectName("MSFGestioneS");
    layout->addWidget(MSFGestioneS_);
    auto* frame2 = new QGroupBox("Inserisci  matrici + sistemi:", this);
    Text1_ = new QLineEdit(frame2);
    Text1_->setObjectName("Text1");
    (new QVBoxLayout(frame2))->addWidget(Text1_);
    layout->addWidget(frame2);
    auto* row = new QHBoxLayout;
    CommApri_ = new QPushButton("Apri", this);
    CommApri_->setObjectName("CommApri");
    CommGestione_ = new QPushButton("Elimina", this);
    CommGestione_->setObjectName("CommGestione");
    auto* cancel = new QPushButton("Annulla", this);
    cancel->setObjectName("CommApriEsci");
    // Without auto-default, Enter is left to the dialog's own key handler, which opens the current
    // entry.
    for (auto* b : {CommApri_, CommGestione_, cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    connect(CommApri_, &QPushButton::clicked, this, &GestioneColFiltro::open);
    connect(CommGestione_, &QPushButton::clicked, this, &GestioneColFiltro::deleteCurrent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(MSFGestioneS_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { open(); });
    connect(MSFGestioneS_, &Grid::currentMoved, this, [this](int r, int, int, int) { selectRow(r); });
    // The table would use keys such as the arrows for itself, so the dialog has to see them first.
    MSFGestioneS_->installEventFilter(this);

    const gc::Mode m = gc::ModeOf(mode_);
    if (m.helpTopic != 0) SetHelpTopic(this, m.helpTopic, &program_);
    KeepPlace(this, program_, "GestioneColFiltro");
    // deleteCurrent tests this enabled state, so the Delete key obeys the mode as the button does.
    CommGestione_->setEnabled(m.canDelete);
    fill();
}

QString GestioneColFiltro::Choose(core::Program& program, const QString& mode, QWidget* parent) {
    GestioneColFiltro dialog(program, mode, parent);
    dialog.exec();
    return dialog.chosen();
}

void GestioneColFiltro::fill() {
    entries_ = gc::List(program_, mode_);
    const gc::Mode m = gc::ModeOf(mode_);
    Grid& g = *MSFGestioneS_;
    // Reshaping can move the current cell, and the signal would call selectRow on a half-filled
    // list.
    const QSignalBlocker hold(&g);
    // An empty list still gets one blank row. It has no entry behind it, which is why open and
    // deleteCurrent check the row against entries_.
    const int rows = std::max<int>(1, static_cast<int>(entries_.size()));
    g.setShape(rows, 2, 0, 1);
    g.horizontalHeader()->hide();
    g.setColWidthTwips(0, 1200);
    g.setColWidthTwips(1, 2170);
    g.setColAlignment(0, Qt::AlignCenter);
    g.setColAlignment(1, Qt::AlignCenter);
    for (int r = 0; r < static_cast<int>(entries_.size()); ++r) {
        g.setText(r, 0, QString::fromLatin1(m.label.data(), static_cast<int>(m.label.size())));
        g.setText(r, 1, QString::fromStdString(entries_[static_cast<std::size_t>(r)].shown));
        // The stripes are on column 0 alone, since selectRow repaints column 1 of every row.
        g.setBackColour(r, 0, r % 2 == 0 ? kEven : kOdd);
        g.setRowHeightTwips(r, 350);
    }
    selectRow(0);
}

// Repainting the whole column clears the old highlight without remembering where it was. The
// blocker keeps setCurrent from calling back here through currentMoved. Text1_ only mirrors the
// row: open takes the name from entries_.
void GestioneColFiltro::selectRow(int row) {
    Grid& g = *MSFGestioneS_;
    const QSignalBlocker hold(&g);
    for (int r = 0; r < g.rowCount(); ++r) g.setBackColour(r, 1, r == row ? kCurrent : 0);
    g.setCurrent(row, 1);
    Text1_->setText(g.text(row, 1));
}

void GestioneColFiltro::open() {
    // Must be set before accept, because done clears the answer while it is false.
    entryOpened_ = true;
    const int r = MSFGestioneS_->row();
    // With no entry behind the row, a mode that can delete answers with the empty text, as a
    // cancel does, and the others answer ".cna".
    if (r >= 0 && r < static_cast<int>(entries_.size()))
        DialogExchange_ = QString::fromStdString(gc::HandBack(mode_, entries_[static_cast<std::size_t>(r)]));
    else
        DialogExchange_ = gc::ModeOf(mode_).canDelete ? QString() : QString(".cna");
    accept();
}

void GestioneColFiltro::deleteCurrent() {
    if (!CommGestione_->isEnabled()) return;
    const int r = MSFGestioneS_->row();
    if (r >= 0 && r < static_cast<int>(entries_.size())) {
        const QString name = QString::fromStdString(entries_[static_cast<std::size_t>(r)].shown);
        if (AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, "Nome matrice  = " + name, "Eliminare la matrice? = " + name) != StandardBox::Yes) return;
    }
    // With no entry the question above was skipped, and the deletion ends here.
    if (r < 0 || r >= static_cast<int>(entries_.size())) return;
    // A file that stays (missing rights, in use) keeps its row: the list shows what the folder holds.
    if (!gc::Delete(program_, mode_, entries_[static_cast<std::size_t>(r)])) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "La matrice non e stata eliminata:", QString::fromStdString(entries_[static_cast<std::size_t>(r)].shown), ""},
                    QString("Avviso:"));
        return;
    }
    // The sound says the file is gone; a sound that does not play holds nothing up.
    (void)platform::Midi::PlayRecycleSound(program_.ProgramFolder);
    entries_.erase(entries_.begin() + r);
    Grid& g = *MSFGestioneS_;
    // The last row is blanked instead of removed, so the grid keeps a row to select. Otherwise the
    // row that moves up is selected: deleting row 4 of rows 0 to 4 leaves four rows, and min(4, 3)
    // selects row 3.
    if (g.rowCount() > 1) {
        g.removeRow(r);
        selectRow(std::min(r, g.rowCount() - 1));
    } else {
        g.setText(0, 0, QString());
        g.setText(0, 1, QString());
        selectRow(0);
    }
}

bool GestioneColFiltro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFGestioneS_ && event->type() == QEvent::KeyPress) {
        // In the list every key but Delete opens the current entry, Escape included.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) deleteCurrent();
        else open();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles the keys that reach the dialog from outside the list. Here Escape cancels, while in the
// list it opens the entry.
void GestioneColFiltro::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        deleteCurrent();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    open();
}

void GestioneColFiltro::done(int result) {
    if (!entryOpened_) DialogExchange_.clear();
    QDialog::done(result);
}

}  // namespace ui
