// The reduced-system windows driven as a user drives them: "Sviluppo" with a guarantee reduces and
// shows its counts and factor; "Ridotti immediati" lists the entries of the typed picks, prints and
// adopts a fitted system; "Ridotti personali" lists the .cnp files and hands one back.
#include <fstream>
#include <set>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "ReadyMadePicks.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/system/ForecastDisplay.h"
#include "ui/forecast/Pronostico.h"
#include "core/engine/RunEnd.h"
#include "core/printing/SlipOrder.h"
#include "core/shop/SwiluppoRid.h"
#include "ui/common/Grid.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/shop/GestRidottiP.h"
#include "ui/shop/SpemiRiduci.h"

using Menu = ui::QMRPelvano::Menu;

namespace {

class ReducedWindows : public test::ShellFixture {
protected:
    void StartMain(int matches) {
        window = std::make_unique<ui::QMRPelvano>(program);
        window->show();
        window->startUp();
        program.system.MatchCount = matches;
        WriteRankFiles(matches);
        ui::InstallReducedSystemsWindow(*window, program);
    }
    void CopyCatalogue() { readymade::CopyCatalogue(program.ProgramFolder); }
    static void TypePick(ui::SpemiRiduci& w, int m, const char* keys) { readymade::TypePick(w, m, keys); }
    std::unique_ptr<ui::QMRPelvano> window;
};

TEST_F(ReducedWindows, SviluppoWithAGuaranteeReducesAndShowsCountsAndFactor) {
    StartMain(6);
    auto& s = program.system;
    for (auto& code : s.Forecast) code = core::ForecastCode::Triple;  // 729 columns
    s.ExpansionMode = 2;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    const auto expected = core::SwiluppoRid::ReduceInBatches([] {
        std::vector<uint32_t> all;
        for (int i = 0; i < 729; ++i) {
            uint32_t v = 0;
            for (int m = 5, k = i; m >= 0; --m, k /= 3) v |= static_cast<uint32_t>(k % 3 + 1) << (2 * m);
            all.push_back(v);
        }
        return all;
    }(), {6, 2, 100, false});
    const auto reduced = static_cast<int32_t>(expected.Chosen.size());
    ASSERT_EQ(s.SystemColumnCount, reduced);
    EXPECT_EQ(s.ReducedColumnCount, reduced);
    EXPECT_EQ(s.AcceptedColumnCount, 729);
    EXPECT_EQ(s.RepresentedColumnCount, 729);
    auto* forecast = window->forecastWindow();
    const QString count = QString::fromStdString(core::text::Str(static_cast<long long>(reduced)));
    EXPECT_EQ(window->statusPanel(4)->text(), "Colonne finali = " + count + " + 0");
    EXPECT_EQ(forecast->Labba[3]->text(), count);
    EXPECT_EQ(forecast->Labba[9]->text(), " 729");
    EXPECT_EQ(forecast->Labba[8]->text().toStdString(),
              core::CondizioniSvil2::ReductionFactorText(729.0f / static_cast<float>(reduced)));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReducedWindows, AReadyMadeFileLargerThanItsNameIsListedAsItPlays) {
    program.system.MatchCount = 13;
    CopyCatalogue();
    ui::SpemiRiduci w(program);
    w.show();
    for (int m = 1; m <= 3; ++m) TypePick(w, m, "1x2");
    for (int m = 4; m <= 12; ++m) TypePick(w, m, m % 2 ? "1x" : "12");
    TypePick(w, 13, "1");
    int row = 0;
    for (int r = 1; r < w.MSFlexRid2->rowCount(); ++r)
        if (w.MSFlexRid2->text(r, 6) == "BT03D09E00N188.cna") row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.MSFlexRid2->text(row, 4), "192");
    EXPECT_EQ(w.MSFlexRid2->text(row, 5), "96,00");
    w.MSFlexRid2->setCurrentCell(row, 1);
    EXPECT_EQ(w.Labba[1]->text(), "192") << "the list and the chosen system agree";
}

