// "Stampa schedine:" driven on the offscreen platform: opening and its refusals, the merge and its
// progress window, the preview of calibrated slips, printing to PDF, the receipt page and the main
// window's F8.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "../../platform/printing/PrintTestSupport.h"
#include "../app/ShellFixture.h"
#include "../common/StatedSizeChecks.h"
#include "ShownSheets.h"
#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/app/Text.h"
#include "platform/printing/cPrinterPreview.h"
#include "ui/common/Twips.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/ImpostaStampa2.h"
#include "ui/printing/SlipPrinting.h"
#include "ui/printing/Stampante.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {

using platform::printing::MessageRequest;

class SlipDialog : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        printer = PdfPrinter();
        program.settings.ColumnsPerSlip = 8;
        program.settings.PrintOrientation = 1;
        program.system.SystemName = "prova";
        // Box b of slip column K at Left 250 b, Top 1500 + 2000 K: every box apart.
        core::text::FileWriter boxes;
        for (int b = 1; b <= 60; ++b)
            for (int K = 1; K <= 12; ++K) boxes.Num(250 * b).Num(1500 + 2000 * K);
        ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/stampaori.txt", boxes.Bytes()));
        core::text::FileWriter header;
        for (int v : {3000, 3000, 30, 30, 200, 100, 100, 200, 0}) header.Num(v);
        ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/genericori.txt", header.Bytes()));
    }
    // `n` columns of 14 matches: "1" everywhere but the last matches, which count in base 3.
    void SetColumns(int n) {
        auto& sys = program.system;
        sys.MatchCount = 14;
        sys.SystemColumns.Redim(14, static_cast<std::size_t>(n) + 1);
        for (int c = 1; c <= n; ++c) {
            int v = c - 1;
            for (int m = 14; m >= 1; --m, v /= 3) sys.SystemColumns.Set(m, static_cast<std::size_t>(c), static_cast<uint8_t>(1 << (v % 3)));
        }
        sys.SystemColumnCount = n;
    }
    std::unique_ptr<ui::ImpostaStampa> Dialog() {
        auto d = std::make_unique<ui::ImpostaStampa>(program, printer.get());
        d->ShowMessage = [this](const MessageRequest& m) { standard.push_back(m); return platform::printing::kAnswerOk; };
        return d;
    }
    QStringList Titles() const {
        QStringList t;
        for (const auto& b : boxes) t << b.title;
        return t;
    }
    std::unique_ptr<platform::printing::Printer> printer;
    std::vector<MessageRequest> standard;
};

TEST_F(SlipDialog, RefusesWhatCannotBePrinted) {
    auto d = Dialog();
    EXPECT_FALSE(d->Load());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Sistema non Sviluppato:");
    EXPECT_EQ(boxes[0].lines[0], "Il sistema  ''prova");

    program.system.SystemColumnCount = 800'000'000;
    auto big = Dialog();
    EXPECT_FALSE(big->Load());
    EXPECT_EQ(boxes.back().title, "Colonne N°= 800000000");
    EXPECT_EQ(boxes.back().lines[1], "Troppe colonne!");
    EXPECT_EQ(boxes.back().lines[2], "Max 800.000 colonne.");
}

