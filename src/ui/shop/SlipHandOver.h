#pragma once
// The shop windows print one of their generated systems through the slip printing: the system's
// rows are loaded as the current system's columns under the name "N" and its number, the slip
// printing dialog opens without a receipt, and afterwards the loaded columns are discarded and the
// system's own name (and slip width) put back.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/shop/SplitExpansion.h"

namespace core { struct Program; }

namespace ui {

struct SlipHandOver {
    core::SpemiRid2::PackedRows RowLines;  // one digit a match, as the generated-systems file holds them
    long long ColumnCount = 0;          // the columns the rows stand for
    int Il9ColumnCount = 0;
    long long Number = 0;               // the system's number: its name is "N" and this number
    int ColumnsPerSlip = 0;             // above 0 (single slips only): the slip width while the dialog is open
};

// Deletes the slip order of the last print (giocate\cedolina.txt), which the receipt reads: one left
// from another play is never printed. False, after saying why, when it is still there.
[[nodiscard]] bool DropLastSlipOrder(core::Program& program, QWidget* parent);

// `run` shows the dialog (tests drive it instead). The receipt hand-over file is deleted first; a
// failure there or in the save of the rows is told and nothing is printed. A reduced system's
// columns are merged afresh by the slip printing; an integral system's row and single slips are
// printed as they stand.
void HandOverToSlipPrinting(core::Program& program, QWidget* parent, const SlipHandOver& handOver,
                            const std::function<void(QDialog&)>& run);

// The listing of a generated record: its rows as they stand, 15 positions each, take the place of
// the current system's columns (already given up) under the record's name "N<k>" while `openListing`
// runs. The own name comes back before the columns are emptied again, so the store emptied is the
// system's, never that of a saved system that happens to bear the record's name.
void ListGeneratedRecord(core::Program& program, const core::SpemiRid2::GeneratedRecord& record, const std::function<void()>& openListing);

// A hand-over takes the current system's place: true when its expanded columns may go, that is
// when none is unsaved or the user agrees (`confirm`, when given, answers in place of the box).
bool MayDiscardCurrentColumns(core::Program& program, QWidget* parent, const QString& title,
                              const std::function<bool()>& confirm = {});

// "Azzera &Nomi": after the question, stores 0 as the counter of the contest in play.
void AskResetSlipCounter(core::Program& program, QWidget* parent);

}  // namespace ui