TEST_F(ReducedWindows, ReadyMadeSystemIsListedPricedAndPrinted) {
    StartMain(13);
    EXPECT_TRUE(window->menuItem(Menu::Ricevitoria, 1)->isEnabled());
    CopyCatalogue();
    program.picchetto.PicchettoContestNumber = "21";
    ui::SpemiRiduci w(program, window.get());
    // One triple, four doubles, the rest singles: key "T01D04".
    TypePick(w, 1, "X21");
    EXPECT_EQ(w.TexPicche[1]->text(), "x21");
    TypePick(w, 2, "1x1");  // the second "1" is dropped
    EXPECT_EQ(w.TexPicche[2]->text(), "1x");
    // Home moves within the box as in any box: the sign typed next comes first.
    TypePick(w, 3, "1");
    QTest::keyClick(w.TexPicche[3], Qt::Key_Home);
    QTest::keyClicks(w.TexPicche[3], "2");
    EXPECT_EQ(w.TexPicche[3]->text(), "21");
    TypePick(w, 4, "x2");
    TypePick(w, 5, "12");
    EXPECT_EQ(w.Labba[6]->text(), "4");
    EXPECT_EQ(w.Labba[5]->text(), "1");
    EXPECT_EQ(w.Labba[0]->text(), "8");
    ASSERT_GE(w.MSFlexRid2->rowCount(), 2);
    int row = 0;
    for (int r = 1; r < w.MSFlexRid2->rowCount(); ++r)
        if (w.MSFlexRid2->text(r, 6) == "AT01D04E00N8.cna") row = r;
    ASSERT_GT(row, 0);
    EXPECT_FALSE(w.CommRid[0]->isEnabled()) << "no row chosen since the last key";
    // A system of the user's with unsaved columns: choosing a row leaves it alone.
    program.system.SystemName = "mio";
    Touch("qmr/N2.sse");  // a system of the user's under a shop name: its number is passed over
    program.system.SystemColumns.AppendColumn(std::vector<uint8_t>(13, 1));
    program.system.SystemColumnCount = 1;
    program.system.ColumnsUnsaved = true;
    w.MSFlexRid2->setCurrentCell(row, 1);
    EXPECT_EQ(w.GuaranteeCode(), 12);
    EXPECT_EQ(w.Labba[1]->text(), "8");
    EXPECT_EQ(program.system.SystemColumnCount, 1);
    ASSERT_TRUE(w.CommRid[0]->isEnabled());

    // Refusing the discard prints nothing; accepting prints as "N3" and stores the counter.
    bool allow = false;
    w.ConfirmDiscard = [&] { return allow; };
    int printed = 0;
    w.PrepareSlipPrinting = [&](ui::ImpostaStampa& dialog) {
        ++printed;
        EXPECT_EQ(program.system.SystemName, printed == 1 ? "N3" : "N5");
        EXPECT_EQ(program.system.SystemColumnCount, 8);
        EXPECT_EQ(program.system.GuaranteePoints, 12);
        dialog.ShowMessage = [](const auto&) { return platform::printing::kAnswerOk; };
        program.tables.OpeningMode = "Stampato";  // as if the slips went out
        // The dialog is closed as soon as it shows.
        auto* timer = new QTimer(&dialog);
        QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog] {
            if (dialog.isVisible()) static_cast<QDialog&>(dialog).reject();
        });
        timer->start(10);
    };
    ui::SetModalRunner([](QDialog& d) { d.reject(); });
    QTest::mouseClick(w.CommRid[0], Qt::LeftButton);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(program.system.SystemColumnCount, 1);
    allow = true;
    w.CommRid_Click(0);
    EXPECT_EQ(program.system.SystemName, "mio") << "the user's name comes back";
    EXPECT_EQ(program.system.SystemColumnCount, 0) << "the stand-in's columns are discarded";
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(program.ProgramFolder, 21), 3);
    EXPECT_EQ(w.HScrNome->value(), 4);
    const auto receipt = core::files::ReadText(program.PathOf("giocate/cedolina.txt"), core::files::ReadBounds::PlayedRegister);
    ASSERT_TRUE(receipt);
    EXPECT_NE(receipt->find("\r\n7356511111111\r\nRidotto Garanzia 13\r\n"), std::string::npos) << *receipt;
    if (printed == 1) {
        const auto reg = core::files::ReadText(program.PathOf("giocate/c21.cna"), core::files::ReadBounds::PlayedRegister);
        ASSERT_TRUE(reg);
        EXPECT_NE(reg->find(" 4  1  8  0  12  3 "), std::string::npos) << *reg;
    }
    // The print's fitted rows stay under its name, one line a row of the ready-made system.
    const auto rows = core::files::ReadText(program.PathOf("qmr/N3.ss2"), core::files::ReadBounds::PlayedRegister);
    ASSERT_TRUE(rows);
    EXPECT_EQ(core::text::SplitLines(*rows).size(), 8u) << *rows;
    // Rows on disk under the next name keep it from the next print, as a saved system does.
    std::ofstream(program.PathOf("qmr/N4.ss2"), std::ios::binary) << "111111111111111\r\n";
    // A register at its bound takes no further play: the user hears that this one went unrecorded.
    const auto reg = program.PathOf("giocate/c21.cna");
    std::ofstream(reg, std::ios::app).flush();
    std::filesystem::resize_file(reg, core::files::ReadBounds::PlayedRegister.Bytes());
    boxes.clear();
    w.CommRid_Click(0);
    ASSERT_EQ(printed, 2);
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(program.ProgramFolder, 21), 5);
    EXPECT_EQ(core::files::ReadBytes(program.PathOf("qmr/N4.ss2"), core::files::ReadBounds::SmallState).value_or(""), "111111111111111\r\n");
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const auto& b) { return b.lines[1] == "La giocata non e stata registrata:"; }));
    EXPECT_EQ(std::filesystem::file_size(reg), core::files::ReadBounds::PlayedRegister.Bytes());
}

