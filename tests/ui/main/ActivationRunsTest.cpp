// The windows that compute by themselves when they become active, driven on the offscreen platform:
// each opens, its input changes while it stands open, and the player leaves the window and comes
// back to it. The archive comparison and the result check compute again, until a state of their own
// holds them; the others keep what their opening computed.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <memory>

#include "../../core/analysis/AnalysisTestSupport.h"
#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/check/WinningColumn.h"
#include "ui/analysis/Comfronto.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/analysis/Confrontiamo.h"
#include "ui/archive/CollegamentoAgg.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/check/Spoglio.h"
#include "ui/common/Grid.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/conditions/RendimentoCondizioni.h"

namespace {

class ActivationRuns : public test::ShellFixture {
protected:
    // Columns of `n` matches given as strings of '1', 'X', '2', every forecast a triple.
    void SetColumns(int n, std::initializer_list<const char*> columns) {
        auto& sys = program.system;
        sys.MatchCount = n;
        sys.SystemName = "prova";
        for (int m = 0; m < n; ++m) sys.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::Triple;
        sys.SystemColumns.Clear();
        sys.SystemColumns.AppendFrom(analysistest::Columns(columns));
        sys.SystemColumnCount = static_cast<int32_t>(columns.size());
    }
    void AddContest(const std::string& line) {
        std::ofstream(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary | std::ios::app) << line << "\r\n";
        ++program.tables.ArchiveContestCount;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // The player goes to another window and back. The platform's own word on the other window's
    // showing is taken in first, so that it cannot come after the return.
    static void ComeBack(QWidget& w) {
        QWidget elsewhere;
        elsewhere.show();
        Settle();
        QApplication::setActiveWindow(&elsewhere);
        Settle();
        QApplication::setActiveWindow(&w);
        Settle();
    }
};

struct Member {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<QString(QWidget&)> shows;  // what a run puts on screen (for the once members: a mark it leaves)
    QString opened;                          // after the opening's activation
    std::function<void(QWidget&)> change;    // what a run would see differently (or the mark wiped)
    QString back;                            // after the player came back
    std::function<void(QWidget&)> hold = {};  // the state in which an activation starts nothing
};

TEST_F(ActivationRuns, EachWindowRunsAtTheActivationsItsRuleTakes) {
    int checks = 0;  // the result check's runs, each ending in its condition check
    const std::vector<Member> members = {
        {"archive comparison",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(4, {"1111", "1X11", "2222"});
             EXPECT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal" / "archivio2.cn2", ""));
             program.tables.ArchiveContestCount = 0;
             AddContest("  1 05-01-2025 1111");
             AddContest("  2 12-01-2025 2222");
             AddContest("  3 04-01-2026 4444");
             return std::make_unique<ui::Confrontiamo>(program);
         },
         [](QWidget& w) {
             auto& c = static_cast<ui::Confrontiamo&>(w);
             return QString::number(c.MSFlexGrid6->rowCount()) + " | " + c.MSFlexGrid2->text(5, 1) + " | " + c.MSFlexGrid2->text(5, 2);
         },
         "4 | 2 | 66,67", [&](QWidget&) { AddContest("  4 11-01-2026 1111"); }, "5 | 3 | 75,00",
         [](QWidget& w) {
             // A choice of contests made here: from then on only the buttons compare.
             auto& c = static_cast<ui::Confrontiamo&>(w);
             c.chooseContests = [] {};
             c.Esci[2]->click();
         }},
        {"result check",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(13, {"1111111111111", "111111111111X"});
             EXPECT_TRUE(core::files::WriteAtomic(program.PathOf("enal/colonnavincente.txt"),
                                                  core::Spoglio::FormatWinningColumn({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0})));
             auto s = std::make_unique<ui::Spoglio>(program);
             // The first run's end sees the player leave and come back: no second run starts.
             s->checkConditions = [&checks](ui::Spoglio& w) {
                 if (++checks == 1) ComeBack(w);
                 w.ShowConditionCheck();
             };
             return s;
         },
         [&](QWidget& w) { return static_cast<ui::Spoglio&>(w).MSFlQuanti->text(13, 1) + " | " + QString::number(checks); },
         " 1  N°= 1 | 1",
         [](QWidget& w) {
             auto& s = static_cast<ui::Spoglio&>(w);
             s.MSFlPicchetto->setCurrent(12, 0);
             s.EntryKey('X');
         },
         " 1  N°= 2 | 2",
         [](QWidget& w) {
             // A left click on the condition grid: an editor closing must not check again.
             static_cast<ui::Spoglio&>(w).ConditionGridMouseUp(Qt::LeftButton);
         }},
        {"win graph",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(4, {"1111"});
             return std::make_unique<ui::Comfronto>(program);
         },
         [&](QWidget&) { return QString::fromStdString(program.system.WinGraphBars[1][4]); }, " 4257",
         [&](QWidget&) { program.system.WinGraphBars[1][4].clear(); }, ""},
        {"win distribution",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(4, {"1111", "111X", "11X1"});
             return std::make_unique<ui::Comfronto2>(program);
         },
         [&](QWidget&) { return QString::fromStdString(program.system.WinDistributionTable[1][0]); }, "13",
         [&](QWidget&) { program.system.WinDistributionTable[1][0].clear(); }, ""},
        {"program update check",
         [&]() -> std::unique_ptr<QWidget> {
             program.archive.download.ServerHost.clear();
             return std::make_unique<ui::CollegamentoAgg>(program);
         },
         [](QWidget& w) { return static_cast<ui::CollegamentoAgg&>(w).Label2->text().left(23); }, "Nessun server impostato",
         [](QWidget& w) { static_cast<ui::CollegamentoAgg&>(w).Label2->clear(); }, ""},
        {"column viewer",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(13, {"1111111111111", "111111111111X", "1111111111112"});
             program.system.MergedRowCount = 0;
             return std::make_unique<ui::ColonneAVideo>(program);
         },
         [&](QWidget&) { return QString::number(program.system.MergedRowCount); }, "1",
         [&](QWidget&) { program.system.MergedRowCount = 0; }, "0"},
        {"condition statistics",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(5, {});
             return std::make_unique<ui::InsCondizione>(program);
         },
         // The first run ends by hiding "Annulla Sviluppo".
         [](QWidget& w) { return QString(static_cast<ui::InsCondizione&>(w).ComAnnulla->isHidden() ? "hidden" : "shown"); }, "hidden",
         [](QWidget& w) { static_cast<ui::InsCondizione&>(w).ComAnnulla->show(); }, "shown"},
        {"condition profiles",
         [&]() -> std::unique_ptr<QWidget> {
             SetColumns(13, {});
             std::filesystem::create_directories(program.ProgramFolder / "giocate");
             EXPECT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal" / "archivio2.cn2", ""));
             program.tables.ArchiveContestCount = 0;
             for (int c = 1; c <= 3; ++c) AddContest("   " + std::to_string(c) + " 01-01-2000 1111111111111");
             program.tables.ArchiveContestCount = 3000;  // too many to start by itself
             return std::make_unique<ui::RendimentoCondizioni>(program);
         },
         [](QWidget& w) { return QString::number(static_cast<ui::RendimentoCondizioni&>(w).MSFrequenza->rowCount()); }, "1",
         [&](QWidget&) { program.tables.ArchiveContestCount = 3; }, "1"},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        checks = 0;
        auto w = m.open();
        w->show();
        QApplication::setActiveWindow(w.get());
        Settle();
        EXPECT_EQ(m.shows(*w), m.opened) << "at the opening";
        m.change(*w);
        ComeBack(*w);
        EXPECT_EQ(m.shows(*w), m.back) << "back in the window";
        if (m.hold) {
            m.hold(*w);
            Settle();
            const QString held = m.shows(*w);
            m.change(*w);
            ComeBack(*w);
            EXPECT_EQ(m.shows(*w), held) << "held";
        }
        w->close();
        Settle();
    }
}

