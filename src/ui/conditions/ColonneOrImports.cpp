// Filter columns appended to the active box from outside files: the presets of the outside
// championship-pools program's exports and the personal reduced systems.
#include <QTableView>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/AndOrImports.h"
#include "ui/app/Avviso.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/GestioneColFiltro.h"

namespace ui {
namespace co = core::ColonneOr;
namespace ep = core::ExportPresets;

namespace {
QString Num(long long n) { return QString::fromStdString(core::text::Str(n)); }
// Numbers joined straight to the text, as the reduced-system messages write them.
QString Digits(long long n) { return QString::number(n); }
}  // namespace

void ColonneOr::ShowTooManyColumns(int total) {
    Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Num(total), "Max  500  colonne", ""}, QString("Colonne filtro Max  500:"));
}

// Buttons 11 (list 0) and 17 (list 1): a preset of the outside program's newest export.
void ColonneOr::PresetCommand(int list) {
    // The Prosit system has no preset for the boxes.
    const auto chosen = FindPresetExport(program_, this, list, choosePreset, runDialog, [](const ep::Preset& p) { return p.reader != ep::Reader::Prosit; });
    if (!chosen) return;
    const ep::Preset* preset = chosen->preset;
    const int columns = preset->columns[list];
    if (session_->count() + columns > co::kMaxColumns) {
        ShowTooManyColumns(session_->count() + columns);
        return;
    }
    const auto text = ReadPresetExport(chosen->file, this);
    if (!text) return;
    const auto read = ep::Read(*text, *preset, columns, session_->matchCount(), ep::Target::Quadro);
    if (!read.ok) return;
    QStringList question;
    for (const auto& l : ep::QuestionLines(*preset, read)) question << QString::fromStdString(l);
    if (Avviso::Ask(this, Avviso::YesNoQuestion, question) != Avviso::Yes) return;
    if (co::AppendPresetColumns(*session_, read) == 0) return;
    model_->cellsChanged(1, co::kMaxColumns);
    selectCell(1, std::max(session_->count(), 1));
    afterEdit();
}

// "Importa", "Ridotti Personali": a personal reduced system as new filter columns, rows 1..L.
void ColonneOr::InsertPersonalReduced() {
    const QString name = chooseReduced ? chooseReduced() : GestioneColFiltro::Choose(program_, ".cnp", this);
    if (name.isEmpty()) return;
    std::string problem;
    const co::ReducedSystem reduced = co::ReadReducedSystemFile(program_.PathOf(std::string(core::paths::kRidotti) + "/" + name.toStdString()), session_->matchCount(), &problem);
    if (!problem.empty()) return ReportRefusedFile(this, problem);
    using K = co::ReducedSystem::Kind;
    switch (reduced.kind) {
        case K::Ignored:
            // More columns than the boxes hold is told below with the room; a file of no columns says nothing.
            if (reduced.columns <= co::kMaxColumns) return;
            break;
        case K::TooLong:
            Avviso::Ask(this, Avviso::OkWarning,
                        {"", "questo ridotto e di lunghezza =" + Digits(reduced.length),
                         "la schedina e di lunghezza inferiore = " + Digits(session_->matchCount()), "non e possibile inserire questo ridotto:"},
                        QString("Matrice non compatibile:"));
            return;
        default: break;
    }
    // The room is told before any fault of the rows, which only a full reading finds.
    const int start = session_->count();
    if (reduced.columns > 0 && start + reduced.columns > co::kMaxColumns) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Digits(start + reduced.columns), "Max 500 colonne", ""},
                    QString("Troppe colonne filtro: Max 500"));
        return;
    }
    if (reduced.kind != K::Read) {
        // Nothing of a damaged file reaches the grid.
        Avviso::Ask(this, Avviso::OkWarning, {"", "La matrice in questione deve essere", "stata manomessa.", "Sara meglio che sia Eliminata: " + name},
                    QString("Ridotti Personali:"));
        return;
    }
    co::WriteReducedSystem(*session_, reduced, start + 1);
    model_->cellsChanged(start + 1, start + reduced.columns);
    selectCell(1, std::max(session_->count(), 1));
    MSFGrande_->scrollTo(MSFGrande_->currentIndex());
}

}  // namespace ui
