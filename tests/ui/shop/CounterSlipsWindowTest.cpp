// "Generazione Schedine e Sistemi da Banco:" on the offscreen platform: the bars and their
// corrections, the filter and presence grids, the forecast from the picchetto, the runs with their
// files, numbering and messages, the settings kept from one opening to the next, and the print
// hand-over of generated systems, from this window and from the split systems.
#include <fstream>
#include <map>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/check/MergeRows.h"
#include "core/printing/SlipPrint.h"
#include "core/shop/CounterSlips.h"
#include "core/shop/SplitExpansion.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/common/Grid.h"
#include "ui/shop/SlipHandOver.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/StampaSingola.h"

namespace {
namespace fs = std::filesystem;
using Rows = std::vector<core::PerTutti::StoreRow>;

class CounterWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        program.system.MatchCount = 13;
        program.settings.ColumnsPerSlip = 4;
        program.picchetto.PicchettoContestNumber = "45";
        fs::create_directory_symlink(fs::path(VREL_DATA) / "Ridotti", program.ProgramFolder / "Ridotti");
        core::text::FileWriter f;
        for (int m = 0; m < 13; ++m) f.Line(core::text::LineWriter().Num(45).Num(30).Num(25));
        const auto folder = program.ProgramFolder / core::paths::DataFolderName(13);
        fs::create_directories(folder);
        EXPECT_TRUE(core::files::WriteAtomic(folder / "picchetto.qmg", f.Bytes()));
    }
    std::unique_ptr<ui::StampaSingola> Open() {
        auto w = std::make_unique<ui::StampaSingola>(program);
        w->Random = core::SpemiRid2::UniformSource(99);
        w->show();
        return w;
    }
    // What the slip printing holds while its dialog is open: the rows it prints and its slips.
    struct Printed {
        Rows rows;
        int64_t slips = 0;
        int shown = 0;
    };
    std::function<void(QDialog&)> Capture(Printed& printed) {
        return [this, &printed](QDialog& d) {
            auto* slips = qobject_cast<ui::ImpostaStampa*>(&d);
            ASSERT_NE(slips, nullptr);
            ++printed.shown;
            const auto& s = program.system;
            printed.rows = core::PerTutti::LoadSystemColumns(core::PerTutti::StoreFile(program.ProgramFolder, s.SystemName), s.MergedRowCount, true)
                               .value_or(Rows{});
            EXPECT_EQ(slips->RowsToPrint, static_cast<int64_t>(printed.rows.size()));
            printed.slips = slips->SlipCount;
        };
    }
    std::string Generated() const {
        return core::files::ReadText(program.ProgramFolder / "giocate/cprova.txt", core::files::ReadBounds::PlayedRegister).value_or("");
    }
    int Records() {
        const auto text = core::files::ReadText(program.ProgramFolder / "giocate/cprova.txt", core::files::ReadBounds::PlayedRegister).value_or("");
        int n = 0;
        for (const auto& line : core::text::SplitLines(text)) n += line == "***";
        return n;
    }
};

TEST_F(CounterWindow, SlipColumnsKeepTheirSumsAndShowTheirCosts) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Generazione Schedine e Sistemi da Banco:");
    EXPECT_EQ(w->Opt1312[0]->text(), "12");
    EXPECT_EQ(w->Opt1312[1]->text(), "11");
    EXPECT_TRUE(w->FrameS[4]->isVisibleTo(w.get()));
    EXPECT_FALSE(w->FrameS[5]->isVisibleTo(w.get())) << "only the slip columns of a slip";
    EXPECT_EQ(w->FrameS[1]->title(), "N°  1:");
    EXPECT_EQ(w->FrameS[0]->title(), "Schedine da Generare:") << "the caption the window opens with";

    w->HScrDoppia[1]->setValue(7);
    w->HScrTripla[1]->setValue(2);
    w->HScrTripla[1]->setValue(3);
    EXPECT_EQ(w->HScrDoppia[1]->value(), 6);
    EXPECT_EQ(w->TexDoppia[1]->text(), "6");
    // A jump of two doubles makes the triples give way by one step only.
    w->HScrDoppia[1]->setValue(8);
    EXPECT_EQ(w->HScrTripla[1]->value(), 2);
    EXPECT_EQ(w->TexTripla[1]->text(), "2");
    w->HScrTripla[1]->setValue(1);

    for (int k = 2; k <= 4; ++k) w->CheckSchedineSiNo[k]->setChecked(false);
    EXPECT_EQ(w->TextCosto[3]->text(), "|--------------|");
    EXPECT_EQ(w->SlipColumnTotal, 768) << "slip column 1 alone: 2^8 x 3";
    EXPECT_EQ(w->TextCosto[0]->text(), "384,00");
    w->CheckSchedineSiNo[2]->setChecked(true);
    EXPECT_EQ(w->SlipColumnTotal, 769);
    // The captions of a column not played are drawn grey, those of a played one in button text.
    const QColor grey(0x80, 0x80, 0x80), text = w->palette().color(QPalette::ButtonText);
    ASSERT_NE(grey, text);
    for (int k : {2, 3})
        for (QLabel* caption : {w->CaptionDoppia[k], w->CaptionTripla[k]})
            EXPECT_EQ(caption->palette().color(QPalette::WindowText), k == 2 ? text : grey) << k << caption->text().toStdString();

    // Reduced box: raising the minimum triples lowers the minimum doubles, and the minimum doubles
    // then follows a lower maximum; leaving a minimum raises its maximum.
    w->TabStrip1->setCurrentIndex(1);
    w->HScrDoppiaR[1]->setValue(4);
    w->HScrDoppiaR[0]->setValue(6);
    w->HScrTriplaR[0]->setValue(4);
    EXPECT_EQ(w->HScrDoppiaR[0]->value(), 6) << "nothing is ordered before the bar is left";
    w->HScrTriplaR[0]->setValue(5);
    EXPECT_EQ(w->HScrDoppiaR[0]->value(), 4);
    EXPECT_EQ(w->TexDoppiaR[0]->text(), "4");
    w->HScrTriplaR[1]->setValue(2);
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(w->HScrTriplaR[0], &leave);
    EXPECT_EQ(w->HScrTriplaR[1]->value(), 5) << "leaving the minimum raised the maximum";
    // A jump of several steps is corrected by one step: the maximum doubles give way once.
    w->HScrDoppiaR[1]->setValue(5);
    w->HScrTriplaR[1]->setValue(8);
    EXPECT_EQ(w->HScrDoppiaR[1]->value(), 4);
    EXPECT_EQ(w->TexDoppiaR[1]->text(), "4");
    EXPECT_EQ(w->HScrTriplaR[1]->value(), 8) << "the moved bar keeps its value";
    // A bar set on leaving another runs its own correction: the raised maximum doubles make the
    // maximum triples give way.
    w->HScrDoppiaR[0]->setValue(6);
    EXPECT_EQ(w->HScrTriplaR[0]->value(), 4);
    QApplication::sendEvent(w->HScrDoppiaR[0], &leave);
    EXPECT_EQ(w->HScrDoppiaR[1]->value(), 6);
    EXPECT_EQ(w->HScrTriplaR[1]->value(), 7);
    EXPECT_EQ(w->TexTriplaR[1]->text(), "7");

    w->TabStrip1->setCurrentIndex(2);
    EXPECT_TRUE(w->Frame2[2]->isVisibleTo(w.get()));
    EXPECT_EQ(w->FrameS[0]->title(), "Sistemi da Generare");
    w->HScrDoppiaI[1]->setValue(2);
    w->HScrTriplaI[1]->setValue(1);
    EXPECT_EQ(w->TextCostoI[1]->text(), "6,00");
}