TEST_F(SlipDialog, SystemsAboveEightHundredThousandColumnsMergeAndPrint) {
    SetColumns(800'001);  // every sign of matches 3 to 14 but the last ones: a few merged rows
    auto d = Dialog();
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(program.system.UseMergedRows, 1);
    EXPECT_GT(program.system.MergedRowCount, 0);
    EXPECT_LT(program.system.MergedRowCount, 100);
    EXPECT_EQ(d->SlipCount, core::ImpostaStampa::SlipCount(program.system.MergedRowCount, 8));
    int pages = 0;
    d->ShowPreview = [&](ui::frm_PrinterPreview& w) { pages = w.Preview().Pages(); };
    d->PulsStampa_Click(1);
    EXPECT_EQ(pages, d->SlipCount);
}

TEST_F(SlipDialog, MergesPreviewsCalibratedSlipsAndPrintsToPdf) {
    SetColumns(9);  // matches 13 and 14 take every sign: one row 1..1 1X2 1X2
    auto d = Dialog();
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(program.system.MergedRowCount, 1);
    EXPECT_EQ(program.system.StoredMergedRowCount, 1);
    EXPECT_EQ(d->SlipCount, 1);
    const auto stored = core::PerTutti::LoadSystemColumns(program.ProgramFolder / "qmr/prova.ss2", 1, true);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0][13], 7);

    int pages = 0;
    QImage page;
    d->ShowPreview = [&](ui::frm_PrinterPreview& w) {
        pages = w.Preview().Pages();
        page = w.Preview().RenderPage(1, QSize(1000, 1435));
    };
    d->PulsStampa_Click(1);
    EXPECT_EQ(pages, 1);
    ASSERT_FALSE(page.isNull());
    // Horizontal printing: match m's "1" in box m, "X" in box m + 20, "2" in box m + 40; the mark
    // 200 x 200 units, 460 above the box top.
    auto at = [&](int K, int b) {
        const int x = (250 * b + 100) / 20, y = (1500 + 2000 * K - 460 + 100) / 20;
        return printing_test::DarkPixels(page, QRect(x - 2, y - 2, 5, 5));
    };
    for (int m = 1; m <= 12; ++m) EXPECT_GT(at(1, m), 15) << "match " << m;
    for (int s = 0; s < 3; ++s) {
        EXPECT_GT(at(1, 13 + 20 * s), 15);
        EXPECT_GT(at(1, 14 + 20 * s), 15) << "the fourteenth match is printed";
    }
    EXPECT_EQ(at(1, 21), 0);
    EXPECT_EQ(at(2, 1), 0);

    // Print: the prompt, then the PDF file with the one slip.
    d->Combo1->setCurrentText(ui::kPdfPrinterChoice);
    d->Combo1_Click();
    answers = {1, 1};
    d->PulsStampa_Click(0);
    EXPECT_TRUE(Titles().contains("Stampante in corso... File PDF"));
    EXPECT_EQ(d->PagesSent, 1);
    EXPECT_EQ(printing_test::PdfPageCount(dir.filePath("out.pdf")), 1);
    // The go-ahead leaves the message box's lines at 10 points for the boxes that follow.
    double points = 0;
    ui::Avviso::SetAnswerProvider([&](ui::Avviso& b) {
        points = b.findChild<QLabel*>("LabAvviso1_1")->font().pointSizeF();
        b.press(2);
    });
    ui::Avviso::Ask(nullptr, ui::Avviso::OkWarning, {"riga"});
    EXPECT_EQ(points, 10);
}

// Both orientations, with the receipt page: the PDF shows every page as the preview drew it, and the
// success names the file with the information icon.
TEST_F(SlipDialog, PdfShowsEverySlipPageAsPreviewed) {
    SetColumns(9);
    // The vertical print's own calibration: the same boxes, so its marks land on the page too.
    for (const char* name : {"stampaver.txt", "generic.txt"}) {
        const auto from = program.ProgramFolder / "enal" / (std::string(name) == "generic.txt" ? "genericori.txt" : "stampaori.txt");
        ASSERT_TRUE(std::filesystem::copy_file(from, program.ProgramFolder / "enal" / name));
    }
    std::vector<MessageRequest> notices;
    printer->ShowMessage = [&](const MessageRequest& m) {
        notices.push_back(m);
        return platform::printing::kAnswerOk;
    };
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        program.settings.PrintOrientation = static_cast<int16_t>(orientation);
        notices.clear();
        auto d = Dialog();
        ASSERT_TRUE(d->Load());
        d->OpCedola[1]->click();
        std::vector<QImage> previewed;
        d->ShowPreview = [&](ui::frm_PrinterPreview& w) { previewed = printing_test::SheetsAt(w, printing_test::SheetSizeAt(*printer)); };
        d->PulsStampa_Click(1);
        ASSERT_EQ(previewed.size(), 2u) << "the receipt and the slip";

        d->Combo1->setCurrentText(ui::kPdfPrinterChoice);
        d->Combo1_Click();
        answers = {1, 1};
        d->PulsStampa_Click(0);
        const QString pdf = dir.filePath("out.pdf");
        ASSERT_EQ(printing_test::PdfPageCount(pdf), 2);
        for (int n = 1; n <= 2; ++n)
            EXPECT_TRUE(printing_test::PdfPageShows(pdf, n, previewed[static_cast<size_t>(n - 1)])) << "the sheet as the preview draws it";
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].icon, MessageRequest::Icon::Information);
        EXPECT_EQ(notices[0].title, "Stampa su file PDF:");
        EXPECT_EQ(notices[0].text, "Le schedine sono state salvate nel file:\n" + pdf);
        EXPECT_EQ(printer->FileNotice, QString::fromUtf8("La stampa è stata salvata nel file:")) << "other prints keep their own words";
    }
}