TEST_F(ReducedWindows, AdoptingMakesTheFittedSystemTheCurrentOne) {
    StartMain(13);
    CopyCatalogue();
    ui::SpemiRiduci w(program, window.get());
    w.SystemAdopted = [this] { ui::ShowCurrentSystemOnMain(*window, program); };
    TypePick(w, 1, "1x2");
    TypePick(w, 2, "x1");
    TypePick(w, 3, "12");
    TypePick(w, 4, "21");
    w.CheckFisso[4]->click();  // played in full: key T01D02
    int row = 0;
    for (int r = 1; r < w.MSFlexRid2->rowCount(); ++r)
        if (w.MSFlexRid2->text(r, 6).startsWith("BT01D02E00")) row = r;
    ASSERT_GT(row, 0) << w.MSFlexRid2->text(1, 6).toStdString();
    w.MSFlexRid2->setCurrentCell(row, 0);
    const int expanded = w.Labba[1]->text().toInt();
    // Counts of a reduction before: the adopted system shows its own.
    program.system.RepresentedColumnCount = 144;
    QTest::mouseClick(w.CommRid[1], Qt::LeftButton);
    const auto& s = program.system;
    EXPECT_EQ(s.SystemColumnCount, expanded);
    EXPECT_EQ(s.ReducedColumnCount, expanded);
    EXPECT_EQ(s.ExpansionMode, 3);
    EXPECT_EQ(s.GuaranteePoints, 11);
    EXPECT_EQ(s.Forecast[0], core::ForecastCode::Triple);
    EXPECT_EQ(s.Forecast[1], core::ForecastCode::OneDraw);
    EXPECT_EQ(s.Forecast[2], core::ForecastCode::OneTwo);
    EXPECT_EQ(s.Forecast[3], core::ForecastCode::OneTwo);
    EXPECT_EQ(s.SystemDescription, "Sistema Cond. + Rid.");
    EXPECT_EQ(s.RepresentedColumnCount, 3 * 2 * 2 * 2);
    auto* forecast = window->forecastWindow();
    ASSERT_NE(forecast, nullptr);
    EXPECT_EQ(forecast->Labba[9]->text().trimmed(), "24") << "Col. Rappr.";
    EXPECT_EQ(forecast->Labba[8]->text().toStdString(), core::Avvio::ReductionFactorText(24, expanded)) << "Fatt. Riduz.";
    EXPECT_NE(forecast->Labba[8]->text().trimmed(), "0");
    EXPECT_EQ(window->statusPanel(4)->text(), QString("Colonne finali = ") + QString::fromStdString(core::text::Str(static_cast<long long>(expanded))) + " + 0");
    // The picks come back at the next opening.
    ui::SpemiRiduci again(program, window.get());
    EXPECT_EQ(again.TexPicche[2]->text(), "x1");
    EXPECT_TRUE(again.CheckFisso[4]->isChecked());
}

