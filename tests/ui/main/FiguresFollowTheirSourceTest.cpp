// Figures that a window shows again later, or keeps on show while the user works elsewhere, never
// outlive their source: after the event that changes it the window shows nothing, closes, or shows
// the figures of the new source.
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../../core/archive/ArchiveTestFolder.h"
#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/system/CaricaSistema.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/archive/Ricerca.h"
#include "ui/check/CheckWindows.h"
#include "ui/check/Quote.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/Debugg.h"
#include "ui/forecast/InserisciSquPic.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/system/GestioneSistemi.h"

namespace {

using Menu = ui::QMRPelvano::Menu;

class FiguresFollowTheirSource : public test::ShellFixture {
protected:
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString Value(const ui::Grid& grid, const QString& label) {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.text(r, 0) == label) return grid.text(r, 1);
        return "<no row>";
    }
};

// "Aggiungi al Sistema" brings two columns to a system whose win distribution was cached: the window
// opens without the old result and works it out afresh for the four columns.
TEST_F(FiguresFollowTheirSource, WinDistributionIsNotRestoredAfterColumnsAreAdded) {
    ui::QMRPelvano window(program);
    window.startUp();
    auto& s = program.system;
    s.MatchCount = 4;
    s.SystemName = "prova";
    for (int m = 0; m < 4; ++m) s.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::Triple;
    s.SystemColumns.Redim(15, 0);
    for (auto signs : {std::array<uint8_t, 4>{1, 1, 1, 1}, std::array<uint8_t, 4>{1, 1, 1, 2}}) s.SystemColumns.AppendColumn(signs);
    s.SystemColumnCount = 2;
    {
        ui::Comfronto2 first(program);
        first.show();
        Settle();
        ASSERT_FALSE(s.WinDistributionTable[1][0].empty());
        first.close();
    }
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "qmr" / "altre.txt", "1X11\r\n2111\r\n"));
    answers = {2};  // "No": no further file
    WhenDialogShown<ui::ImportaDaTesto>([](ui::ImportaDaTesto& w) {
        const auto found = w.lists->File1->findItems("altre.txt", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.lists->File1->setCurrentItem(found[0]);
        emit w.lists->File1->itemClicked(found[0]);
        w.OptAggiungi[0]->click();
        w.ComApriTesto->click();
    });
    window.menuItem(Menu::MenuFile, 8)->trigger();
    ASSERT_EQ(s.SystemColumnCount, 4);
    ui::Comfronto2 again(program);
    EXPECT_EQ(again.ResultShown, 0);
}