// A box of the window's own that opens before the activation's run has started holds the run: the
// comparison does not start under the box, and comes when the box has closed and the window is active
// again.
TEST_F(ActivationRuns, ARunWaitsUnderTheWindowsOwnBox) {
    SetColumns(4, {"1111", "1X11", "2222"});
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal" / "archivio2.cn2", ""));
    program.tables.ArchiveContestCount = 0;
    AddContest("  1 05-01-2025 1111");
    AddContest("  2 12-01-2025 2222");
    ui::Confrontiamo w(program);
    const auto rows = [&w] { return w.MSFlexGrid6->rowCount(); };
    w.show();
    QApplication::setActiveWindow(&w);
    Settle();
    ASSERT_EQ(rows(), 3);
    AddContest("  3 11-01-2026 1111");
    QWidget elsewhere;
    elsewhere.show();
    Settle();
    QApplication::setActiveWindow(&elsewhere);
    Settle();
    QApplication::setActiveWindow(&w);  // the run is due
    QDialog box(&w);
    box.setModal(true);
    box.show();
    Settle();
    EXPECT_EQ(rows(), 3) << "no run under the box";
    QApplication::setActiveWindow(&box);
    Settle();
    box.close();
    QApplication::setActiveWindow(&w);
    Settle();
    EXPECT_EQ(rows(), 4) << "the run once the box has closed";
    w.close();
    Settle();
}

}  // namespace
