// "Taratura Stampante" driven on the offscreen platform: the window each layout opens, the factory
// calibration on the test slip, a column moved on screen moving its marks on the preview and on the
// printed slip, "OK" writing the files, "Annulla" keeping nothing, and the foreign outline pattern.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "../../platform/printing/PrintTestSupport.h"
#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/FormPositionRule.h"
#include "core/app/Text.h"
#include "platform/printing/cPrinterPreview.h"
#include "ui/app/Modal.h"
#include "ui/common/OnScreen.h"
#include "ui/common/Twips.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/TaraturaStampante.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {

namespace cal = core::TaraturaStampante;
using core::SlipCalibration;
using platform::printing::MessageRequest;
using printing_test::DarkPixels;

class Calibration : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        printer = PdfPrinter();
        program.settings.SelectedPrinter = "Alfa";
        program.system.MatchCount = 14;
        ASSERT_TRUE(cal::WriteMissingFactoryFiles(program));
    }
    std::unique_ptr<ui::SlipCalibrationWindow> Open(int layout, int orientation, int columns) {
        program.settings.SlipLayout = static_cast<int16_t>(layout);
        program.settings.PrintOrientation = static_cast<int16_t>(orientation);
        (layout == 1 ? program.settings.ForeignColumnsPerSlip : program.settings.ColumnsPerSlip) = columns;
        auto w = ui::MakeCalibrationWindow(program, printer.get(), nullptr);
        w->ShowMessage = [this](const MessageRequest& m) { messages.push_back(m); return platform::printing::kAnswerOk; };
        w->ShowPreview = [this](ui::frm_PrinterPreview& p) { page = p.Preview().RenderPage(1, QSize(1000, 1435)); };
        return w;
    }
    // Dark pixels at the centre of a mark whose box has its corner at (left, top) (marks sit 460 above).
    int MarkAt(int left, int top, int width, int height) const {
        const int cx = (left + width / 2) / 20, cy = (top - 460 + height / 2) / 20;
        return DarkPixels(page, QRect(cx - 1, cy - 1, 3, 3));
    }
    std::string Read(const char* rel) const { return core::files::ReadBytes(program.ProgramFolder / rel, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }

    std::unique_ptr<platform::printing::Printer> printer;
    std::vector<MessageRequest> messages;
    QImage page;
};

TEST_F(Calibration, EachLayoutOpensItsWindow) {
    struct Case {
        int layout, orientation;
        const char *name, *caption;
        bool outlineFrame, alignment, deadOrientation;
        int columns;
    };
    const Case cases[] = {
        {0, 0, "ImpostaVrel14VerEst", "Taratura Stampante", false, true, false, 4},
        {0, 1, "ImpostaVrel14OriEst", "Taratura Stampante", false, true, false, 4},
        {1, 0, "ImpostaVrel14VerT", "Taratura Stampante     Austria", true, true, true, 13},
        {1, 1, "ImpostaVrel18Austria", "Taratura Stampante    Austria", true, false, true, 13},
    };
    for (const auto& c : cases) {
        auto w = Open(c.layout, c.orientation, 2);
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->Frame3->isVisibleTo(w.get()), c.outlineFrame) << c.name;
        EXPECT_EQ(w->Option2[0] != nullptr, c.alignment) << c.name;
        EXPECT_EQ(w->OpVert != nullptr, c.deadOrientation) << c.name;
        EXPECT_EQ(w->CombLiv2->count(), c.columns) << c.name;
        EXPECT_EQ(w->CombLiv2->currentText(), " 2");
        // Correction frames of the slip columns in use only.
        EXPECT_TRUE(w->Frame5HHSS[2]->isVisibleTo(w.get()));
        EXPECT_FALSE(w->Frame5HHSS[3]->isVisibleTo(w.get()));
        const auto& f = w->Geometry().Factory;
        EXPECT_EQ(w->LabFinestre[1]->text().toInt(), f.SignAxisPosition) << c.name;
        EXPECT_EQ(w->LabFinestre[4]->text().toInt(), f.MatchSpacing) << c.name;
        EXPECT_EQ(w->CommChiudi[0]->toolTip(), "  Chiudi senza salvare Modifiche  ");
    }
    program.settings.PrintOrientation = 2;
    EXPECT_EQ(ui::MakeCalibrationWindow(program, printer.get(), nullptr), nullptr);
}