TEST_F(ReducedWindows, ResultCheckSeesThePicksAndGivesTheSystemBack) {
    StartMain(13);
    CopyCatalogue();
    auto& s = program.system;
    s.SystemName = "mio";
    // Looking plays nothing: the shop's counter stays as it was, and a saved N7 and the fitted rows
    // a print left as N8 keep their files.
    program.picchetto.PicchettoContestNumber = "21";
    ASSERT_TRUE(core::MovimDeiForm::SaveSlipCounter(program.ProgramFolder, 21, 6));
    Touch("qmr/N7.sse");
    std::ofstream(program.PathOf("qmr/N8.ss2"), std::ios::binary) << "111111111111111\r\n";
    for (auto& code : s.Forecast) code = core::ForecastCode::One;
    s.ConditionActive[8] = 1;
    s.ConditionTable[8][3] = 1;
    ui::SpemiRiduci w(program, window.get());
    int checks = 0;
    std::set<std::string> names;
    w.OpenResultCheck = [&] {
        ++checks;
        names.insert(s.SystemName);
        EXPECT_EQ(program.tables.OpeningMode, "CedolinaNo");
        EXPECT_EQ(s.Forecast[0], core::ForecastCode::Triple);
        EXPECT_EQ(s.Forecast[1], core::ForecastCode::OneDraw);
        EXPECT_EQ(s.SystemName.substr(0, 1), "N");
        EXPECT_GT(s.SystemColumnCount, 0);
        EXPECT_GT(s.MergedRowCount, 0);
        // Only the forecast is lent: the winning column is measured against the system's own conditions.
        EXPECT_EQ(s.ConditionActive[8], 1);
        EXPECT_EQ(s.ConditionTable[8][3], 1);
    };
    // The graph and the distribution see the fitted columns, never the results cached for the old ones.
    int graphs = 0, distributions = 0;
    w.OpenWinGraph = [&] {
        ++graphs;
        names.insert(s.SystemName);
        EXPECT_TRUE(s.WinGraphBars[0][3].empty());
        EXPECT_GT(s.SystemColumnCount, 0);
    };
    w.OpenWinDistribution = [&] {
        ++distributions;
        EXPECT_TRUE(s.WinDistributionTable[1][0].empty());
        EXPECT_EQ(s.Forecast[0], core::ForecastCode::Triple);
    };
    TypePick(w, 1, "x12");
    TypePick(w, 2, "x1");
    TypePick(w, 3, "2x");
    TypePick(w, 4, "12");
    w.MSFlexRid2->setCurrentCell(1, 0);
    ASSERT_TRUE(w.CommRid[2]->isEnabled());
    QTest::mouseClick(w.CommRid[2], Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    s.WinGraphBars[0][3] = "13";
    s.WinDistributionTable[1][0] = "5";
    ASSERT_TRUE(w.CommRid[3]->isEnabled());
    QTest::mouseClick(w.CommRid[3], Qt::LeftButton);
    QTest::mouseClick(w.CommRid[4], Qt::LeftButton);
    w.OpenListing = [&] { names.insert(s.SystemName); };
    w.ComTabulato_Click();
    EXPECT_EQ(graphs, 1);
    EXPECT_EQ(distributions, 1);
    EXPECT_EQ(names, std::set<std::string>{"N9"}) << "one stand-in name for every look";
    // The listing leaves the fitted rows it listed; the other looks leave nothing.
    const auto listed = core::files::ReadBytes(program.PathOf("qmr/N9.ss2"), core::files::ReadBounds::SmallState);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(std::count(listed->begin(), listed->end(), '\n'), 6) << *listed;
    EXPECT_EQ(core::files::ReadBytes(program.PathOf("qmr/N8.ss2"), core::files::ReadBounds::SmallState).value_or(""), "111111111111111\r\n");
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(program.ProgramFolder, 21), 6);
    // Nothing empty is left in qmr\ under a stand-in name.
    for (const auto& entry : std::filesystem::directory_iterator(program.ProgramFolder / "qmr"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("N") && std::filesystem::file_size(entry.path()) == 0) << entry.path();
    EXPECT_EQ(s.SystemName, "mio");
    EXPECT_EQ(s.Forecast[0], core::ForecastCode::One);
    EXPECT_EQ(s.SystemColumnCount, 0);
    EXPECT_TRUE(program.tables.OpeningMode.empty());
}

TEST_F(ReducedWindows, PersonalReducedSystemsAreListedWithTheirShape) {
    std::filesystem::create_directories(program.ProgramFolder / "Ridotti");
    auto write = [&](const char* name, const char* bytes) { std::ofstream(program.ProgramFolder / "Ridotti" / name, std::ios::binary) << bytes; };
    write("MIO.CNP", "3\r\n2\r\n4\r\n16\r\n1x\r\n");
    write("corto.cnp", "3\r\n2\r\n4\r\n16\r\n");  // no fifth line
    write("abccnp", "1\r\n1\r\n1\r\n2\r\nx\r\n");
    write("rotto.cnp", "a\r\n2\r\n4\r\n16\r\nx\r\n");
    ui::GestRidottiP dialog(program);
    ASSERT_EQ(dialog.listedCount(), 2);
    auto* grid = dialog.MSFGestioneS;
    EXPECT_EQ(grid->text(0, 0), "Triple");
    EXPECT_EQ(grid->text(2, 4), "mio.cnp");
    EXPECT_EQ(grid->text(2, 0), " 4");
    EXPECT_EQ(grid->text(2, 1), " 2");
    EXPECT_EQ(grid->text(2, 2), " 3");
    EXPECT_EQ(grid->text(2, 3), " 16");
    EXPECT_EQ(grid->backColour(2, 1), 0xC0C0FF);
    EXPECT_EQ(grid->backColour(1, 1), 0xC0E0FF);
    grid->setCurrentCell(2, 1);
    EXPECT_EQ(dialog.Text1->text(), "mio.cnp");
    QTest::mouseClick(dialog.CommApri, Qt::LeftButton);
    EXPECT_EQ(dialog.OpenFormMode(), "mio.cnp");

    ui::GestRidottiP keys(program);
    QTest::keyClick(keys.MSFGestioneS, Qt::Key_Down);
    EXPECT_EQ(keys.OpenFormMode(), "abccnp") << "any key opens the highlighted row at once";
}

}  // namespace
