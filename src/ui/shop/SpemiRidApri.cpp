#include "ui/shop/SpemiRidApri.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/shop/SplitSystem.h"
#include "platform/Cursor.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/app/SavedFileList.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/forecast/Allarme.h"

namespace ui {

SpemiRidApri::SpemiRidApri(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("SpemiRidApri");
    setWindowTitle("Apri Sistemi Sviluppati:");
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Gestione sistemi:", this);
    auto* fl = new QVBoxLayout(frame);
    MSFGestioneS = new Grid(frame);
    MSFGestioneS->setObjectName("MSFGestioneS");
    list_ = new SavedFileList(*MSFGestioneS, this, [this] { CommApri_Click(); });
    fl->addWidget(MSFGestioneS);
    Text1 = new QLineEdit(frame);
    Text1->setObjectName("Text1");
    fl->addWidget(Text1);
    top->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    CommApri = new QPushButton("Apri", this);
    CommApri->setObjectName("CommApri");
    CommGestione = new QPushButton("Elimina", this);
    CommGestione->setObjectName("CommGestione");
    CommGestione->setToolTip("Elimina sistema evidenziato");
    CommApriEsci = new QPushButton("Chiudi", this);
    CommApriEsci->setObjectName("CommApriEsci");
    CommAnnCaric = new QPushButton("Annulla", this);
    CommAnnCaric->setObjectName("CommAnnCaric");
    for (QPushButton* b : {CommApri, CommGestione, CommApriEsci, CommAnnCaric}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(CommApri, &QPushButton::clicked, this, [this] { RunGuarded(this, "CommApri", [this] { CommApri_Click(); }); });
    connect(CommGestione, &QPushButton::clicked, this, [this] { RunGuarded(this, "CommGestione", [this] { CommGestione_Click(); }); });
    connect(CommApriEsci, &QPushButton::clicked, this, [this] { close(); });
    connect(CommAnnCaric, &QPushButton::clicked, this, [this] { program_.flags.CancelRequested = 0; });
    connect(MSFGestioneS, &Grid::currentMoved, this, [this] { paintCurrent(); });
    KeepPlace(this, program_, "SpemiRidApri");
    // Leaving the list, the pointer goes back to where the next expansion starts.
    connect(this, &QDialog::finished, this, [this] { Allarme::MoveCursorToStatButtonFrom(this); });

    program_.flags.CancelRequested = 0;
    ListSplitSystems();
    resize(420, 360);
}

void SpemiRidApri::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::MoveCursorToCentre(CommApri);
}

void SpemiRidApri::ListSplitSystems() {
    namespace fs = std::filesystem;
    const fs::path folder = program_.PathOf(core::paths::kPiramide);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string lower = core::text::AsciiLower(it->path().filename().string());
        if (lower.size() > 4 && lower.ends_with(".ssr")) names.push_back(lower.substr(0, lower.size() - 4));
    }
    std::sort(names.begin(), names.end());
    std::vector<SavedFileList::Entry> entries;
    for (const auto& name : names)
        entries.push_back({"Sistema Scomposto", QString::fromStdString(name),
                           QString::number(core::SpemiRid2::ListedSisteminoCount(core::SpemiRid2::SplitSystemFile(program_.ProgramFolder, name)))});
    list_->fill(entries);
    paintCurrent();
    LastRowMark = list_->state();
}

void SpemiRidApri::paintCurrent() {
    if (!list_->filling() && list_->paintCurrent()) Text1->setText(MSFGestioneS->text(MSFGestioneS->row(), 1));
}

void SpemiRidApri::CommApri_Click() {
    const QString name = list_->currentName();
    // The window opens a split only with its sistemini: one saved without any stays in the list. The
    // count is the one the listing wrote (a file whose count cannot be read is listed with 0).
    if (MSFGestioneS->text(list_->currentRow(), 2).toInt() <= 0) {
        Avviso::Ask(this, Avviso::OkDanger,
                    {"Sistema salvato senza colonne", "Per caricare un sistema in questa finesta.", "Il sistema deve essere sviluppato, e salvato",
                     "assieme alle colonne!"},
                    "Avviso:");
        return;
    }
    OpenFormMode = name;
    close();
}

void SpemiRidApri::CommGestione_Click() {
    const QString name = list_->currentName();
    if (name.isEmpty()) return;
    if (Avviso::Ask(this, Avviso::YesNoDanger, {"", "", "Eliminare questo sistema = " + name}, "Elimina sistema  = " + name) != Avviso::Yes) return;
    const auto file = core::SpemiRid2::SplitSystemFile(program_.ProgramFolder, name.toStdString());
    if (!file.empty()) {
        // Still listed: the file would come back at the next opening.
        if (const auto gone = core::files::Remove(file); !gone) {
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il sistema non e stato eliminato:", name, QString::fromStdString(gone.Reason())}, QString("Avviso:"));
            return;
        }
    }
    // The sound says the system is gone; one that does not play holds nothing up.
    (void)platform::Midi::PlayRecycleSound(program_.ProgramFolder);
    if (list_->dropCurrentRow()) {
        paintCurrent();
        LastRowMark = list_->state();
    }
}

}  // namespace ui