// The shares window shows the cost of the columns it opened on: the column file's writer and reader
// close it; a save that leaves the column file as it is keeps it open.
TEST_F(FiguresFollowTheirSource, SharesWindowClosesWhenTheColumnsAreSavedOrLoaded) {
    struct Case {
        const char* name;
        bool columnsChanged;  // since the last save
        bool load;            // "Apri" instead of "Salva"
        bool stillOpen;
    };
    const Case cases[] = {
        {"columns saved", true, false, false},
        {"nothing of the columns to write", false, false, true},
        {"system opened", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::QMRPelvano window(program);
        window.startUp();
        ui::InstallCheckWindows(window, program);
        program.settings.SaveColumnsWithSystem = 1;
        auto& s = program.system;
        s.SystemName = "quota";
        systemtest::FillColumns(s, 30);
        ASSERT_TRUE(core::CaricaSistema::SaveSystem(program, s, program.systemRun, program.settings));
        s.ColumnsUnsaved = c.columnsChanged;
        s.SystemModified = !c.load;

        window.menuItem(Menu::MenuColVincenti, 1)->trigger();  // "Dividi in quote"
        QPointer<ui::Quote> quote = window.findChild<ui::Quote*>();
        ASSERT_NE(quote, nullptr);
        EXPECT_FALSE(quote->Labba[2]->text().isEmpty());
        if (c.load) {
            WhenDialogShown<ui::GestioneSistemi>([](ui::GestioneSistemi& manager) {
                if (!manager.CheckAprChiudi->isChecked()) manager.CheckAprChiudi->click();
                manager.CommApri->click();
            });
            window.menuItem(Menu::MenuFile, 2)->trigger();  // "Apri"
            ASSERT_EQ(s.SystemName, "quota");
        } else {
            window.menuItem(Menu::MenuFile, 3)->trigger();  // "Salva"
        }
        Settle();
        EXPECT_EQ(!quote.isNull(), c.stillOpen);
    }
}

// The debug window stays open beside the other windows: once the contest selection or the picchetto
// is rebuilt, the column on show is measured on the new tables, as a window opened afresh would.
TEST_F(FiguresFollowTheirSource, DebugWindowMeasuresOnTheTablesAsTheyNowStand) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    window.forecastWindow()->SetMatchCountText(13);
    ASSERT_EQ(program.system.MatchCount, 13);
    std::filesystem::remove(program.ProgramFolder / "enal" / "archivio2.cn2");
    // Four contests of thirteen draws: a column of "1" has waited four contests at every match.
    std::string archive;
    for (const char* number : {"001", "002", "003", "004"}) archive += archive_test::Line(number, "05-10-2008", "2222222222222") + "  \r\n";
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal" / "archivio.cna", archive));
    program.settings.ArchiveName = "archivio";

    auto* list = window.findChild<ui::CondizioniInGioco*>();
    ASSERT_NE(list, nullptr);
    list->grid()->setCurrent(18, 1);
    list->OpenConditionEditor();  // the row "Debug"
    auto* debug = window.findChild<ui::Debugg*>();
    ASSERT_NE(debug, nullptr);
    debug->MSFlPicchetto()->setFocus();
    QTest::keyClicks(debug->MSFlPicchetto(), "1111111111111");
    ASSERT_EQ(Value(*debug->MSFLStatistiche(), "Ritardo Totale"), "0");  // no selection yet

    WhenDialogShown<ui::Ricerca>([](ui::Ricerca& w) { w.Cancella[0]->click(); });  // "OK"
    window.menuItem(Menu::MenuArchivio, 7)->trigger();  // "Impostazione di Ricerca"
    Settle();
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Ritardo Totale"), "52");
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Ritardo Segno 1"), "52");
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Ritardo Segno x"), "0");

    // A picchetto of 60 % for "1" everywhere, saved in the team and picchetto entry: the thirteen
    // "1" are the thirteen largest percentages.
    ASSERT_NE(Value(*debug->MSFLStatistiche(), "Somma Picchetto"), "780");
    {
        ui::InserisciSquPic form(program, window.forecastWindow());
        ASSERT_EQ(form.rows(), 13);
        for (int r = 1; r <= 13; ++r) {
            form.TexPicche[r]->setText("60");
            form.TexPicche2[r]->setText("25");
            form.TexPicche3[r]->setText("15");
        }
        form.TextNumUsc[2]->setText("7");
        form.TextNumUsc[0]->setText("12");
        form.TextNumUsc[1]->setText("3");
        form.TextNumUsc[3]->setText("2005");
        form.show();
        form.Cancella[0]->click();  // "OK": saves and closes
        ASSERT_FALSE(form.isVisible());
    }
    Settle();
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Somma Picchetto"), "780");
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Ordinamento Picchetto"), "91");
    // The entry ranked the new picchetto into ter.ter too: every "1" is now the base sign.
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Somma Pic. Base"), "780");

    // A switch to 9 matches: a column of 13 signs measures nothing of the new count, so the window
    // starts afresh as it opens, with 9 rows to fill and no result on show.
    QPointer<ui::Debugg> open(debug);
    window.forecastWindow()->SetMatchCountText(9);
    ASSERT_EQ(program.system.MatchCount, 9);
    Settle();
    ASSERT_TRUE(open);
    EXPECT_EQ(debug->MSFlPicchetto()->rowCount(), 9);
    QStringList shown;
    for (int r = 0; r < debug->MSFlPicchetto()->rowCount(); ++r) shown << debug->MSFlPicchetto()->text(r, 0);
    for (int r = 0; r < debug->MSFLStatistiche()->rowCount(); ++r) shown << debug->MSFLStatistiche()->text(r, 1);
    shown.removeAll("");
    EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();
    debug->MSFlPicchetto()->setFocus();
    QTest::keyClicks(debug->MSFlPicchetto(), "111111111");
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Formula Uscita"), "9-0-0");
    EXPECT_EQ(Value(*debug->MSFLStatistiche(), "Somma105 Segno 1"), "45");
}

}  // namespace
