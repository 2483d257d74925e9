// Numbers typed into the windows' boxes: a figure past what the field holds ("99999999999", "9e9",
// "-1e400") is either not taken by the box or refused by the checked conversion when the window
// uses it; it is never converted out of range.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>

#include "../forecast/ForecastFixture.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/forecast/Picchetto.h"
#include "ui/archive/Ricerca.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/DigitBox.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/forecast/Pronostico3.h"

namespace {

namespace pf = core::PicchettoFile;

const char* const kTooLarge[] = {"99999999999", "9e9", "-1e400"};

class TypedNumbers : public test::ForecastFixture {
protected:
    // Types the text into the box as a user does, over whatever it held.
    static void Type(QLineEdit* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(TypedNumbers, BoxesTakeOnlyWhatTheirFieldHolds) {
    struct Window {
        const char* name;
        std::function<std::unique_ptr<QWidget>(core::Program&)> make;
        std::vector<const char*> boxes;
    };
    const Window windows[] = {
        {"Pronostico3", [](core::Program& p) { return std::make_unique<ui::Pronostico3>(p); },
         {"TexPicche_1", "TexPicche2_1", "TextNumUsc_2", "TextNumUsc_0", "TextNumUsc_1", "TextNumUsc_3"}},
        {"Ricerca",
         [](core::Program& p) {
             std::ofstream(p.PathOf("enal/archivio.cna")) << "001 06-01-2008 1111111111111  \r\n";  // without it the window stays closed
             return std::make_unique<ui::Ricerca>(p);
         },
         {"TextColUsc_0", "TextColUsc_1"}},
        {"ColonneFiltroUguali", [](core::Program& p) { return std::make_unique<ui::ColonneFiltroUguali>(p); },
         {"TexPicche1", "TexPiccheDue3", "TexPiccheTre0", "TexPiccheQua13"}},
        {"ConfrontaColonne", [](core::Program& p) { return std::make_unique<ui::ConfrontaColonne>(p); },
         {"TexPicche_1", "TexPiccheDue_2", "TextColUsc_0", "TextColUsc2_3"}},
    };
    for (const auto& w : windows) {
        auto window = w.make(program);
        window->show();
        for (const char* name : w.boxes) {
            auto* box = window->findChild<QLineEdit*>(name);
            ASSERT_NE(box, nullptr) << w.name << " " << name;
            for (const char* typed : kTooLarge) {
                Type(box, typed);
                QApplication::processEvents();
                const QString held = box->text();
                EXPECT_NE(held.toStdString(), std::string(typed)) << w.name << " " << name << " took " << typed;
                EXPECT_TRUE(ui::TypedNumber<int32_t>(held).has_value())
                    << w.name << " " << name << " holds " << held.toStdString() << " after " << typed;
            }
        }
    }
}

TEST_F(TypedNumbers, PicchettoEntrySavesARowWhateverTheBoxOfTwoHolds) {
    pf::Record stored(20);
    for (auto& row : stored.Values) row = {34, 33, 33};
    WritePicchetto("Picchetto/picchetto20.qmg", stored);
    ui::Pronostico3 form(program);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The box of 2 takes any key, but no more than a percentage's three characters; its value is
    // recomputed from the boxes of 1 and X.
    for (const char* typed : kTooLarge) {
        Type(form.TexPicche3[1], typed);
        EXPECT_LE(form.TexPicche3[1]->text().size(), 3) << typed;
        Type(form.TexPicche[1], "40");
        Type(form.TexPicche2[1], "35");
        Type(form.TexPicche3[1], typed);
        Type(form.TextNumUsc[2], typed);
        form.Cancella[3]->click();
        pf::Record back(20);
        ASSERT_TRUE(pf::Read(program.PathOf("picchetto/picchetto20.qmg"), back).opened) << typed;
        EXPECT_EQ(back.Values[0], (pf::Row{40, 35, 25})) << typed;
        EXPECT_GE(back.Contest, 0) << typed;
        EXPECT_LE(back.Contest, 9999) << typed;
    }
}

TEST_F(TypedNumbers, EqualPointsLimitsKeepWhatTheBoxShows) {
    ui::ColonneFiltroUguali d(program);
    d.show();
    for (const char* typed : kTooLarge) {
        Type(d.box(2, 4), typed);
        const auto shown = ui::TypedNumber<int32_t>(d.box(2, 4)->text());
        ASSERT_TRUE(shown.has_value()) << typed;
        EXPECT_EQ(core::ColonneFiltro::EqualPointsTable(program.system, 2)[4], *shown) << typed;
    }
    d.pressCancel();
}

}  // namespace