// A click beside a slider is one step, as an arrow is, on every bar of the window: a pair's
// correction works one step at a time.
TEST_F(CounterWindow, EveryBarMovesOneStepOnAPageClick) {
    auto w = Open();
    int bars = 0;
    for (QScrollBar* bar : w->findChildren<QScrollBar*>()) {
        if (bar->objectName().isEmpty()) continue;  // the grids' own
        ++bars;
        bar->setValue(bar->minimum());
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(bar->value(), bar->minimum() + 1) << bar->objectName().toStdString();
    }
    EXPECT_EQ(bars, 1 + 2 * 12 + 8 + 1);
}

TEST_F(CounterWindow, TwelveSlipColumnsAndTheResultsFitTheScreen) {
    program.settings.ColumnsPerSlip = 12;
    auto w = Open();
    QApplication::processEvents();
    // Inside a 1280 x 800 screen with room for the title bar, on every tab.
    for (int tab : {0, 2}) {
        w->TabStrip1->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_LE(w->width(), 1280) << "tab " << tab;
        EXPECT_LE(w->height(), 770) << "tab " << tab;
    }
    // Every match in sight, each team level with its filter and presence rows.
    auto top = [&](ui::Grid* g, int row) { return g->viewport()->mapTo(w.get(), QPoint(0, g->rowViewportPosition(row))).y(); };
    const int n = program.system.MatchCount;
    EXPECT_EQ(top(w->MSFlSquadrea, 0), top(w->MSFlPicchetto, 1));
    EXPECT_EQ(top(w->MSFlSquadrea, n - 1), top(w->MSFlPicchPunti, n));
    for (ui::Grid* g : {w->MSFlSquadrea, w->MSFlPicchetto, w->MSFlPicchPunti})
        EXPECT_LE(g->rowViewportPosition(g->rowCount() - 1) + g->rowHeight(g->rowCount() - 1), g->viewport()->height()) << g->objectName().toStdString();
    // After a run the way back stands inside the window.
    w->TabStrip1->setCurrentIndex(0);
    w->StampaGenera->click();
    QApplication::processEvents();
    ASSERT_TRUE(w->Frame5->isVisibleTo(w.get()));
    const QRect back(w->PulsanteChiudiStampa->mapTo(w.get(), QPoint(0, 0)), w->PulsanteChiudiStampa->size());
    EXPECT_TRUE(w->rect().contains(back));
    EXPECT_LE(w->width(), 1280);
}

// The teams, filter and presence grids stand row for row at every count; with 3 matches the
// presence counts 0 to 3 are rows of one height, as the matches beside them.
TEST_F(CounterWindow, ForecastGridsStandRowForRow) {
    for (int n : {3, 13, 14}) {
        SCOPED_TRACE(std::to_string(n) + " matches");
        program.system.MatchCount = n;
        auto w = Open();
        QApplication::processEvents();
        auto top = [&](ui::Grid* g, int row) { return g->viewport()->mapTo(w.get(), QPoint(0, g->rowViewportPosition(row))).y(); };
        for (int m = 1; m <= n; ++m) {
            EXPECT_EQ(top(w->MSFlSquadrea, m - 1), top(w->MSFlPicchetto, m)) << "match " << m;
            EXPECT_EQ(top(w->MSFlPicchPunti, m), top(w->MSFlPicchetto, m)) << "match " << m;
            EXPECT_EQ(w->MSFlSquadrea->rowHeight(m - 1), w->MSFlPicchPunti->rowHeight(m)) << "match " << m;
        }
        ASSERT_EQ(w->MSFlPicchPunti->rowCount(), n + 2);
        if (n == 3) {
            for (int r = 1; r <= n + 1; ++r) EXPECT_EQ(w->MSFlPicchPunti->rowHeight(r), w->MSFlPicchPunti->rowHeight(n + 1)) << "count " << r - 1;
        }
        // Every grid shows its last row whole.
        for (ui::Grid* g : {w->MSFlSquadrea, w->MSFlPicchetto, w->MSFlPicchPunti})
            EXPECT_LE(g->rowViewportPosition(g->rowCount() - 1) + g->rowHeight(g->rowCount() - 1), g->viewport()->height())
                << g->objectName().toStdString();
    }
}

