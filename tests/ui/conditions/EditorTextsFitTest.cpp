// Every text of the generic editor's rule frame reads whole at the default font: the row labels
// ("Interruzioni", "Consecutivi") and the "----" of each level box; every condition editor's lists
// open wide enough and its level lists hold the texts its window writes.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "../app/ListsFit.h"
#include "../app/ShellFixture.h"
#include "core/conditions/ConditionKinds.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/FuturoSections.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/Links.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/ValueGridEditor.h"
#include "ui/conditions/livellazione.h"

namespace {

namespace cc = core::conditions;

class EditorTextsFit : public test::ShellFixture {};

// The room a combo box gives its text: the style's edit field inside the box as it stands.
int TextRoom(const QComboBox& box) {
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = false;
    opt.frame = true;
    opt.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box).width();
}

TEST_F(EditorTextsFit, RowLabelsAndLevelBoxesReadWhole) {
    core::CaricaSistema::ResetSystem(program.system);
    for (int slot : {14, 4}) {
        SCOPED_TRACE(slot);
        ui::GenericConditionEditor ed(program, *cc::GenericKindFor(slot));
        ed.show();
        const ui::Grid* g = ed.grid();
        const QFontMetrics fm(g->font());
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                EXPECT_LE(fm.horizontalAdvance(g->text(r, c)), g->columnWidth(c)) << g->text(r, c).toStdString();
        for (int r = 0; r < g->rowCount(); ++r) {
            QComboBox* box = ed.levelBox(r, 0);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->currentText(), "----");
            EXPECT_GE(TextRoom(*box), box->fontMetrics().horizontalAdvance("----")) << "row " << r;
        }
        // Each box stands in line with the value it grades.
        for (int v : {0, 13}) {
            QComboBox* box = ed.levelBox(0, v);
            ASSERT_NE(box, nullptr);
            const QRect cell = g->visualRect(g->model()->index(0, ed.columnOf(v)));
            const int cellLeft = g->viewport()->mapTo(&ed, cell.topLeft()).x();
            EXPECT_NEAR(box->mapTo(&ed, QPoint(0, 0)).x(), cellLeft, 3) << "value " << v;
        }
    }
}

// The level boxes stand as narrow as their values' columns, in twips; their lists open wide enough
// for every entry whatever the font, here a large one that no column of twips was made for.
TEST_F(EditorTextsFit, LevelListsOpenWideEnoughForEveryEntry) {
    core::CaricaSistema::ResetSystem(program.system);
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(before.pointSizeF() * 1.6);
    QApplication::setFont(large);
    {
        ui::GenericConditionEditor ed(program, *cc::GenericKindFor(14));
        ed.show();
        for (int v : {0, 13}) {
            QComboBox* box = ed.levelBox(0, v);
            ASSERT_NE(box, nullptr);
            box->showPopup();
            QAbstractItemView* list = box->view();
            for (int i = 0; i < box->count(); ++i)
                EXPECT_LE(list->sizeHintForIndex(box->model()->index(i, 0)).width(), list->viewport()->width()) << box->itemText(i).toStdString();
            box->hidePopup();
        }
    }
    QApplication::setFont(before);
}

