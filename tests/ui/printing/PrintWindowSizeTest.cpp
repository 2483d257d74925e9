// The print windows keep their size and their buttons their places over a preview: the progress of
// a print or a merge shows inside the room the window had when it opened, so a second click where a
// button was still finds it.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {

class PrintWindowSize : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        printer = PdfPrinter();
        program.system.SystemName = "prova";
        program.system.MatchCount = 14;
        program.settings.ColumnsPerSlip = 8;
        // The last three matches in full: the slips and the listing both merge their rows first.
        auto& sys = program.system;
        const int n = 27;
        sys.SystemColumns.Redim(14, static_cast<std::size_t>(n) + 1);
        for (int c = 1; c <= n; ++c) {
            int v = c - 1;
            for (int m = 14; m >= 1; --m, v /= 3) sys.SystemColumns.Set(m, static_cast<std::size_t>(c), static_cast<uint8_t>(1 << (v % 3)));
        }
        sys.SystemColumnCount = sys.AcceptedColumnCount = n;
    }
    std::unique_ptr<platform::printing::Printer> printer;
};

// Where a window and its buttons stand, in the window's own coordinates.
struct Layout {
    QSize size;
    std::vector<QRect> buttons;
    bool operator==(const Layout&) const = default;
};

Layout Measure(QWidget& w, const std::vector<QPushButton*>& buttons) {
    QApplication::processEvents();
    Layout l{w.size(), {}};
    for (QPushButton* b : buttons) l.buttons.push_back(QRect(b->mapTo(&w, QPoint(0, 0)), b->size()));
    return l;
}

std::ostream& operator<<(std::ostream& os, const Layout& l) {
    os << l.size.width() << "x" << l.size.height();
    for (const auto& r : l.buttons) os << " [" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << "]";
    return os;
}

TEST_F(PrintWindowSize, PrintWindowsKeepTheirSizeAndButtonsOverAPreview) {
    struct Window {
        const char* name;
        std::unique_ptr<QWidget> window;
        std::vector<QPushButton*> buttons;
        std::function<void()> preview;  // opens the preview and closes it
    };
    std::vector<Layout> whilePreviewed;
    auto showAndClose = [&](QWidget& owner, const std::vector<QPushButton*>& buttons, QWidget& preview) {
        whilePreviewed.push_back(Measure(owner, buttons));
        preview.show();
        QApplication::processEvents();
        preview.close();
    };

    std::vector<Window> windows;
    {
        auto d = std::make_unique<ui::ImpostaStampa>(program, printer.get());
        ASSERT_TRUE(d->Load());
        std::vector<QPushButton*> buttons{d->PulsStampa[0], d->PulsStampa[1], d->PulsanteGiu[4], d->PulsanteGiu[1]};
        auto* raw = d.get();
        d->ShowPreview = [&, raw, buttons](ui::frm_PrinterPreview& p) { showAndClose(*raw, buttons, p); };
        windows.push_back({"Stampa schedine:", std::move(d), buttons, [raw] { raw->PulsStampa[1]->click(); }});
    }
    {
        auto w = std::make_unique<ui::StampaTabulato>(program, 0, printer.get());
        w->ChStampa[4]->setChecked(true);  // the listing: the rows are merged, with their progress
        std::vector<QPushButton*> buttons{w->AnteprimaStampa, w->PulsanteGiu[0], w->PulsanteGiu[1]};
        auto* raw = w.get();
        w->ShowPreview = [&, raw, buttons](ui::Frm_P2& p) { showAndClose(*raw, buttons, p); };
        windows.push_back({"Stampa:", std::move(w), buttons, [raw] { raw->AnteprimaStampa->click(); }});
    }

    for (auto& w : windows) {
        SCOPED_TRACE(w.name);
        w.window->show();
        const Layout opened = Measure(*w.window, w.buttons);
        whilePreviewed.clear();
        w.preview();
        ASSERT_EQ(whilePreviewed.size(), 1u) << "the preview was shown";
        EXPECT_EQ(whilePreviewed[0], opened) << "while the preview is up";
        EXPECT_EQ(Measure(*w.window, w.buttons), opened) << "after the preview closed";
        w.preview();  // a second time, from the same places
        EXPECT_EQ(Measure(*w.window, w.buttons), opened);
        w.window->hide();
    }
}

// The receipt options of "Stampa schedine:" show and hide the receipt layout button; the window, its
// buttons and the printer list stay as they opened whichever option is chosen.
TEST_F(PrintWindowSize, SlipDialogKeepsItsPlacesOverTheReceiptOptions) {
    ui::ImpostaStampa d(program, printer.get());
    ASSERT_TRUE(d.Load());
    d.OpCedola[0]->click();
    d.show();
    const std::vector<QPushButton*> buttons{d.PulsStampa[0], d.PulsStampa[1], d.PulsanteGiu[4], d.PulsanteGiu[1]};
    const Layout opened = Measure(d, buttons);
    const int listWidth = d.Combo1->width();
    for (int option : {2, 0, 1, 2}) {
        d.OpCedola[option]->click();
        EXPECT_EQ(d.PulsanteGiu[0]->isVisible(), option == 2);
        EXPECT_EQ(Measure(d, buttons), opened) << "option " << option;
        EXPECT_EQ(d.Combo1->width(), listWidth) << "option " << option;
    }
    d.PulsanteGiu[1]->click();
}

// While the slips are drawn the frames and buttons the user may not touch stay in sight, disabled,
// and the progress shows without moving anything.
TEST_F(PrintWindowSize, SlipDialogShowsItsFramesDisabledWhileSlipsAreDrawn) {
    ui::ImpostaStampa d(program, printer.get());
    ASSERT_TRUE(d.Load());
    d.show();
    const std::vector<QPushButton*> buttons{d.PulsStampa[0], d.PulsStampa[1], d.PulsanteGiu[4], d.PulsanteGiu[1]};
    const Layout opened = Measure(d, buttons);
    bool seen = false;
    QTimer::singleShot(0, &d, [&] {
        seen = true;
        EXPECT_TRUE(d.FrameS[4]->isVisible()) << "the progress";
        for (int i : {0, 1, 2, 3, 6}) {
            EXPECT_TRUE(d.FrameS[i]->isVisible()) << "FrameS " << i;
            EXPECT_FALSE(d.FrameS[i]->isEnabled()) << "FrameS " << i;
        }
        for (QPushButton* b : {d.PulsanteGiu[4], d.PulsanteGiu[1]}) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
        EXPECT_EQ(Measure(d, buttons), opened);
    });
    d.ShowPreview = [](ui::frm_PrinterPreview&) {};
    d.PulsStampa[1]->click();
    EXPECT_TRUE(seen) << "the drawing gave way to the event loop";
    EXPECT_FALSE(d.FrameS[4]->isVisible());
    EXPECT_TRUE(d.FrameS[3]->isEnabled());
    EXPECT_EQ(Measure(d, buttons), opened);
    d.PulsanteGiu[1]->click();
}

}  // namespace