// Switching tabs changes the frames of the tab only: the window keeps its size, inside the screen,
// and every button its place, with one slip column or all twelve.
TEST_F(CounterWindow, SwitchingTabsKeepsTheWindowAndItsButtonsInPlace) {
    for (int perSlip : {program.settings.ColumnsPerSlip, 12}) {
        SCOPED_TRACE(std::to_string(perSlip) + " slip columns");
        program.settings.ColumnsPerSlip = perSlip;
        auto w = Open();
        QApplication::processEvents();
        const QSize size = w->size();
        std::map<QPushButton*, QPoint> places;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible()) places[b] = b->mapTo(w.get(), QPoint(0, 0));
        ASSERT_FALSE(places.empty());
        for (int tab : {1, 2, 0, 2, 1, 0}) {
            w->TabStrip1->setCurrentIndex(tab);
            QApplication::processEvents();
            EXPECT_EQ(w->size(), size) << "tab " << tab;
            EXPECT_LE(w->height(), 770) << "tab " << tab;
            for (const auto& [b, at] : places) EXPECT_EQ(b->mapTo(w.get(), QPoint(0, 0)), at) << b->objectName().toStdString() << ", tab " << tab;
            EXPECT_EQ(w->Frame2[0]->isVisibleTo(w.get()), tab == 1);
            EXPECT_EQ(w->Frame2[2]->isVisibleTo(w.get()), tab == 2);
            EXPECT_EQ(w->FrameS[13]->isVisibleTo(w.get()), tab == 0);
            EXPECT_EQ(w->FrameS[1]->isVisibleTo(w.get()), tab == 0);
        }
        // The results of a run stand in the room of the settings, and the way back too.
        w->StampaGenera->click();
        QApplication::processEvents();
        ASSERT_TRUE(w->Frame5->isVisibleTo(w.get()));
        EXPECT_EQ(w->size(), size);
        w->PulsanteChiudiStampa->click();
        QApplication::processEvents();
        EXPECT_EQ(w->size(), size);
    }
}

TEST_F(CounterWindow, FilterCellsPresencesAndTheForecastFromThePicchetto) {
    auto w = Open();
    ui::Grid& filter = *w->MSFlPicchetto;
    ASSERT_EQ(filter.rowCount(), 14);
    EXPECT_EQ(filter.text(0, 1), "B 2");
    filter.setCurrent(5, 1);
    QTest::keyClick(&filter, Qt::Key_3);
    EXPECT_EQ(filter.text(5, 1), "1x");
    EXPECT_EQ(w->Plan.Filter[1][4], 3);
    QTest::keyClicks(&filter, "X");
    EXPECT_EQ(filter.text(5, 1), "1x") << "X is not a key of the grid";
    for (int i = 0; i < 8; ++i) QTest::mouseClick(filter.viewport(), Qt::LeftButton, {}, filter.visualRect(filter.model()->index(5, 1)).center());
    EXPECT_EQ(filter.text(5, 1), "1x") << "eight clicks go round the cycle";
    QTest::keyClick(&filter, Qt::Key_Backspace);
    EXPECT_EQ(filter.text(5, 1), "-");

    ui::Grid& presences = *w->MSFlPicchPunti;
    ASSERT_EQ(presences.rowCount(), 15);
    QTest::mouseClick(presences.viewport(), Qt::LeftButton, {}, presences.visualRect(presences.model()->index(3, 0)).center());
    EXPECT_EQ(w->Plan.Accepted[2][0], 1);
    EXPECT_EQ(presences.backColour(3, 0), 0xFFFF00);
    QTest::keyClick(&presences, Qt::Key_Space);
    EXPECT_EQ(w->Plan.Accepted[2][0], 1) << "Space marks";

    for (int m = 0; m < 13; ++m) program.picchetto.PicchettoValues[m] = {60, 25, 15};
    w->CommPicchetto->click();
    EXPECT_EQ(filter.text(1, 1), "1");
    EXPECT_EQ(filter.text(1, 3), "x");
    EXPECT_EQ(filter.text(1, 4), "2");
    EXPECT_EQ(filter.text(13, 2), "-");
    EXPECT_EQ(w->Plan.Filter[3][0], 2);
    // B sums 780: counts 5 to 9; D sums 325 over 13 matches: 2 to 4.
    EXPECT_EQ(w->Plan.Accepted[5][1], 1);
    EXPECT_EQ(w->Plan.Accepted[9][1], 1);
    EXPECT_EQ(w->Plan.Accepted[10][1], 0);
    EXPECT_EQ(presences.backColour(3, 3), 0xFFFF00);
}

