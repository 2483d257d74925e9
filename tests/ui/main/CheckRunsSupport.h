#pragma once
// The inputs of the window runs of the result check, the column viewer, the merges and the listing and
// slip prints (tests/ui/main/WindowRunsTest.cpp): systems that make each core report more than once.
#include <QCheckBox>
#include <QVariant>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/program/Program.h"
#include "platform/printing/Printer.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace check_runs {

// Every column of `n` matches with the signs 1, X, 2 at the last `triples` matches and "1" before them,
// in expansion order, as a system "prova" that has never been merged ("Doppie e Triple", 8 columns to a
// slip): the rows before leave nothing behind.
inline void SetFullSystem(core::Program& program, int n, int triples) {
    auto& sys = program.system;
    std::error_code ignored;
    std::filesystem::remove(program.ProgramFolder / "qmr" / "prova.ss2", ignored);
    sys.MergedRowCount = sys.StoredMergedRowCount = 0;
    sys.PrintResult = 0;
    program.settings.CouplingMode = 0;
    program.settings.ColumnsPerSlip = 8;
    std::size_t total = 1;
    for (int i = 0; i < triples; ++i) total *= 3;
    sys.MatchCount = n;
    sys.SystemName = "prova";
    sys.SystemColumns.Redim(14, total);
    for (std::size_t c = 1; c <= total; ++c) {
        std::size_t v = c - 1;
        for (int m = n; m >= 1; --m) {
            const bool varies = m > n - triples;
            sys.SystemColumns.Set(m, c, static_cast<uint8_t>(varies ? 1 << (v % 3) : 1));
            if (varies) v /= 3;
        }
    }
    sys.SystemColumnCount = sys.AcceptedColumnCount = static_cast<int32_t>(total);
}

// A window that keeps alive what it was given (a printer, the counts its hooks keep) as long as it lives.
template <class Window> std::shared_ptr<QWidget> Holding(std::unique_ptr<Window> window, std::shared_ptr<void> kept) {
    return std::shared_ptr<QWidget>(window.release(), [kept](QWidget* w) { delete w; });
}

// A count a window's hook keeps (its previews, the pages it previewed), named on the window.
inline void KeepCount(QWidget& window, const char* name, const std::shared_ptr<int>& count) {
    window.setProperty(name, QVariant::fromValue(static_cast<void*>(count.get())));
}
inline int Count(const QWidget& window, const char* name) { return *static_cast<int*>(window.property(name).value<void*>()); }

// "Stampa:" as the menu opens it, "Stampa Colonne" ticked, printing on `printer`, counting its previews.
inline std::shared_ptr<QWidget> ListingWindow(core::Program& program, std::unique_ptr<platform::printing::Printer> printer) {
    auto previews = std::make_shared<int>(0);
    auto w = std::make_unique<ui::StampaTabulato>(program, 0, printer.get());
    w->ShowPreview = [previews](ui::Frm_P2&) { ++*previews; };
    w->ChStampa[4]->setChecked(true);
    KeepCount(*w, "previews", previews);
    return Holding(std::move(w), std::make_shared<std::pair<decltype(printer), std::shared_ptr<int>>>(std::move(printer), previews));
}

}  // namespace check_runs