TEST_F(SlipDialog, ReceiptPageComesFirstAndRangesCountPages) {
    SetColumns(81 * 3);  // three merged rows? the last four matches are triples: one row
    program.settings.ColumnsPerSlip = 1;
    program.settings.CouplingMode = 1;  // "No": the columns are the rows
    auto d = Dialog();
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(d->SlipCount, 243);
    d->OpCedola[1]->click();
    d->SetRange(1, 3);
    int pages = 0;
    d->ShowPreview = [&](ui::frm_PrinterPreview& w) { pages = w.Preview().Pages(); };
    d->PulsStampa_Click(1);
    EXPECT_EQ(pages, 4) << "the receipt and three slips, no empty page";
    EXPECT_EQ(program.system.SystemCostText, "121,50") << "the receipt prices every column";
    d->SetRange(3, 5);
    d->PulsStampa_Click(1);
    EXPECT_EQ(pages, 3) << "no receipt when the range starts later";
}

TEST_F(SlipDialog, CancelFinishesTheSlipInHandAndKeepsForeignRows) {
    SetColumns(10);
    program.settings.ColumnsPerSlip = 1;
    program.settings.CouplingMode = 1;
    core::ImpostaStampa::PrintSettings stored;
    for (int r = 1; r <= 18; ++r) stored.RowsInPlay[r] = 1;
    ASSERT_TRUE(core::ImpostaStampa::SavePrintSettings(program, stored));
    auto d = Dialog();
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(d->SlipCount, 10);
    int pages = 0;
    d->ShowPreview = [&](ui::frm_PrinterPreview& w) { pages = w.Preview().Pages(); };
    QTimer::singleShot(0, d.get(), [&d] { d->PulsanteGiu[3]->click(); });
    d->PulsStampa_Click(1);
    EXPECT_EQ(pages, 1) << "the slip in hand is finished, no other is drawn";
    EXPECT_TRUE(program.system.PrintingMarker.empty());
    EXPECT_TRUE(d->PulsanteGiu[1]->isEnabled());
    // A domestic print never unticks the foreign slip's stored rows.
    d->PulsanteGiu_Click(1);
    core::ImpostaStampa::PrintSettings back;
    core::ImpostaStampa::LoadPrintSettings(program, back);
    EXPECT_EQ(back.RowsInPlay, stored.RowsInPlay);
}