TEST_F(CounterWindow, RunsWriteTheirFilesNumberOnAndReportWhatFails) {
    auto w = Open();
    w->HScrNumSched->setValue(3);
    w->HScrDoppia[1]->setValue(2);
    EXPECT_FALSE(w->CheckSchedineSiNo[2]->isChecked()) << "without a settings file no further column is played";
    w->CheckSchedineSiNo[2]->setChecked(true);
    w->StampaGenera->click();
    EXPECT_TRUE(w->Frame5->isVisibleTo(w.get()));
    EXPECT_EQ(Records(), 3);
    ASSERT_EQ(w->MSFGestioneS->rowCount(), 4);
    // A contest without a counter file counts from 1: its first system is C2.
    EXPECT_EQ(w->MSFGestioneS->text(1, 0), "C2");
    EXPECT_EQ(w->MSFGestioneS->text(3, 0), "C4");
    EXPECT_EQ(w->MSFGestioneS->text(1, 4), "2,50") << "a slip of 4 + 1 columns";
    EXPECT_EQ(w->MsCasualeDue->text(0, 0).isEmpty(), false);
    // Moving through the chooser: the cell left turns black, the new one light cyan; a key shows the
    // chosen entry as a click does.
    w->MSFGestioneS->setCurrent(1, 0);
    QTest::keyClick(w->MSFGestioneS, Qt::Key_Down);
    ASSERT_EQ(w->MSFGestioneS->row(), 2);
    EXPECT_EQ(w->MSFGestioneS->backColour(1, 0), ui::Grid::kBlack);
    EXPECT_EQ(w->MSFGestioneS->backColour(2, 0), 0xFFFF00);
    const QString shown = w->MsCasualeDue->text(0, 0);
    w->MsCasualeDue->setText(0, 0, "");
    QTest::keyClick(w->MSFGestioneS, Qt::Key_A);
    EXPECT_EQ(w->MsCasualeDue->text(0, 0), shown);
    const auto prono = core::text::SplitLines(core::files::ReadText(program.ProgramFolder / "giocate/prono.txt", core::files::ReadBounds::PlayedRegister).value_or(""));
    EXPECT_EQ(prono.size(), 12u) << "one line per slip column of every slip";

    // The next run goes on with the numbers: nothing is given twice.
    w->PulsanteChiudiStampa->click();
    w->TabStrip1->setCurrentIndex(1);
    w->HScrDoppiaR[1]->setValue(3);
    w->HScrTriplaR[1]->setValue(0);
    w->HScrDoppiaR[0]->setValue(3);
    w->HScrNumSched->setValue(2);
    w->StampaGenera->click();
    EXPECT_EQ(Records(), 2);
    EXPECT_EQ(w->MSFGestioneS->text(1, 0), "N5");
    EXPECT_EQ(w->FrameS[18]->title(), "Ridotto Garanzia12");
    const auto text = core::files::ReadText(program.ProgramFolder / "giocate/cprova.txt", core::files::ReadBounds::PlayedRegister).value_or("");
    const auto record = core::SpemiRid2::ReadGeneratedRecord(text, 1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->numbers[0], 3);
    EXPECT_EQ(static_cast<long long>(record->rows.size()), record->numbers[2]);

    // A reduced system is listed as it stands, under its own name; the user's name comes back, and a
    // saved system that bears the listed name keeps its rows.
    ASSERT_TRUE(w->ComTabulato->isEnabled());
    program.system.SystemName = "mio";
    const auto savedRows = program.PathOf("qmr/N5.ss2");
    ASSERT_TRUE(core::files::WriteAtomic(savedRows, "111111111111111\r\n"));
    int listed = 0;
    w->OpenListing = [&] {
        ++listed;
        EXPECT_EQ(program.system.SystemName, "N5");
        EXPECT_EQ(program.system.MergedRowCount, static_cast<int32_t>(record->rows.size()));
        EXPECT_EQ(program.system.SystemColumns.at(1, 1), record->rows[0][0] - '0');
    };
    w->MSFGestioneS->setCurrent(1, 0);
    w->ComTabulato->click();
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(program.system.SystemName, "mio");
    EXPECT_EQ(core::files::ReadBytes(savedRows, core::files::ReadBounds::SmallState).value_or(""), "111111111111111\r\n");

    // A box without a usable combination is refused before the run.
    w->PulsanteChiudiStampa->click();
    w->HScrDoppiaR[1]->setValue(1);
    w->HScrDoppiaR[0]->setValue(0);
    const auto before = boxes.size();
    w->StampaGenera->click();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().title, "Doppie e Triple:");
    EXPECT_FALSE(w->Frame5->isVisibleTo(w.get()));

    // A filter nothing passes: the integral run says how many it made.
    w->TabStrip1->setCurrentIndex(2);
    w->HScrDoppiaI[1]->setValue(1);
    for (int m = 1; m <= 13; ++m) w->SetFilterCell(m, 0, 7);
    w->StampaGenera->click();
    EXPECT_EQ(boxes.back().title, "Presenze non Sufficienti:");
    EXPECT_EQ(boxes.back().lines[0], "Presenze non Sufficienti sistemi generati 0 Su 2");
    EXPECT_EQ(boxes.back().lines[1], "Per poter stampare tutti i sistemi");
}