// A count chosen in "Colonne da Stampare:" shows or hides the correction frames and moves nothing:
// every control keeps its place and size in every window, at every count, whatever was chosen before.
TEST_F(Calibration, AColumnCountChoiceMovesNoControl) {
    const std::pair<int, int> layouts[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& [layout, orientation] : layouts) {
        auto w = Open(layout, orientation, 1);
        w->show();
        QApplication::processEvents();
        const auto places = [&] {
            std::vector<QRect> r;
            for (QWidget* c : w->findChildren<QWidget*>())
                if (c->isVisibleTo(w.get())) r.emplace_back(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            return r;
        };
        // The controls that stand whatever the count, as the lowest count shows them.
        std::vector<QRect> first;
        for (const int i : {0, w->CombLiv2->count() - 1, 1, 2, 0}) {
            w->CombLiv2->setCurrentIndex(i);
            emit w->CombLiv2->activated(i);
            QApplication::processEvents();
            SCOPED_TRACE(w->objectName().toStdString() + " at " + w->CombLiv2->currentText().toStdString());
            ASSERT_TRUE(w->Frame5HHSS[i + 1]->isVisibleTo(w.get()));
            const auto now = places();
            if (first.empty()) first = now;
            for (const QRect& r : first) EXPECT_NE(std::find(now.begin(), now.end(), r), now.end()) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
    }
}

// The calibration windows return to their shared place only while it lies inside their own width and
// height less 100 twips (strictly), not the screen's less 1500 by 2000.
TEST_F(Calibration, AStoredPlaceIsTestedAgainstTheWindowsOwnSize) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    auto& pos = program.positions.FormPositions;
    // The place is the own width (or height) less `inside`, the other coordinate 0.
    struct Case { bool across; int inside; bool moves; };
    const Case cases[] = {
        {true, 101, true},
        {true, 100, false},  // strict
        {false, 101, true},
        {false, 100, false},
    };
    for (int layout : {0, 1}) {
        QSize own;
        {
            auto probe = Open(layout, 0, 2);
            probe->show();
            own = probe->frameGeometry().size();
        }
        int screenRuleDiffers = 0;  // the cases the screen's rule would decide the other way
        for (const auto& c : cases) {
            const int left = c.across ? ui::Twips(own.width()) - c.inside : 0;
            const int top = c.across ? 0 : ui::Twips(own.height()) - c.inside;
            pos[17] = left;
            pos[18] = top;
            auto w = Open(layout, 0, 2);
            w->show();
            QApplication::processEvents();
            // At the stored place, moved onto the screen by what the window lacks there.
            const QPoint stored = ui::PlaceOnScreen(QRect(QPoint(ui::Px(left), ui::Px(top)), w->frameGeometry().size()),
                                                    QGuiApplication::primaryScreen()->availableGeometry());
            EXPECT_EQ(w->pos() == stored, c.moves) << layout << ": " << left << ", " << top;
            screenRuleDiffers += core::MovimDeiForm::PositionFitsScreen(left, top, ui::Twips(screen.width()), ui::Twips(screen.height())) != c.moves;
        }
        EXPECT_GT(screenRuleDiffers, 0) << "the cases tell the two rules apart";
    }
}

TEST_F(Calibration, DomesticArrowsFollowTheScreenAxesAndStopAtTheKeptBounds) {
    for (int orientation : {0, 1}) {
        auto w = Open(0, orientation, 4);
        auto& h = w->Header;
        const int32_t sign = h.SignAxisPosition, match = h.MatchAxisPosition;
        w->ComPosStampa[1]->click();  // up: the value on the screen's vertical
        EXPECT_EQ(orientation == 0 ? h.SignAxisPosition : h.MatchAxisPosition, (orientation == 0 ? sign : match) - 10);
        w->ComPosStampa[4]->click();  // right: the value on the screen's horizontal
        EXPECT_EQ(orientation == 0 ? h.MatchAxisPosition : h.SignAxisPosition, (orientation == 0 ? match : sign) + 10);
        EXPECT_EQ(w->LabFinestre[1]->text().toInt(), h.SignAxisPosition);
        EXPECT_EQ(w->LabFinestre[2]->text().toInt(), h.MatchAxisPosition);
        // Spacings stop at 0; the marker sizes have no bounds.
        h.SignSpacing = 1;
        h.MatchSpacing = 1;
        for (int i = 1; i <= 4; ++i) w->ComSpazAB_Click(i % 2 == 1 ? i : i - 1);
        for (int i = 1; i <= 4; ++i) w->ComSpazAB_Click(i % 2 == 1 ? i : i - 1);
        EXPECT_EQ(h.SignSpacing, 0);
        EXPECT_EQ(h.MatchSpacing, 0);
        h.MarkerHeight = 1;
        w->ComSpazAB[5]->click();
        w->ComSpazAB[5]->click();
        EXPECT_EQ(h.MarkerHeight, -1);
        EXPECT_EQ(w->LabFinestre[5]->text(), "-1");
        h.MarkerWidth = 500;
        w->ComSpazAB[8]->click();
        EXPECT_EQ(h.MarkerWidth, 501);
        h.SignAxisPosition = -995;
        w->ComPosStampa_Click(orientation == 0 ? 1 : 3);
        w->ComPosStampa_Click(orientation == 0 ? 1 : 3);
        EXPECT_EQ(h.SignAxisPosition, -1000);
    }
}

TEST_F(Calibration, TestSlipShowsTheScreenAndAnnullaKeepsNothing) {
    auto w = Open(0, 0, 2);
    const auto before = program.calibration;
    EXPECT_EQ(before.SlipBoxLeft[1][1], 7058);  // the factory file, read at opening

    w->CommChiudi[2]->click();
    ASSERT_FALSE(page.isNull());
    // Factory marks: slip column 1 box 1, box 9 after the three empty spacings, slip column 2.
    EXPECT_GT(MarkAt(7058, 1377, 150, 250), 0);
    EXPECT_GT(MarkAt(6640 + 12 * 418, 1377, 150, 250), 0);
    EXPECT_GT(MarkAt(7058, 954 + 4 * 423, 150, 250), 0);
    EXPECT_EQ(MarkAt(7058, 954 + 7 * 423, 150, 250), 0);  // slip column 3 is not in use

    // Slip column 2 shifted by 400 on screen: the preview follows, slip column 1 stays.
    w->HHShap3[2]->setValue(400);
    EXPECT_EQ(w->HHLabel[2]->text(), "400");
    w->CommChiudi[2]->click();
    EXPECT_EQ(MarkAt(7058, 954 + 4 * 423, 150, 250), 0);
    EXPECT_GT(MarkAt(7058 + 400, 954 + 4 * 423, 150, 250), 0);
    EXPECT_GT(MarkAt(7058, 1377, 150, 250), 0);

    // The printed test slip is the one on screen, on the chosen printer (a PDF here), at its size.
    w->CommChiudi[3]->click();
    EXPECT_EQ(printing_test::PdfPageCount(dir.filePath("out.pdf")), 1);
    EXPECT_TRUE(printing_test::PdfPageShows(dir.filePath("out.pdf"), 1, page, printing_test::PrintableRectAt(*printer)));
    EXPECT_TRUE(messages.empty());

    // Nothing previewed or printed reached memory or the files.
    const std::string header = Read("enal/generic.txt");
    w->CommChiudi[4]->click();  // factory values on screen
    EXPECT_EQ(w->HHLabel[2]->text(), "0");
    w->CommChiudi[0]->click();
    EXPECT_EQ(program.calibration.SlipBoxLeft, before.SlipBoxLeft);
    EXPECT_EQ(Read("enal/generic.txt"), header);
}

// The screen lays out four slip columns; the test slip marks every column in use, those beyond the
// four at the boxes the file holds, on the preview and on the printed slip alike.
TEST_F(Calibration, TestSlipMarksEveryColumnInUseBeyondTheFourOnScreen) {
    const auto top = [](int K) { return 954 + (3 * (K - 1) + 1) * 423; };  // box 1 of slip column K, factory
    for (int columns : {5, 8, 12}) {
        auto w = Open(0, 0, columns);
        for (int K = 5; K <= 12; ++K)
            for (int b = 1; b <= 60; ++b) ASSERT_FALSE(w->Shown[K][b]) << columns << " K " << K;
        EXPECT_TRUE(w->Shown[4][1]);
        w->CommChiudi[2]->click();
        ASSERT_FALSE(page.isNull());
        for (int K = 1; K <= 12; ++K)
            EXPECT_EQ(MarkAt(7058, top(K), 150, 250) > 0, K <= columns) << columns << " K " << K;
        EXPECT_GT(MarkAt(6640 + 23 * 418, top(columns) + 2 * 423, 150, 250), 0) << columns;  // its last box
        w->CommChiudi[3]->click();
        EXPECT_TRUE(printing_test::PdfPageShows(dir.filePath("out.pdf"), 1, page, printing_test::PrintableRectAt(*printer)));
        EXPECT_TRUE(messages.empty());
        w->CommChiudi[0]->click();
    }
}

TEST_F(Calibration, ADamagedHeaderOpensWithTheKeptReplacements) {
    core::text::FileWriter header;
    for (int v : {32768, -2500, 0, 40000, 0, 6900, -1, 600, 60, 9000, 7000, -4000, -101}) header.Num(v);
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/genericT.txt", header.Bytes()));
    core::text::FileWriter options;
    for (int v : {1, 0, 0, 4}) options.Num(v);
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/variestampa.txt", options.Bytes()));
    auto w = Open(1, 0, 13);
    EXPECT_EQ(w->LabFinestre[1]->text(), "1");
    EXPECT_EQ(w->LabFinestre[2]->text(), "1");
    EXPECT_EQ(w->LabFinestre[3]->text(), "30");
    EXPECT_EQ(w->LabFinestre[4]->text(), "0") << "a spacing of 0, as the window sets it";
    EXPECT_EQ(w->LabFinestre[5]->text(), "500");
    EXPECT_EQ(w->LabFinestre[6]->text(), "600") << "a marker past 500, as the window sets it";
    EXPECT_EQ(w->LabFinestre[0]->text(), "0");
    EXPECT_EQ(w->Slider1[2]->value(), 1);
    EXPECT_EQ(w->Slider1[3]->value(), 1);
    EXPECT_EQ(w->Slider1[4]->value(), 1);
    // A correction its bar cannot hold is refused; the others are taken.
    EXPECT_EQ(w->HHLabel[1]->text(), "0");
    EXPECT_EQ(w->SSLabel[1]->text(), "7000");
    EXPECT_EQ(w->HHLabel[2]->text(), "-4000");
    EXPECT_EQ(w->SShap3[2]->value(), 0);
    EXPECT_EQ(w->Corrections.Gap[1], 7000);
}

// Corrections that carry the boxes past the 16-bit page coordinates are refused at "OK" and at the
// test slip, with a message; nothing is stored or written.
TEST_F(Calibration, BoxesBeyondTheStoredCoordinatesAreRefused) {
    auto w = Open(1, 0, 13);
    const auto boxes = Read("enal/stampaverT.txt");
    const auto before = program.calibration;
    for (int K = 1; K <= 13; ++K) w->SShap3[K]->setValue(7000);
    w->CommChiudi[1]->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(Read("enal/stampaverT.txt"), boxes);
    EXPECT_EQ(program.calibration.SlipBoxTop, before.SlipBoxTop);
    w->CommChiudi[2]->click();
    EXPECT_EQ(messages.size(), 2u);
    // Back within the page, "OK" stores and saves.
    for (int K = 2; K <= 13; ++K) w->SShap3[K]->setValue(0);
    w->CommChiudi[1]->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(program.calibration.SlipBoxTop[1][1], 3024 + 7000);
}

// What the controls set and "OK" saves opens again as it was saved: a spacing of 0, a marker past
// 500, a position past 20000, the comment near the ends of its sliders.
TEST_F(Calibration, WhatTheControlsSetOpensAgainAsSaved) {
    {
        auto w = Open(1, 0, 13);
        auto& h = w->Header;
        h.MatchSpacing = 1;
        w->ComSpazAB_Click(3);
        w->ComSpazAB_Click(3);
        h.MarkerWidth = 500;
        w->ComSpazAB_Click(8);
        h.SignAxisPosition = 20000;
        h.SignSpacing = 1;
        w->ComPosStampa_Click(2);
        w->Slider1[2]->setValue(6800);
        w->Slider1[3]->setValue(23500);
        w->CommChiudi[1]->click();
        ASSERT_EQ(w->result(), QDialog::Accepted);
    }
    auto w = Open(1, 0, 13);
    EXPECT_EQ(w->Header.MatchSpacing, 0);
    EXPECT_EQ(w->LabFinestre[4]->text(), "0");
    EXPECT_EQ(w->Header.MarkerWidth, 501);
    EXPECT_EQ(w->Header.SignAxisPosition, 20010);
    EXPECT_EQ(w->Slider1[2]->value(), 6800);
    EXPECT_EQ(w->Slider1[3]->value(), 23500);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Calibration, OkStoresAndWritesAndAFailedSaveSaysSo) {
    core::text::FileWriter options;
    for (int v : {0, 2, 7, 1, 0, 0, 0, 0, 0}) options.Num(v);
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/variestampa.txt", options.Bytes()));
    {
        auto w = Open(0, 1, 4);
        w->SShap3[2]->setValue(100);
        w->Slider1[4]->setValue(2);
        w->CommChiudi[1]->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        // A gap before slip column 2 moves 2 and every later one along the sign axis (Left here).
        EXPECT_EQ(program.calibration.SlipBoxLeft[1][1], 4890 + 415);
        EXPECT_EQ(program.calibration.SlipBoxLeft[2][1], 4890 + 4 * 415 + 100);
        // Slip column 12 is no window's: it keeps what the box file held.
        EXPECT_EQ(program.calibration.SlipBoxLeft[12][1], 4890 + 34 * 415);
    }
    EXPECT_EQ(core::text::SplitLines(Read("enal/variestampa.txt")),
              (std::vector<std::string>{" 0 ", " 2 ", " 0 ", " 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
    {
        // Reopened: the window shows what OK saved.
        auto w = Open(0, 1, 4);
        EXPECT_EQ(w->SSLabel[2]->text(), "100");
        EXPECT_EQ(w->Slider1[4]->value(), 2);
        // The box file cannot be replaced: the window says so and stays open.
        std::filesystem::remove(program.ProgramFolder / "enal/stampaori.txt");
        std::filesystem::create_directories(program.ProgramFolder / "enal/stampaori.txt/x");
        w->show();
        w->CommChiudi[1]->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains("stampaori.txt"));
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
}

// A domestic slip of eight columns: the window offers and lays out four, and "OK" writes slip
// columns 5 to 12 back as the box file held them.
TEST_F(Calibration, DomesticOkKeepsTheStoredColumnsItDoesNotLayOut) {
    auto lines = core::text::SplitLines(Read("enal/stampaver.txt"));
    ASSERT_EQ(lines.size(), 1440u);
    lines[8] = " 1234 ";  // slip column 5, box 1: left, then top
    lines[9] = " 4321 ";
    core::text::FileWriter box;
    for (const auto& l : lines) box.Num(std::stoi(l));
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/stampaver.txt", box.Bytes()));
    auto w = Open(0, 0, 8);
    EXPECT_EQ(w->CombLiv2->count(), 4);
    EXPECT_EQ(w->CombLiv2->itemText(3), " 4");
    EXPECT_EQ(w->CombLiv2->currentIndex(), -1);
    for (int K = 1; K <= 12; ++K) EXPECT_EQ(w->Frame5HHSS[K]->isVisibleTo(w.get()), K <= 4) << K;
    w->SShap3[1]->setValue(10);
    w->CommChiudi[1]->click();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(program.settings.ColumnsPerSlip, 8);
    lines = core::text::SplitLines(Read("enal/stampaver.txt"));
    EXPECT_EQ(lines[8], " 1234 ");
    EXPECT_EQ(lines[9], " 4321 ");
    EXPECT_EQ(lines[1], " " + std::to_string(954 + 423 + 10) + " ");  // slip column 1 follows the window
}

TEST_F(Calibration, ForeignWindowsSkewAndOutlineTheTestSlip) {
    // The foreign "ver" slip: factory box 1 of slip column 1 at (3275, 3024), marks 130 x 200.
    auto w = Open(1, 0, 13);
    w->CommChiudi[2]->click();
    // Vertical printing runs the rows the other way: match 1 sits on the last row's box.
    EXPECT_GT(MarkAt(3275, 3024, 130, 200), 0);
    EXPECT_GT(MarkAt(2900 + 18 * 375, 2644 + 39 * 380, 130, 200), 0);
    // The skew moves along the rows' axis by multiples of the sign line's factor.
    w->Slider1[5]->setValue(40);
    EXPECT_EQ(w->LabFinestre[0]->text(), "40");
    EXPECT_EQ(program.calibration.PrinterDiscrepancy, 40);
    w->CommChiudi[2]->click();
    EXPECT_GT(MarkAt(3275 + 20 * 40, 2644 + 39 * 380, 130, 200), 0);

    // "Metta": the frame of the slip, 110 marks at 13 slip columns.
    w->Option1[1]->click();
    int shown = 0, marks = 0;
    for (int K = 1; K <= 13; ++K)
        for (int b = 1; b <= 54; ++b) shown += w->Shown[K][b];
    for (const auto& column : w->Marks)
        for (int16_t m : column) marks += m;
    EXPECT_EQ(shown, 18 + 18 + 13 * 2 - 2);
    EXPECT_EQ(marks, 110);
    w->Slider1[5]->setValue(0);
    w->CommChiudi[2]->click();
    EXPECT_GT(MarkAt(3275 + 375 * 5, 3024, 130, 200), 0);              // slip column 1, first cell
    EXPECT_EQ(MarkAt(3275 + 375 * 5, 3024 + 380, 130, 200), 0);        // its second cell stays blank
    EXPECT_GT(MarkAt(3275 + 375 * 5, 2644 + 38 * 380, 130, 200), 0);   // the last cell ("2") of slip column 13
    EXPECT_EQ(MarkAt(3275 + 375 * 5, 2644 + 39 * 380, 130, 200), 0);
    for (int left : {3275, 2900 + 18 * 375})                          // the first and last rows: every cell
        EXPECT_GT(MarkAt(left, 2644 + 20 * 380, 130, 200), 0) << left;
    EXPECT_EQ(MarkAt(3275 + 375 * 5, 2644 + 20 * 380, 130, 200), 0);
    // A new count redraws the outline for it.
    w->CombLiv2->setCurrentIndex(3);
    emit w->CombLiv2->activated(3);
    EXPECT_EQ(program.settings.ForeignColumnsPerSlip, 4);
    EXPECT_TRUE(w->Shown[4][37]);
    EXPECT_FALSE(w->Shown[13][37]);
    EXPECT_FALSE(w->Frame5HHSS[5]->isVisibleTo(w.get()));

    // The other foreign window lays the slip across: sign lines along Left.
    auto a = Open(1, 1, 13);
    a->CommChiudi[2]->click();
    EXPECT_GT(MarkAt(2240 + 373, 210 + 391, 200, 150), 0);
    EXPECT_GT(MarkAt(2240 + 39 * 373, 210 + 18 * 391, 200, 150), 0);
}

TEST_F(Calibration, MainMenuOpensTheWindowOfTheLayoutAndOkReachesLaterSlips) {
    ui::QMRPelvano main(program);
    ui::InstallSlipCalibration(main, program);
    QAction* item = main.menuItem(ui::QMRPelvano::Menu::MenuStampa, 1);
    ASSERT_TRUE(item->isEnabled());
    program.settings.SlipLayout = 1;
    program.settings.PrintOrientation = 1;
    program.settings.ForeignColumnsPerSlip = 13;
    QString seen;
    ui::SetModalRunner([&seen](QDialog& d) {
        seen = d.objectName();
        auto& w = static_cast<ui::SlipCalibrationWindow&>(d);
        w.HHShap3[5]->setValue(-40);
        w.CommChiudi[1]->click();
    });
    item->trigger();
    EXPECT_EQ(seen, "ImpostaVrel18Austria");
    // Slip printing after the window reads the stored boxes: slip column 5 moved up by 40.
    const auto* g = cal::GeometryFor(1, 1);
    SlipCalibration factory;
    cal::SlipHeader h;
    cal::Corrections c;
    cal::FactoryCalibration(*g, h, c, factory);
    EXPECT_EQ(program.calibration.SlipBoxTop[5][1], factory.SlipBoxTop[5][1] - 40);
    EXPECT_EQ(program.calibration.SlipBoxTop[4][1], factory.SlipBoxTop[4][1]);
    EXPECT_EQ(core::text::SplitLines(Read("enal/genericoriT.txt"))[9 + 8], "-40 ");
}

}  // namespace

namespace {
// A calibration file that is there but refused is told by name; the window still opens on what it has.
TEST_F(Calibration, ARefusedCalibrationFileIsToldAMissingOneIsNot) {
    const auto* g = cal::GeometryFor(0, 0);
    ASSERT_NE(g, nullptr);
    const auto boxFile = program.PathOf(cal::BoxFilePath(*g));
    const auto headerFile = program.PathOf(cal::HeaderFilePath(*g));
    std::filesystem::remove(boxFile);
    std::filesystem::remove(headerFile);
    Open(0, 0, 8)->close();
    const auto told = [this] {
        QStringList names;
        for (const auto& b : boxes)
            if (b.lines[1] == "Il file non e stato letto:") names << b.lines[2];
        return names;
    };
    EXPECT_TRUE(told().isEmpty()) << "missing files keep the values as they are";
    for (const auto& file : {boxFile, headerFile}) {
        std::ofstream(file) << "1";
        std::filesystem::resize_file(file, core::files::ReadBounds::SmallState.Bytes() + 1);
    }
    Open(0, 0, 8)->close();
    const QStringList names = told();
    ASSERT_EQ(names.size(), 2) << names.join("\n").toStdString();
    EXPECT_NE(names[0].indexOf(QString::fromStdString(boxFile.filename().string())), -1) << names[0].toStdString();
    EXPECT_NE(names[1].indexOf(QString::fromStdString(headerFile.filename().string())), -1) << names[1].toStdString();
}
}  // namespace