// The range's ends are put in order only when a bar is left, whichever way the user moves it and
// whichever way the focus goes: moved past the other end and back before leaving, the other end stays.
TEST_F(SlipDialog, RangeBarsOrderTheEndsOnlyWhenLeft) {
    SetColumns(10);
    program.settings.ColumnsPerSlip = 1;
    program.settings.CouplingMode = 1;
    enum class Way { Keys, Pointer };
    struct Case {
        const char* name;
        int bar;                   // 5 "Stampa dal  N°", 6 "al N°"
        int first, last;           // the range before
        std::vector<int> stops;    // the values the bar passes through, the last one where it rests
        bool leave;                // the focus leaves the bar before the preview
        Way way;
        int wantFirst, wantLast;   // the range the preview prints
    };
    const Case cases[] = {
        {"start past the end and back, keys",       5, 1, 5, {7, 3}, false, Way::Keys,    3, 5},
        {"start past the end and back, pointer",    5, 1, 5, {7, 3}, false, Way::Pointer, 3, 5},
        {"start left past the end, keys",           5, 1, 5, {7},    true,  Way::Keys,    7, 7},
        {"start left past the end, pointer",        5, 1, 5, {7},    true,  Way::Pointer, 7, 7},
        {"end below the start and back, keys",      6, 4, 8, {2, 6}, false, Way::Keys,    4, 6},
        {"end below the start and back, pointer",   6, 4, 8, {2, 6}, false, Way::Pointer, 4, 6},
        {"end left below the start, keys",          6, 4, 8, {2},    true,  Way::Keys,    2, 2},
        {"end left below the start, pointer",       6, 4, 8, {2},    true,  Way::Pointer, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Dialog();
        ASSERT_TRUE(d->Load());
        ASSERT_EQ(d->SlipCount, 10);
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        d->SetRange(c.first, c.last);
        QScrollBar* bar = d->HScrollOrizz[static_cast<std::size_t>(c.bar)];
        QScrollBar* other = d->HScrollOrizz[static_cast<std::size_t>(11 - c.bar)];
        const int otherValue = other->value();
        if (c.way == Way::Keys) {
            // Tabbed to, and moved with the arrows.
            ASSERT_TRUE(bar->focusPolicy() & Qt::TabFocus);
            bar->setFocus(Qt::TabFocusReason);
            for (int stop : c.stops)
                for (int k = 0; k < 20 && bar->value() != stop; ++k) QTest::keyClick(bar, bar->value() < stop ? Qt::Key_Right : Qt::Key_Left);
            ASSERT_EQ(bar->value(), c.stops.back());
        } else {
            // Pressed and dragged.
            QTest::mousePress(bar, Qt::LeftButton, {}, bar->rect().center());
            for (int stop : c.stops) {
                bar->setSliderDown(true);
                bar->setSliderPosition(stop);
            }
            bar->setSliderDown(false);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->rect().center());
            bar->setValue(c.stops.back());
        }
        ASSERT_TRUE(bar->hasFocus());
        EXPECT_EQ(other->value(), otherValue) << "nothing moves while the bar keeps the focus";
        if (c.leave) {
            if (c.way == Way::Keys) QTest::keyClick(bar, Qt::Key_Tab);
            else QTest::mouseClick(d->Textboxx[5], Qt::LeftButton);
            ASSERT_FALSE(bar->hasFocus());
        }
        int pages = 0;
        d->ShowPreview = [&](ui::frm_PrinterPreview& w) { pages = w.Preview().Pages(); };
        QTest::mouseClick(d->PulsStampa[1], Qt::LeftButton);
        EXPECT_EQ(d->FirstSlipNumber, c.wantFirst);
        EXPECT_EQ(d->LastSlipNumber, c.wantLast);
        EXPECT_EQ(d->Textboxx[5]->text(), QString::number(c.wantFirst));
        EXPECT_EQ(d->Textboxx[6]->text(), QString::number(c.wantLast));
        EXPECT_EQ(pages, c.wantLast - c.wantFirst + 1);
    }
}

TEST_F(SlipDialog, AtMost32750Slips) {
    program.settings.ColumnsPerSlip = 1;
    program.settings.CouplingMode = 1;
    SetColumns(32'750);
    EXPECT_TRUE(Dialog()->Load());
    SetColumns(32'751);
    program.system.MergedRowCount = 0;
    EXPECT_FALSE(Dialog()->Load());
    EXPECT_EQ(boxes.back().title, "Troppe Schedine da stampare:");
    EXPECT_EQ(boxes.back().lines[1], "Troppe schedine da stampare:32751");
}

// A slip printer that was removed: the last installed printer is current, the prompt names it and
// the slips go there once the user says yes.
TEST_F(SlipDialog, ARemovedPrinterLeavesTheLastInstalledOneToPrintOn) {
    SetColumns(3);
    printer->SetInstalledOverride(QStringList{"Alfa", "Beta"});
    auto d = Dialog();
    ASSERT_TRUE(d->Load());
    program.settings.SelectedPrinter = "Sparita";
    answers = {2};
    d->PulsStampa_Click(0);
    EXPECT_TRUE(Titles().contains("Stampante in corso... Beta"));
    EXPECT_FALSE(Titles().contains("Stampante non trovata:"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    answers = {1, 1};
    d->PulsStampa_Click(0);
    EXPECT_EQ(printer->DeviceName(), "Beta");
    EXPECT_EQ(printing_test::PdfPageCount(dir.filePath("out.pdf")), 1);
}

TEST_F(SlipDialog, CancelledMergeLeavesNoRowsAndUnlocks) {
    SetColumns(81);
    program.system.MergedRowCount = 5;  // a stale count with no row file behind it
    program.system.StoredMergedRowCount = 5;
    std::vector<bool> locks;
    auto d = Dialog();
    d->LockMain = [&](bool locked) { locks.push_back(locked); };
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ui::ImpostaStampa2*>(w)) {
                EXPECT_FALSE(p->close()) << "the close box waits for the merge";
                p->Esci->click();
            }
    });
    EXPECT_FALSE(d->Load());
    EXPECT_EQ(program.system.MergedRowCount, 0);
    EXPECT_EQ(program.system.StoredMergedRowCount, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("qmr/prova.ss2")));
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ui::ImpostaStampa2*>(w) && w->isVisible());
}