TEST_F(CounterWindow, GeneratedSystemsAreHandedToSlipPrintingAndTheCounterReset) {
    auto w = Open();
    program.system.SystemName = "mio";
    program.settings.ColumnsPerSlip = 4;
    w->HScrNumSched->setValue(2);
    w->CheckSchedineSiNo[3]->setChecked(true);
    w->StampaGenera->click();
    ASSERT_EQ(w->MSFGestioneS->rowCount(), 3);
    int shown = 0;
    w->RunDialog = [&](QDialog& d) {
        ++shown;
        auto* slips = qobject_cast<ui::ImpostaStampa*>(&d);
        ASSERT_NE(slips, nullptr);
        EXPECT_TRUE(slips->PulsanteGiu[4]->isEnabled()) << "\"Taratura Stampante\" opens the calibration";
        EXPECT_EQ(program.system.SystemName, "N3") << "named after the last slip";
        EXPECT_EQ(program.settings.ColumnsPerSlip, 2) << "each printed slip holds the played columns";
        EXPECT_EQ(program.system.MergedRowCount, 4);
    };
    w->StampaSistemi->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(program.system.SystemName, "mio");
    EXPECT_EQ(program.settings.ColumnsPerSlip, 4);

    // An integral system is one multi-sign row standing for all its columns.
    w->PulsanteChiudiStampa->click();
    w->TabStrip1->setCurrentIndex(2);
    w->HScrDoppiaI[1]->setValue(2);
    w->HScrDoppiaI[0]->setValue(2);
    w->HScrTriplaI[1]->setValue(1);
    w->HScrTriplaI[0]->setValue(1);
    w->StampaGenera->click();
    w->MSFGestioneS->setCurrent(2, 0);
    w->RunDialog = [&](QDialog&) {
        EXPECT_EQ(program.system.SystemName, "N5");
        EXPECT_EQ(program.system.SystemColumnCount, 12);
        EXPECT_EQ(program.system.MergedRowCount, 1);
    };
    w->StampaSistemi->click();

    answers = {1};
    w->CommAzzeraNomi->click();
    EXPECT_EQ(boxes.back().title, "Azzera Nomi Sistemi..?:");
    w->PulsanteChiudiStampa->click();
    w->StampaGenera->click();
    EXPECT_EQ(w->MSFGestioneS->text(1, 0), "C1") << "numbering starts again after the reset";
}

TEST_F(CounterWindow, UnsavedColumnsAreGivenUpOnlyWhenTheUserAgrees) {
    auto w = Open();
    w->TabStrip1->setCurrentIndex(1);
    w->HScrDoppiaR[1]->setValue(3);
    w->HScrDoppiaR[0]->setValue(3);
    w->HScrNumSched->setValue(1);
    w->StampaGenera->click();
    ASSERT_TRUE(w->ComTabulato->isEnabled());
    w->MSFGestioneS->setCurrent(1, 0);
    program.system.SystemColumnCount = 40;
    program.system.ColumnsUnsaved = true;
    QStringList asked;
    int answer = 7;
    test::AnswerStandardBoxes([&](const QString& title, const QString&) {
        asked << title;
        return answer;
    });
    int handedOver = 0;
    w->OpenListing = [&] { ++handedOver; };
    w->RunDialog = [&](QDialog&) { ++handedOver; };
    w->ComTabulato->click();
    w->StampaSistemi->click();
    EXPECT_EQ(asked, QStringList({w->windowTitle(), w->windowTitle()}));
    EXPECT_EQ(handedOver, 0) << "\"No\" hands nothing over";
    EXPECT_EQ(program.system.SystemColumnCount, 40);
    EXPECT_TRUE(program.system.ColumnsUnsaved);
    answer = 6;
    w->ComTabulato->click();
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    w->StampaSistemi->click();  // nothing unsaved is left: no question
    EXPECT_EQ(handedOver, 2);
    EXPECT_EQ(asked.size(), 3);
    test::AnswerStandardBoxes({});
}