class ConditionEditors : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 14;
    }
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
        enum Levels { None, Padded, Bare } levels;  // its level lists: blanks (" A", " T ", " II", "TT ") or bare letters
    };
    // The condition editors that the whole program's text check does not open, and the generic
    // editors of both groups.
    std::vector<Editor> Editors() {
        return {
            {"Somma91", [this] { return std::make_unique<ui::Somma91>(program); }, Editor::Padded},
            {"ConsDifferenziata", [this] { return std::make_unique<ui::ConsDifferenziata>(program); }, Editor::Padded},
            {"FormuleEscluse", [this] { return std::make_unique<ui::FormuleEscluse>(program); }, Editor::Padded},
            {"ColFilPunCol", [this] { return std::make_unique<ui::ColFilPunCol>(program); }, Editor::Padded},
            {"FuturoTre2", [this] { return std::make_unique<ui::FuturoTre2>(program); }, Editor::Padded},
            {"FuturoTre3", [this] { return std::make_unique<ui::FuturoTre3>(program); }, Editor::Padded},
            {"livellazione", [this] { return std::make_unique<ui::livellazione>(program); }, Editor::None},
            {"CondizioneSDT", [this] { return std::make_unique<ui::CondizioneSDT>(program); }, Editor::Padded},
            {"Matrici", [this] { return std::make_unique<ui::Matrici>(program); }, Editor::Bare},
            {"MatriciDue", [this] { return std::make_unique<ui::MatriciDue>(program); }, Editor::Padded},
            {"LinksPunti", [this] { return std::make_unique<ui::LinksPunti>(program); }, Editor::None},
            {"ColonneFiltroUguali", [this] { return std::make_unique<ui::ColonneFiltroUguali>(program); }, Editor::None},
            {"CondizPicchetto", [this] { return std::make_unique<ui::ValueGridEditor>(program, *cc::ValueGridKindFor("CondizPicchetto")); }, Editor::Padded},
            {"CondizPiccDue", [this] { return std::make_unique<ui::ValueGridEditor>(program, *cc::ValueGridKindFor("CondizPiccDue")); }, Editor::Padded},
            {"DistanzaPicchetto", [this] { return std::make_unique<ui::ValueGridEditor>(program, *cc::ValueGridKindFor("DistanzaPicchetto")); }, Editor::Padded},
            {"CondizioneDoppio", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *cc::GenericKindFor(8)); }, Editor::Padded},
            {"CondizioneDue", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *cc::GenericKindFor(38)); }, Editor::Padded},
            {"CondiziVortice", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *cc::GenericKindFor(16)); }, Editor::Padded},
            {"Condizione", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *cc::GenericKindFor(14)); }, Editor::Padded},
        };
    }
    template <class Check>
    void ForEachEditor(Check check) {
        for (const Editor& e : Editors()) {
            SCOPED_TRACE(e.name);
            auto w = e.open();
            w->show();
            QApplication::processEvents();
            check(e, *w);
            if (auto* d = qobject_cast<QDialog*>(w.get())) d->reject();
        }
    }
};

TEST_F(ConditionEditors, EveryListOpensWideEnough) {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(before.pointSizeF() * 1.6);
    QApplication::setFont(large);
    ForEachEditor([](const Editor&, QWidget& w) { EXPECT_EQ(test::ListsCutShort(w).join("\n").toStdString(), ""); });
    QApplication::setFont(before);
}

// Every list shows whichever entry is picked, the level lists too, though each stands as narrow as
// the value it grades.
TEST_F(ConditionEditors, EveryClosedListShowsItsWidestEntry) {
    ForEachEditor([&](const Editor&, QWidget& w) { EXPECT_EQ(test::ClosedListsCutShort(w).join("\n").toStdString(), ""); });
}

// The level lists hold "----" and the forty levels, with the blanks their windows write.
TEST_F(ConditionEditors, LevelListsCarryTheirWindowsTexts) {
    ForEachEditor([](const Editor& e, QWidget& w) {
        int lists = 0;
        for (QComboBox* box : w.findChildren<QComboBox*>()) {
            if (box->count() != 41 || box->itemText(0) != "----") continue;
            ++lists;
            SCOPED_TRACE(box->objectName().toStdString());
            const std::pair<int, const char*> padded[] = {{1, " A"}, {18, " T "}, {20, " V"}, {21, "AA"}, {29, " II"}, {30, " LL"}, {38, "TT "}, {40, "VV"}};
            const std::pair<int, const char*> bare[] = {{1, "A"}, {18, "T"}, {20, "V"}, {21, "AA"}, {29, "II"}, {30, "LL"}, {38, "TT"}, {40, "VV"}};
            for (const auto& [index, text] : e.levels == Editor::Padded ? padded : bare) EXPECT_EQ(box->itemText(index), text) << index;
        }
        EXPECT_EQ(lists > 0, e.levels != Editor::None);
    });
}

}  // namespace