// The merge progress reads whole in this platform's font: its caption takes what it needs, the
// pass number follows it without touching it, and both stay inside the window of its stated size.
TEST_F(SlipDialog, MergeProgressCaptionAndPassReadWhole) {
    ui::ImpostaStampa2 progress(program, {});
    progress.Progress({3, 1, 10});  // the first step of pass 3
    QApplication::processEvents();
    EXPECT_EQ(progress.size(), ui::PxSize(3690, 1665));
    EXPECT_EQ(progress.Label1->text(), "Accoppamento In corso..    Fase=");
    EXPECT_EQ(progress.Label1->pos(), ui::PxRect(120, 720, 0, 0).topLeft());
    EXPECT_GE(progress.Label1->width(), progress.Label1->sizeHint().width());
    EXPECT_GT(progress.Label2->x(), progress.Label1->geometry().right());
    EXPECT_EQ(progress.Label2->text(), "3");
    EXPECT_GE(progress.Label2->width(), progress.Label2->sizeHint().width());
    EXPECT_LE(progress.Label2->geometry().right(), progress.width());
    progress.Finish();
}

TEST_F(SlipDialog, ForeignRowsInPlayFollowTheMatchCount) {
    SetColumns(3);
    program.system.MatchCount = 13;
    program.settings.SlipLayout = 1;
    program.settings.ForeignColumnsPerSlip = 13;
    auto d = Dialog();
    ASSERT_TRUE(d->Load());
    EXPECT_TRUE(d->Frame1->isVisibleTo(d.get()));
    // The foreign slip's rows take the window's larger size.
    d->show();
    QApplication::processEvents();
    const QSize foreign = ui::PxSize(10245, 7620);
    EXPECT_EQ(d->size(), test::ExpectedSize(*d, foreign));
    EXPECT_LE(d->width(), test::FontAllowance(foreign).width());
    EXPECT_LE(d->height(), test::FontAllowance(foreign).height());
    for (int i = 6; i <= 14; ++i) d->Check1[i]->click();
    EXPECT_EQ(d->Frame1->title(), "13");
    EXPECT_FALSE(d->Check1[14]->isChecked()) << "a ninth row beyond 5 is unticked again";
    d->Check1[13]->click();
    d->PulsStampa_Click(1);
    EXPECT_EQ(boxes.back().lines[1], "Selezionare tanti numeri");

    // Any other count prints on the domestic slip.
    program.system.MatchCount = 12;
    auto domestic = Dialog();
    ASSERT_TRUE(domestic->Load());
    EXPECT_EQ(program.settings.SlipLayout, 0);
}

TEST_F(SlipDialog, F8FromTheMainWindowWritesTheHandOverAndRestoresShares) {
    SetColumns(3);
    program.system.ShareCount = 4;
    program.tables.QuoteCount = 1;
    ui::QMRPelvano main(program);
    ui::InstallSlipPrinting(main, program);
    ASSERT_TRUE(main.toolButton(17)->isEnabled());
    ASSERT_TRUE(main.menuItem(ui::QMRPelvano::Menu::MenuStampa, 2)->isEnabled());
    int seenShares = 0;
    static int* shares;
    static core::Program* prog;
    shares = &seenShares;
    prog = &program;
    ui::PrintSlipsFromMain(main, program, [](ui::ImpostaStampa& d) {
        *shares = prog->tables.QuoteCount;
        // Once it shows (the merge of the opening lets events run before that).
        auto* timer = new QTimer(&d);
        QObject::connect(timer, &QTimer::timeout, &d, [&d] {
            if (d.isVisible()) d.PulsanteGiu[1]->click();
        });
        timer->start(5);
    });
    EXPECT_EQ(seenShares, 4);
    EXPECT_EQ(program.tables.QuoteCount, 1);
    EXPECT_EQ(program.tables.OpeningMode, "Cedolina");
    EXPECT_TRUE(QFile::exists(dir.filePath("giocate/cedolina.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("enal/variestampa.txt"))) << "Chiudi saves the settings";

    ui::Stampante setup(program, *printer);
    setup.Combo1->setCurrentText("Alfa");
    setup.Accept();
    EXPECT_EQ(program.settings.LastUsedPrinter, "Alfa");
}

}  // namespace