TEST_F(CounterWindow, EscapeStepsBackFromTheResultsThenLeaves) {
    auto w = Open();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << "the window opens on its settings, where Escape leaves";
    w = Open();
    w->HScrNumSched->setValue(2);
    w->StampaGenera->click();
    ASSERT_TRUE(w->Frame5->isVisible());
    program.tables.SystemNameCounter = 99;
    QTest::keyClick(w->MSFGestioneS, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Frame3->isVisible());
    EXPECT_FALSE(w->Frame5->isVisible());
    w->ComRitorna->click();
    EXPECT_TRUE(w->Frame5->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->Frame3->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << "on the settings face Escape presses the exit button";
    EXPECT_EQ(program.tables.SystemNameCounter, 3) << "the counter is read back as the runs stored it";

    // A run that lists nothing is back on the settings; its first Escape still steps back.
    w = Open();
    w->TabStrip1->setCurrentIndex(2);
    w->HScrDoppiaI[1]->setValue(1);
    for (int m = 1; m <= 13; ++m) w->SetFilterCell(m, 0, 7);
    w->StampaGenera->click();
    ASSERT_TRUE(w->Frame3->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CounterWindow, AReadyMadeFileLargerThanItsNameIsListedAsWritten) {
    // The window offers at most ten doubles and triples, and every such shipped file is at its name:
    // the shipped 8-triple, 2-double file with 63 further distinct columns stands for a larger one.
    const fs::path ridotti = program.ProgramFolder / "Ridotti";
    fs::remove(ridotti);
    fs::create_directory(ridotti);
    for (const auto& e : fs::directory_iterator(fs::path(VREL_DATA) / "Ridotti"))
        if (e.path().filename() != "AT08D02E00N1728.cna") fs::create_symlink(e.path(), ridotti / e.path().filename());
    auto lines = core::text::SplitLines(core::files::ReadText(fs::path(VREL_DATA) / "Ridotti" / "AT08D02E00N1728.cna", core::files::ReadBounds::PlayedRegister).value_or(""));
    ASSERT_EQ(lines.size(), 10u);
    std::set<std::string> columns;
    for (size_t c = 0; c < lines[0].size(); ++c) {
        std::string col;
        for (const auto& l : lines) col += l[c];
        columns.insert(col);
    }
    for (int code = 0, added = 0; added < 63; ++code) {
        std::string col;
        for (int p = 0, v = code; p < 10; ++p) {
            const int signs = p < 8 ? 3 : 2;
            col += "1x2"[v % signs];
            v /= signs;
        }
        if (!columns.insert(col).second) continue;
        for (int p = 0; p < 10; ++p) lines[static_cast<size_t>(p)] += col[static_cast<size_t>(p)];
        ++added;
    }
    core::text::FileWriter f;
    for (const auto& l : lines) f.Line(l);
    ASSERT_TRUE(core::files::WriteAtomic(ridotti / "AT08D02E00N1728.cna", f.Bytes()));

    auto w = Open();
    w->TabStrip1->setCurrentIndex(1);
    w->HScrTriplaR[1]->setValue(8);
    w->HScrTriplaR[0]->setValue(8);
    w->HScrDoppiaR[1]->setValue(2);
    w->HScrDoppiaR[0]->setValue(2);
    w->HScrNumSched->setValue(1);
    w->StampaGenera->click();
    ASSERT_EQ(w->MSFGestioneS->rowCount(), 2);
    EXPECT_EQ(w->MSFGestioneS->text(1, 3), "1791");
    EXPECT_EQ(w->MSFGestioneS->text(1, 4), "895,50");
    int rows = 0;
    program.settings.CouplingMode = 1;  // printed unmerged: every row handed over is a row printed
    w->RunDialog = [&](QDialog&) {
        rows = program.system.MergedRowCount;
        EXPECT_EQ(program.system.SystemColumnCount, 1791) << "the count handed over is the rows printed";
    };
    w->StampaSistemi->click();
    EXPECT_EQ(rows, 1791);
}

TEST_F(CounterWindow, SettingsComeBackAtTheNextOpening) {
    {
        auto w = Open();
        w->HScrDoppia[2]->setValue(9);
        w->CheckSchedineSiNo[3]->setChecked(false);
        w->HScrNumSched->setValue(17);
        w->SetFilterCell(2, 4, 6);
        w->MSFlPicchPunti->setCurrent(4, 2);
        w->TogglePresenceCell(1);
        w->close();
    }
    auto w = Open();
    EXPECT_EQ(w->HScrDoppia[2]->value(), 9);
    EXPECT_FALSE(w->CheckSchedineSiNo[3]->isChecked());
    EXPECT_EQ(w->TextCosto[3]->text(), "|--------------|");
    EXPECT_EQ(w->HScrNumSched->value(), 17);
    EXPECT_EQ(w->MSFlPicchetto->text(2, 4), "x2");
    EXPECT_EQ(w->Plan.Filter[4][1], 6);
    EXPECT_EQ(w->Plan.Accepted[3][2], 1);
    EXPECT_EQ(w->MSFlPicchPunti->backColour(4, 2), 0xFFFF00);
}

}  // namespace

namespace {
TEST_F(CounterWindow, TheViewShowsTheChosenSlipColumnByColumn) {
    auto w = Open();
    w->HScrNumSched->setValue(2);
    w->CheckSchedineSiNo[3]->setChecked(true);
    w->StampaGenera->click();
    ASSERT_EQ(w->PronoLines.size(), 8u);
    ui::Grid& list = *w->MSFGestioneS;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(2, 1)).center());
    ui::Grid& view = *w->MsCasualeDue;
    ASSERT_EQ(view.columnCount(), 4);
    ASSERT_EQ(view.rowCount(), 13);
    const QString line = QString::fromStdString(w->PronoLines[4]);
    const char* texts[8] = {"", "1  ", "x  ", "1x ", "2 ", "12 ", "x2 ", "1x2"};
    for (int m = 0; m < 13; ++m) EXPECT_EQ(view.text(m, 0), texts[line[m].digitValue()]) << m;
    EXPECT_EQ(view.text(0, 1), "") << "slip column 2 is not played";
    EXPECT_FALSE(view.text(0, 2).isEmpty());
    EXPECT_EQ(view.backColour(3, 0), 0xC0C0FF);
    EXPECT_EQ(view.backColour(6, 0), 0xC0E0FF);
}
}  // namespace

