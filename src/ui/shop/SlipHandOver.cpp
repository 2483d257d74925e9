#include "ui/shop/SlipHandOver.h"

#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/app/Text.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/TaraturaStampante.h"

namespace ui {

bool DropLastSlipOrder(core::Program& program, QWidget* parent) {
    const auto gone = core::files::Remove(program.PathOf("giocate/cedolina.txt"));
    if (!gone)
        Avviso::Ask(parent, Avviso::OkWarning, {"", "Impossibile scrivere il file della schedina:", "giocate\\cedolina.txt", QString::fromStdString(gone.Reason())},
                    QString("Avviso:"));
    return gone.Ok();
}

void HandOverToSlipPrinting(core::Program& program, QWidget* parent, const SlipHandOver& handOver,
                            const std::function<void(QDialog&)>& run) {
    auto& sys = program.system;
    const std::string borrowedName = "N" + std::to_string(handOver.Number);
    auto rowsNotSaved = [parent](const std::string& why) {
        Avviso::Ask(parent, Avviso::OkWarning, {"", "Le righe del sistema non sono state salvate:", QString::fromStdString(why)}, QString("Avviso:"));
    };
    // The hand-over only borrows the name: a saved system that bears it gets its rows back when the
    // print is over, and one whose rows cannot be read is not touched at all. Every step that can
    // fail comes before anything is given up, so a failure leaves the current system, the saved
    // rows and the last slip order as they were.
    const auto store = core::PerTutti::StoreFile(program.ProgramFolder, borrowedName);
    std::optional<std::string> borrowed;
    // A name that cannot be looked up is taken as held: the read below then tells why.
    if (std::error_code ec; std::filesystem::exists(store, ec) || ec) {
        std::string problem;
        borrowed = core::files::ReadBytes(store, core::files::ReadBounds::Store, &problem);
        if (!borrowed) {
            // What is there and is no file (a folder) is refused without a reason of the reader's own.
            ReportRefusedFile(parent, problem.empty() ? "il file non si puo leggere: " + store.filename().string() : problem);
            return;
        }
    }
    // A reduced system is one column a row, which the column store holds: the slip printing merges
    // those columns afresh by its coupling, as it merges any system's. An integral system is one
    // multi-sign row the store cannot hold, and single slips print as generated, one printed slip
    // each: those rows go to the printing as they are played.
    const bool mergedAfresh = core::SpemiRid2::MergedAfresh(handOver.RowLines, handOver.ColumnCount, handOver.ColumnsPerSlip);
    std::vector<core::PerTutti::StoreRow> rows;
    if (!mergedAfresh) {
        handOver.RowLines.ForEachRow([&](std::string_view line) {
            core::PerTutti::StoreRow row{};
            for (std::size_t m = 0; m < 14 && m < line.size(); ++m) row[m] = line[m] >= '0' && line[m] <= '7' ? static_cast<uint8_t>(line[m] - '0') : 0;
            rows.push_back(row);
            return true;
        });
        // Written whole or not at all: a failed save leaves the saved rows as they were.
        if (std::string error; !core::PerTutti::SaveSystemColumns15(store, rows, true, &error)) {
            rowsNotSaved(error);
            return;
        }
    }
    if (!DropLastSlipOrder(program, parent)) {
        // Nothing is printed: the borrowed name's saved rows go back, and a name that had none is left
        // without a rows file again.
        if (!mergedAfresh) {
            std::string error;
            if (!borrowed) {
                if (const auto gone = core::files::Remove(store); !gone) rowsNotSaved(gone.Reason());
            } else if (!core::files::WriteAtomic(store, *borrowed, &error)) {
                rowsNotSaved(error);
            }
        }
        return;
    }
    const std::string ownName = sys.SystemName;
    core::CaricaSistema::ClearFinalColumns(program, program.system);
    // A current system of the borrowed name keeps its rows in the very file the print reads, which
    // the clearing has just emptied: the print's rows go there again.
    bool rowsReady = true;
    if (std::string error; !mergedAfresh && core::PerTutti::StoreFile(program.ProgramFolder, ownName) == store &&
                           !core::PerTutti::SaveSystemColumns15(store, rows, true, &error)) {
        rowsNotSaved(error);
        rowsReady = false;
    }
    const int32_t ownColumnsPerSlip = program.settings.ColumnsPerSlip;
    sys.SystemName = borrowedName;
    if (mergedAfresh) core::SpemiRid2::ColumnsOfRecord(handOver.RowLines, sys.SystemColumns);
    sys.SystemColumnCount = static_cast<int32_t>(std::max<long long>(handOver.ColumnCount, 1));
    sys.AcceptedColumnCount = sys.SystemColumnCount;
    sys.MergedRowCount = sys.StoredMergedRowCount = mergedAfresh ? 0 : static_cast<int32_t>(rows.size());
    sys.Il9ColumnCount = handOver.Il9ColumnCount;
    if (handOver.ColumnsPerSlip > 0) program.settings.ColumnsPerSlip = handOver.ColumnsPerSlip;
    if (rowsReady) {
        ImpostaStampa dialog(program, nullptr, parent);
        dialog.OpenCalibration = [&program, &dialog] { OpenSlipCalibration(program, &dialog); };
        if (dialog.Load()) {
            dialog.FrameS[9]->setEnabled(false);
            dialog.OpCedola[0]->setChecked(true);
            dialog.OpCedola_Click(0);
            if (run) run(dialog);
        }
    }
    core::CaricaSistema::ClearFinalColumns(program, program.system);
    if (std::string error; borrowed && !core::files::WriteAtomic(store, *borrowed, &error)) rowsNotSaved(error);
    sys.SystemName = ownName;
    program.settings.ColumnsPerSlip = ownColumnsPerSlip;
    sys.PrintingMarker.clear();
    program.flags.CancelRequested = 0;
}

void ListGeneratedRecord(core::Program& program, const core::SpemiRid2::GeneratedRecord& record, const std::function<void()>& openListing) {
    auto& sys = program.system;
    const std::string ownName = sys.SystemName;
    sys.SystemName = "N" + std::to_string(record.numbers[5]);
    core::SpemiRid2::ColumnsOfRecord(record, sys.SystemColumns);
    sys.MergedRowCount = static_cast<int32_t>(record.rows.size());
    sys.SystemColumnCount = static_cast<int32_t>(std::max<long long>(record.numbers[2], 1));
    sys.Il9ColumnCount = static_cast<int32_t>(record.numbers[7]);
    openListing();
    sys.SystemName = ownName;
    core::CaricaSistema::ClearFinalColumns(program, program.system);
}

bool MayDiscardCurrentColumns(core::Program& program, QWidget* parent, const QString& title, const std::function<bool()>& confirm) {
    const auto& s = program.system;
    if (!(s.ColumnsUnsaved && s.SystemColumnCount > 0)) return true;
    if (confirm) return confirm();
    return AskStandard(parent, StandardBox::YesNo | StandardBox::Exclamation, title, "Le colonne del sistema corrente non sono state salvate\ne andranno perse. Continuare?") == StandardBox::Yes;
}

void AskResetSlipCounter(core::Program& program, QWidget* parent) {
    const int answer = Avviso::Ask(parent, Avviso::YesCancelWarning, {"", "Azzerare L'incrementatore dei nomi,", "che vengono dati ad ogni sistema.?"},
                                   QString("Azzera Nomi Sistemi..?:"));
    if (answer != Avviso::Yes) return;
    const int32_t before = program.tables.SystemNameCounter;
    program.tables.SystemNameCounter = 0;
    const long long contest = core::text::WholeNumberOf<long long>(program.picchetto.PicchettoContestNumber).value_or(0);
    std::string error;
    // The next print takes its number from the file: a reset not written there is no reset.
    if (!core::MovimDeiForm::SaveSlipCounter(program, contest, &error)) {
        program.tables.SystemNameCounter = before;
        Avviso::Ask(parent, Avviso::OkWarning, {"", "Il contatore dei nomi non e stato salvato:", QString::fromStdString(error)}, QString("Avviso:"));
    }
}

}  // namespace ui