namespace {
// The view reads giocate\prono.txt at every move: a file short of the row's lines or missing hides
// it; one the run did not write is never stood in for by what the run kept; one that is there but
// refused is reported once and hides the view too.
TEST_F(CounterWindow, TheViewShowsWhatTheForecastFileHolds) {
    auto w = Open();
    w->HScrNumSched->setValue(3);
    w->CheckSchedineSiNo[3]->setChecked(true);
    w->StampaGenera->click();
    ASSERT_EQ(w->MSFGestioneS->rowCount(), 4);
    ui::Grid& view = *w->MsCasualeDue;
    const fs::path prono = program.ProgramFolder / "giocate/prono.txt";
    const auto lines = core::text::SplitLines(core::files::ReadText(prono, core::files::ReadBounds::GeneratedPlay).value_or(""));
    ASSERT_EQ(lines.size(), 12u);
    ui::Grid& list = *w->MSFGestioneS;
    const auto choose = [&](int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row, 1)).center());
    };
    choose(3);
    EXPECT_TRUE(view.isVisibleTo(w.get()));

    // The file changed behind the window: the view follows the file, not the run.
    core::text::FileWriter other;
    for (int i = 0; i < 12; ++i) other.Line(i < 8 ? lines[static_cast<std::size_t>(i)] : std::string("7777777777777"));
    ASSERT_TRUE(core::files::WriteAtomic(prono, other.Bytes()));
    choose(3);
    ASSERT_TRUE(view.isVisibleTo(w.get()));
    EXPECT_EQ(view.text(0, 0), "1x2");

    // Eleven lines: the third slip lacks its last line, the first two are whole.
    core::text::FileWriter shorter;
    for (int i = 0; i < 11; ++i) shorter.Line(lines[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(core::files::WriteAtomic(prono, shorter.Bytes()));
    choose(3);
    EXPECT_FALSE(view.isVisibleTo(w.get()));
    choose(2);
    EXPECT_TRUE(view.isVisibleTo(w.get()));

    boxes.clear();
    fs::remove(prono);
    choose(1);
    EXPECT_FALSE(view.isVisibleTo(w.get()));
    EXPECT_TRUE(boxes.empty()) << "a missing file hides the view and says nothing";

    // Larger than a forecast file may be: said once, however often the list is moved through.
    { std::ofstream(prono).put('1'); }
    fs::resize_file(prono, (128ull << 20) + 1);
    choose(2);
    choose(3);
    EXPECT_FALSE(view.isVisibleTo(w.get()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
    EXPECT_TRUE(boxes[0].lines[2].endsWith("prono.txt"));
    fs::remove(prono);
}

// The hand-overs read giocate\cprova.txt: a file that is there but refused is said, not taken as
// missing; a missing one opens nothing and says nothing.
TEST_F(CounterWindow, ARefusedGeneratedFileIsReportedByTheHandOvers) {
    auto w = Open();
    w->HScrNumSched->setValue(2);
    w->StampaGenera->click();
    ASSERT_EQ(w->MSFGestioneS->rowCount(), 3);
    int shown = 0;
    w->RunDialog = [&](QDialog&) { ++shown; };
    const fs::path cprova = program.ProgramFolder / "giocate/cprova.txt";
    fs::remove(cprova);
    boxes.clear();
    w->StampaSistemi->click();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(boxes.empty());
    { std::ofstream(cprova).put('*'); }
    fs::resize_file(cprova, (128ull << 20) + 1);
    w->StampaSistemi->click();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
    EXPECT_TRUE(boxes[0].lines[2].endsWith("cprova.txt"));
    fs::remove(cprova);

    // A record with a row no run writes is refused with its reason, by the slips and the listing.
    w->PulsanteChiudiStampa->click();
    w->StampaGenera->click();
    const auto kept = core::files::ReadBytes(cprova, core::files::ReadBounds::GeneratedPlay);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(core::files::WriteAtomic(cprova, *kept + "1111111111111111\r\n"));
    int listed = 0;
    w->OpenListing = [&] { ++listed; };
    w->MSFGestioneS->setCurrent(2, 0);
    for (const auto& handOver : {std::function<void()>([&] { w->StampaSistemi->click(); }), std::function<void()>([&] { w->ComTabulato_Click(); })}) {
        boxes.clear();
        handOver();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
        EXPECT_EQ(boxes[0].lines[2].toStdString(), "cprova.txt, sistema 2, riga 2: 16 caratteri invece di 15");
    }
    EXPECT_EQ(shown + listed, 0);
}
Rows RowsOfLines(const core::SpemiRid2::PackedRows& lines) {
    Rows rows;
    lines.ForEachRow([&](std::string_view line) {
        core::PerTutti::StoreRow row{};
        for (std::size_t p = 0; p < 15 && p < line.size(); ++p) row[p] = line[p] >= '0' && line[p] <= '7' ? static_cast<uint8_t>(line[p] - '0') : 0;
        rows.push_back(row);
        return true;
    });
    return rows;
}

// The columns of a reduced system merged as the slip printing merges any system's columns.
Rows FreshMerge(Rows rows, int coupling, int matchCount) {
    if (coupling == 1) return rows;
    const auto rule = coupling == 2 ? core::merge::JoinRule::SinglesOnly : core::merge::JoinRule::DoublesAndTriples;
    (void)core::merge::MergeRows(rows, matchCount, rule);
    return rows;
}

// Every generated system of both windows, printed under each coupling: a reduced system prints what
// a fresh merge of its columns gives; an integral system's one row and single slips (one printed
// slip each) print as they were generated.
TEST_F(CounterWindow, ReducedSystemsOfBothShopWindowsAreMergedAfreshAndTheOthersPrintAsGenerated) {
    int merged = 0;  // reduced systems that a merge prints on fewer rows
    // "Stampa Schedine" of one system, under each coupling.
    const auto check = [&](const std::string& what, std::function<void(QDialog&)>& run, const std::function<void()>& print, const Rows& handed,
                           bool reduced, int64_t slipsAsGenerated) {
        for (int coupling : {0, 1, 2}) {
            SCOPED_TRACE(what + ", coupling " + std::to_string(coupling));
            program.settings.CouplingMode = static_cast<int16_t>(coupling);
            Printed printed;
            run = Capture(printed);
            print();
            ASSERT_EQ(printed.shown, 1);
            if (reduced) {
                const Rows want = FreshMerge(handed, coupling, 13);
                EXPECT_EQ(printed.rows, want);
                EXPECT_EQ(printed.slips, core::ImpostaStampa::SlipCount(static_cast<int64_t>(want.size()), 4));
                merged += coupling == 0 && want.size() < handed.size();
            } else {
                EXPECT_EQ(printed.rows, handed);
                EXPECT_EQ(printed.slips, slipsAsGenerated);
            }
        }
    };

    // The counter slips: two single slips of two played columns each, reduced systems of several
    // shapes, integral systems.
    auto counter = std::make_unique<ui::StampaSingola>(program);
    counter->Random = core::SpemiRid2::UniformSource(99);
    counter->show();
    auto& c = *counter;
    const auto printCurrent = [&c] { c.StampaSistemi->click(); };
    c.HScrNumSched->setValue(2);
    c.CheckSchedineSiNo[3]->setChecked(true);
    c.StampaGenera->click();
    ASSERT_EQ(c.MSFGestioneS->rowCount(), 3);
    check("single slips", c.RunDialog, printCurrent, RowsOfLines(core::StampaSingola::GatherListedSlips(Generated(), 2, 2, nullptr).rows), false, 2);

    const auto eachRecord = [&](std::string_view kind, bool reduced) {
        const std::string text = Generated();
        for (int k = 1; k < c.MSFGestioneS->rowCount(); ++k) {
            const auto record = core::SpemiRid2::ReadGeneratedRecord(text, k);
            ASSERT_TRUE(record) << kind << " " << k;
            ASSERT_EQ(record->kind.rfind(kind, 0), 0u) << record->kind;
            c.MSFGestioneS->setCurrent(k, 0);
            check(std::string(kind) + " " + std::to_string(k), c.RunDialog, printCurrent, RowsOfLines(record->rows), reduced, 1);
        }
    };
    // Systems of tab `tab` between `least` and `most` doubles and triples, `systems` of them.
    const auto generate = [&c](int tab, std::array<QScrollBar*, 2>& doubles, std::array<QScrollBar*, 2>& triples, std::pair<int, int> most,
                               std::pair<int, int> least, int systems) {
        c.PulsanteChiudiStampa->click();
        c.TabStrip1->setCurrentIndex(tab);
        doubles[1]->setValue(most.first);
        triples[1]->setValue(most.second);
        doubles[0]->setValue(least.first);
        triples[0]->setValue(least.second);
        c.HScrNumSched->setValue(systems);
        c.StampaGenera->click();
    };
    generate(1, c.HScrDoppiaR, c.HScrTriplaR, {6, 3}, {2, 1}, 8);
    ASSERT_GE(c.MSFGestioneS->rowCount(), 7);
    eachRecord(core::StampaSingola::kReducedKind, true);

    generate(2, c.HScrDoppiaI, c.HScrTriplaI, {2, 1}, {2, 1}, 2);
    ASSERT_GE(c.MSFGestioneS->rowCount(), 2);
    eachRecord(core::StampaSingola::kIntegralKind, false);

    // The split systems: an integral sistemino and one reduced to 11.
    auto split = std::make_unique<ui::SpemiRid2>(program);
    split->show();
    auto& s = *split;
    const char* forecast[13] = {"1x", "1", "x2", "1x2", "2", "12", "1", "x", "1x2", "1", "2", "1", "x"};
    const char* integral[13] = {"1x", "1", "x2", "1", "2", "12", "1", "x", "1", "1", "2", "1", "x"};
    const char* reduced[13] = {"1", "1", "x2", "1x2", "2", "1", "1", "x", "1x2", "1", "2", "1", "x"};
    for (int m = 1; m <= 13; ++m) s.MSFGestioneS->setText(m, 2, forecast[m - 1]);
    s.MSFGestioneS->setCurrent(1, 4);
    s.ComNormali[9]->click();
    s.ComNormali[9]->click();
    for (int m = 1; m <= 13; ++m) {
        s.MSFGestioneS->setText(m, 4, integral[m - 1]);
        s.MSFGestioneS->setText(m, 5, reduced[m - 1]);
    }
    s.MSFGestioneS->setText(15, 4, "13");
    s.MSFGestioneS->setText(15, 5, "11");
    s.StampaGenera->click();
    const std::string splitText = Generated();
    for (int k : {1, 2}) {
        const auto record = core::SpemiRid2::ReadGeneratedRecord(splitText, k);
        ASSERT_TRUE(record) << "sistemino " << k;
        check("sistemino " + std::to_string(k), s.RunDialog,
              [&s, k] {
                  s.MSFGestioneS->setCurrent(1, 3 + k);
                  s.StampaSistemi->click();
              },
              RowsOfLines(record->rows), k == 2, 1);
    }
    EXPECT_GE(merged, 3) << "some reduced systems merge into fewer rows";
}

}  // namespace

namespace {

// The print hand-over names the system "N" and the record's number for as long as the print lasts:
// a saved system of that name keeps its rows, whatever kind of record is printed, and the current
// system may be that very system.
TEST_F(CounterWindow, APrintLeavesASavedSystemOfTheBorrowedNameAsItWas) {
    const struct {
        const char* what;
        std::vector<const char*> rows;
        long long columns;
        int columnsPerSlip;
        bool rowsStored;  // the print reads the rows from the store; a reduced system's are merged afresh
    } records[] = {
        {"a reduced system", {"1111111111111", "2111111111111"}, 2, 0, false},
        {"an integral system", {"3111111111111"}, 2, 0, true},
        {"single slips", {"1111111111111", "2111111111111"}, 2, 2, true},
    };
    program.system.MatchCount = 13;
    const auto saved = program.ProgramFolder / "qmr" / "N5.ss2";
    const std::string rows = "7777777777777\r\n1111111111111\r\n";
    for (const char* current : {"mio", "N5"})
        for (const auto& r : records) {
            SCOPED_TRACE(std::string(r.what) + " with the current system " + current);
            program.system.SystemName = current;
            ASSERT_TRUE(core::files::WriteAtomic(saved, rows));
            ui::SlipHandOver handOver;
            for (const char* row : r.rows) handOver.RowLines.push_back(row);
            handOver.ColumnCount = r.columns;
            handOver.ColumnsPerSlip = r.columnsPerSlip;
            handOver.Number = 5;
            int shown = 0;
            std::size_t printedRows = 0;
            ui::HandOverToSlipPrinting(program, nullptr, handOver, [&](QDialog&) {
                ++shown;
                printedRows = core::text::CountLines(core::files::ReadBytes(saved, core::files::ReadBounds::Store).value_or(""));
            });
            EXPECT_EQ(shown, 1);
            if (r.rowsStored) {
                EXPECT_EQ(printedRows, r.rows.size()) << "the print reads the record's rows";
            }
            EXPECT_EQ(core::files::ReadBytes(saved, core::files::ReadBounds::Store).value_or(""), rows);
            EXPECT_EQ(program.system.SystemName, current);
        }
}

}  // namespace
