// The system windows driven as a user drives them: save, save as, the system manager, "Imposta
// sistema" and the copy to and from another folder.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "../common/StatedSizeChecks.h"
#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "core/app/Files.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionsRepaint.h"
#include "core/engine/Runner.h"
#include "core/system/SystemFile.h"
#include "ui/app/GestioneSalva.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/system/FineApri.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"
#include "ui/system/SystemCommands.h"
#include "ui/system/Sviluppatore.h"

namespace {

using Menu = ui::QMRPelvano::Menu;

class SystemWindows : public test::ShellFixture {
protected:
    // The small runs show every step, and a timer stops them at their first.
    test::EveryReportYields everyReportYields_;
    std::string Bytes(const std::string& file) const { return core::files::ReadBytes(program.ProgramFolder / "qmr" / file, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    // Saves a small system under `name` through the core, as an earlier session would have.
    void SaveSystem(const std::string& name, const std::string& description, int columns) {
        systemtest::SaveColumnSystem(program.ProgramFolder, name, description, columns);
    }
    // Runs `action` once the next modal dialog is up (the dialog's own exec() is running).
    template <class Dialog> void WhenShown(std::function<void(Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            // A dialog the action left open would hold the test for ever.
            EXPECT_FALSE(dialog->isVisible());
            if (dialog->isVisible()) dialog->close();
        });
    }
};

QStringList Row(const ui::Grid& grid, int row) { return {grid.text(row, 0), grid.text(row, 1), grid.text(row, 2)}; }

}  // namespace

TEST_F(SystemWindows, SaveAsFiltersTheNameAndHandsItBack) {
    ui::GestioneSalva dialog("proposta");
    dialog.show();
    dialog.TextNome->clear();
    QTest::keyClicks(dialog.TextNome, "Sistema Uno.-_");
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("è"));
    QApplication::sendEvent(dialog.TextNome, &accented);
    EXPECT_EQ(dialog.TextNome->text(), "sistema uno");
    // The editing keys work; a paste by any key enters nothing.
    QTest::keyClick(dialog.TextNome, Qt::Key_Home);
    QTest::keyClick(dialog.TextNome, Qt::Key_Delete);
    QTest::keyClick(dialog.TextNome, Qt::Key_End);
    QTest::keyClick(dialog.TextNome, Qt::Key_Backspace);
    EXPECT_EQ(dialog.TextNome->text(), "istema un");
    QApplication::clipboard()->setText("../fuori");
    QTest::keyClick(dialog.TextNome, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog.TextNome, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(dialog.TextNome->text(), "istema un");
    // Selection keys arrive with a control character as their text, as the X server sends them; the
    // character typed next replaces what they selected. Other combinations still enter nothing.
    auto chord = [&](Qt::Key k, Qt::KeyboardModifiers m, const char* text) {
        QKeyEvent press(QEvent::KeyPress, k, m, QString::fromLatin1(text));
        QApplication::sendEvent(dialog.TextNome, &press);
    };
    chord(Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(dialog.TextNome->selectedText(), "istema un");
    QTest::keyClicks(dialog.TextNome, "nuovo");
    EXPECT_EQ(dialog.TextNome->text(), "nuovo");
    chord(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, "");
    EXPECT_EQ(dialog.TextNome->selectedText(), "nuovo");
    chord(Qt::Key_B, Qt::ControlModifier, "\x02");
    EXPECT_EQ(dialog.TextNome->text(), "nuovo");
    dialog.TextNome->setText("  due  nomi ");
    dialog.CommChiudi[0]->click();
    EXPECT_EQ(dialog.pendingName(), "due  nomi");

    ui::GestioneSalva cancelled("proposta");
    cancelled.show();
    QTest::keyClick(cancelled.TextNome, Qt::Key_Escape);
    EXPECT_EQ(cancelled.pendingName(), "");

    ui::GestioneSalva closed("proposta");
    closed.show();
    closed.close();
    EXPECT_EQ(closed.pendingName(), "proposta");
}

TEST_F(SystemWindows, EveryTableSurvivesSaveNewAndOpenThroughTheMainWindow) {
    ui::QMRPelvano window(program);
    window.startUp();
    auto& s = program.system;
    s.SystemName = "completo";
    systemtest::FillEverything(s);
    systemtest::FillColumns(s, 1500);
    s.SystemModified = true;
    const bool topFivePlusFive = s.TopFivePlusFiveActive == 1;
    program.settings.SaveColumnsWithSystem = 1;
    const std::string expected = core::SystemFile::Write(s, true);
    const auto column = s.SystemColumns.Column(1500);
    const std::vector<uint8_t> lastColumn(column.begin(), column.end());

    window.menuItem(Menu::MenuFile, 3)->trigger();  // "Salva"
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(s.SystemModified);
    EXPECT_EQ(Bytes("completo.sse"), expected);

    auto* window_ = &window;
    auto reducedLabelColour = [window_] { return window_->forecastWindow()->Labba[3]->styleSheet(); };
    window.statusPanel(1)->setText("Previsione Colonne = 812");
    window.menuItem(Menu::MenuFile, 1)->trigger();  // "Nuovo"
    EXPECT_EQ(s.SystemColumnCount, 0);
    EXPECT_NE(core::SystemFile::Write(s, true), expected);
    EXPECT_EQ(window.statusPanel(1)->text(), "Previsione Colonne = 0");
    EXPECT_TRUE(reducedLabelColour().contains("#ffc0c0")) << reducedLabelColour().toStdString();

    WhenShown<ui::GestioneSistemi>([](ui::GestioneSistemi& manager) {
        ASSERT_EQ(manager.MSFGestioneS->text(0, 1), "completo");
        if (!manager.CheckAprChiudi->isChecked()) manager.CheckAprChiudi->click();
        manager.CommApri->click();
    });
    // The Top 5+5 rebuild after the opening finds no ranking: "No" to the selection window.
    if (topFivePlusFive) answers = {2};
    window.menuItem(Menu::MenuFile, 2)->trigger();  // "Apri" (F3)
    EXPECT_EQ(s.SystemName, "completo");
    EXPECT_EQ(core::SystemFile::Write(s, true), expected);
    const auto loaded = s.SystemColumns.Column(1500);
    EXPECT_EQ(std::vector<uint8_t>(loaded.begin(), loaded.end()), lastColumn);
    EXPECT_TRUE(window.windowTitle().contains("completo"));
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / "qmr" / "qmr.qmr"));  // the columns' temporary copy
    EXPECT_TRUE(reducedLabelColour().contains("#80ffff")) << "a reduced system: " << reducedLabelColour().toStdString();
}

// A system loads with the "il 9" options it was saved with, whatever count was in play before it:
// only the user's own switch below 13 matches clears them.
TEST_F(SystemWindows, ASystemLoadsItsIl9OptionsWhateverCountWasInPlay) {
    ui::QMRPelvano window(program);
    window.startUp();
    auto& s = program.system;
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    forecast->SetMatchCountText(13);
    s.SystemName = "nove";
    s.Il9Participation = 2;
    s.Il9OncePerEqualColumns = 2;
    s.SystemModified = true;
    window.menuItem(Menu::MenuFile, 3)->trigger();  // "Salva"
    ASSERT_TRUE(boxes.empty());
    for (const int inPlay : {13, 14, 12, 3}) {
        SCOPED_TRACE(inPlay);
        forecast->SetMatchCountText(inPlay);
        s.Il9Participation = s.Il9OncePerEqualColumns = 1;
        s.SystemModified = false;
        WhenShown<ui::GestioneSistemi>([](ui::GestioneSistemi& manager) {
            if (!manager.CheckAprChiudi->isChecked()) manager.CheckAprChiudi->click();
            manager.MSFGestioneS->setCurrent(0, 1);
            manager.CommApri->click();
        });
        window.menuItem(Menu::MenuFile, 2)->trigger();  // "Apri" (F3)
        EXPECT_EQ(s.SystemName, "nove");
        EXPECT_EQ(s.MatchCount, 13);
        EXPECT_EQ(forecast->CombInGioco->currentText(), " 13");
        EXPECT_EQ(s.Il9Participation, 2);
        EXPECT_EQ(s.Il9OncePerEqualColumns, 2);
    }
    forecast->SetMatchCountText(12);
    EXPECT_EQ(s.Il9Participation, 0);
    EXPECT_EQ(s.Il9OncePerEqualColumns, 0);
}

// "il 9" is played at 13 and 14 matches: its counters show there and nowhere else, and the system
// keeps its options there and has none below, whether the count came with the start, a switch or an
// opened system.
TEST_F(SystemWindows, Il9CountersAndOptionsFollowTheCountWhicheverWayItCame) {
    const int counts[] = {3, 12, 13, 14};
    struct Seen { bool counters; int32_t participation, once; };
    const auto seen = [](const core::Program& p, const ui::Pronostico& forecast) {
        return Seen{forecast.FramIL9->isVisibleTo(&forecast), p.system.Il9Participation, p.system.Il9OncePerEqualColumns};
    };
    const auto expect = [](const Seen& got, int count, bool kept) {
        EXPECT_EQ(got.counters, count >= 13);
        EXPECT_EQ(got.participation, kept ? 2 : 0);
        EXPECT_EQ(got.once, kept ? 2 : 0);
    };

    for (const int count : counts) {  // the start
        SCOPED_TRACE(testing::Message() << "start at " << count);
        core::Program started;
        started.ProgramFolder = program.ProgramFolder;
        started.ShippedDataFolder = program.ShippedDataFolder;
        ASSERT_TRUE(core::Settings::SaveMatchCount(started, count));
        started.system.Il9Participation = started.system.Il9OncePerEqualColumns = 2;
        ui::QMRPelvano window(started);
        window.startUp();
        ASSERT_EQ(started.system.MatchCount, count);
        expect(seen(started, *window.forecastWindow()), count, count >= 13);
    }

    ASSERT_TRUE(core::Settings::SaveMatchCount(program, 14));
    ui::QMRPelvano window(program);
    window.startUp();
    auto& s = program.system;
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    // The switch, from every count to every other one.
    const int walk[] = {14, 3, 12, 3, 13, 3, 14, 12, 13, 12, 14, 13, 14, 3};
    for (std::size_t i = 1; i < std::size(walk); ++i) {
        SCOPED_TRACE(testing::Message() << "switch " << walk[i - 1] << " -> " << walk[i]);
        ASSERT_EQ(s.MatchCount, walk[i - 1]);
        s.Il9Participation = s.Il9OncePerEqualColumns = 2;
        forecast->SetMatchCountText(walk[i]);
        expect(seen(program, *forecast), walk[i], walk[i] >= 13);
    }

    // The load: a system saved at each count with "il 9" on, opened at each count in play.
    for (const int count : counts) {
        forecast->SetMatchCountText(count);
        s.SystemName = "nove" + std::to_string(count);
        s.Il9Participation = s.Il9OncePerEqualColumns = 2;
        s.SystemModified = true;
        window.menuItem(Menu::MenuFile, 3)->trigger();  // "Salva"
        ASSERT_TRUE(boxes.empty());
    }
    for (const int inPlay : counts)
        for (const int count : counts) {
            SCOPED_TRACE(testing::Message() << "system of " << count << " opened at " << inPlay);
            forecast->SetMatchCountText(inPlay);
            s.Il9Participation = s.Il9OncePerEqualColumns = 1;
            s.SystemModified = false;
            const QString name = "nove" + QString::number(count);
            WhenShown<ui::GestioneSistemi>([name](ui::GestioneSistemi& manager) {
                if (!manager.CheckAprChiudi->isChecked()) manager.CheckAprChiudi->click();
                for (int r = 0; r < manager.MSFGestioneS->rowCount(); ++r)
                    if (manager.MSFGestioneS->text(r, 1) == name) manager.MSFGestioneS->setCurrent(r, 1);
                manager.CommApri->click();
            });
            window.menuItem(Menu::MenuFile, 2)->trigger();  // "Apri" (F3)
            ASSERT_EQ(s.SystemName, name.toStdString());
            ASSERT_EQ(s.MatchCount, count);
            expect(seen(program, *forecast), count, count >= 13);
        }
}

TEST_F(SystemWindows, ConditionsListFollowsNewOpenedAndDiscardedSystems) {
    ui::QMRPelvano window(program);
    window.startUp();
    ui::CondizioniInGioco* list = nullptr;
    for (auto* sub : window.mdiArea()->subWindowList())
        if (auto* l = qobject_cast<ui::CondizioniInGioco*>(sub->widget())) list = l;
    ASSERT_NE(list, nullptr);
    auto shows = [&](const core::CurrentSystem& system) {
        const auto expected = core::conditions::RepaintConditionsList(system);
        for (int r = 0; r < core::conditions::kListRows; ++r)
            for (int c = 0; c < core::conditions::kListCols; ++c) {
                const int colour = expected.cell[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (colour != core::conditions::kUnpainted && list->grid()->backColour(r, c) != colour) return false;
            }
        return true;
    };
    const core::CurrentSystem empty;
    core::CurrentSystem active;
    active.ConditionActive[1] = 1;
    ASSERT_FALSE(core::conditions::RepaintConditionsList(active).cell == core::conditions::RepaintConditionsList(empty).cell);

    // A system with an active condition, saved by an earlier session.
    {
        core::Program other;
        other.ProgramFolder = program.ProgramFolder;
        other.system.SystemName = "attiva";
        other.system.MatchCount = program.system.MatchCount;
        other.system.ConditionActive[1] = 1;
        ASSERT_TRUE(core::CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings));
    }
    WhenShown<ui::GestioneSistemi>([](ui::GestioneSistemi& manager) {
        if (!manager.CheckAprChiudi->isChecked()) manager.CheckAprChiudi->click();
        manager.CommApri->click();
    });
    window.menuItem(Menu::MenuFile, 2)->trigger();  // "Apri" (F3)
    ASSERT_EQ(program.system.SystemName, "attiva");
    EXPECT_TRUE(shows(program.system)) << "after Apri";

    window.menuItem(Menu::MenuFile, 1)->trigger();  // "Nuovo"
    EXPECT_TRUE(shows(empty)) << "after Nuovo";

    // "Imposta sistema" discarding the columns takes the mark of modified conditions with them.
    systemtest::FillColumns(program.system, 3);
    program.system.ColumnsPresent = true;
    core::Multiuso::MarkConditionsModified(program.engine, program.system, program.settings);
    ASSERT_TRUE(list->modifiedLabel()->isVisibleTo(list));
    WhenShown<ui::Sviluppatore>([](ui::Sviluppatore& dialog) {
        QTest::mouseClick(dialog.Option1[1], Qt::LeftButton, {}, QPoint(4, dialog.Option1[1]->height() / 2));
        dialog.CalcSviluppo[1]->click();  // "OK"
    });
    window.menuItem(Menu::Condizioni, 1)->trigger();  // "Imposta sistema" (F11)
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    EXPECT_FALSE(list->modifiedLabel()->isVisibleTo(list));
}

TEST_F(SystemWindows, SaveRefusesArchivioAndShowsTheProgressBoxThatCancels) {
    auto& s = program.system;
    s.SystemName = "archivio";
    EXPECT_FALSE(ui::SaveCurrentSystem(nullptr, program));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 113);
    EXPECT_EQ(boxes[0].lines[0], "Non e possibile salvare un sistema col nome ''archivio''");
    EXPECT_EQ(boxes[0].lines[3], "e modificarlo, ma si deve salvare con un nome diverso!");
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "qmr" / "archivio.sse"));

    s.SystemName = "lungo";
    program.settings.SaveColumnsWithSystem = 1;
    systemtest::FillColumns(s, 2500);
    ASSERT_TRUE(ui::SaveCurrentSystem(nullptr, program));
    const std::string before = Bytes("lungo.cna");

    systemtest::FillColumns(s, 3000);
    QTimer::singleShot(0, [this] {
        // Inside the first yield: the box is up and refuses to close, "Annulla" stops the save.
        auto boxes = QApplication::topLevelWidgets();
        for (QWidget* w : boxes)
            if (auto* box = qobject_cast<ui::FineApri*>(w); box && box->isVisible()) {
                EXPECT_EQ(box->windowTitle(), "Carica sistema = lungocna");
                EXPECT_EQ(box->LabCarSal[1]->text(), "3000");
                EXPECT_EQ(box->LabCarSal[2]->text(), "1000");
                EXPECT_FALSE(box->close());
                box->CommAnn->click();
            }
    });
    EXPECT_FALSE(ui::SaveCurrentSystem(nullptr, program));
    EXPECT_EQ(Bytes("lungo.cna"), before);
    EXPECT_EQ(program.systemRun.ProgressCancel, 0);
    EXPECT_EQ(s.SystemColumnCount, 3000);
}

TEST_F(SystemWindows, SaveAsWritesTheColumnsUnderTheNewNameOnceAllowed) {
    ui::QMRPelvano window(program);
    window.startUp();
    SaveSystem("esistente", "vecchio", 0);
    auto& s = program.system;
    s.SystemDescription = "nuovo";
    program.settings.SaveColumnsWithSystem = 1;
    systemtest::FillColumns(s, 6);
    ASSERT_TRUE(core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings));  // the columns are saved under the old name
    EXPECT_FALSE(s.ColumnsUnsaved);
    int standardAnswer = 7;
    test::AnswerStandardBoxes([&](const QString&, const QString&) { return standardAnswer; });
    auto saveAs = [&](const QString& typed) {
        WhenShown<ui::GestioneSalva>([typed](ui::GestioneSalva& d) {
            d.TextNome->setText(typed);
            d.CommChiudi[0]->click();
        });
        window.menuItem(Menu::MenuFile, 4)->trigger();
    };
    saveAs("esistente");  // "No": not replaced
    EXPECT_EQ(core::SystemFile::ReadSummary(Bytes("esistente.sse")).description, "vecchio");
    EXPECT_NE(s.SystemName, "esistente");

    standardAnswer = 6;
    saveAs("esistente");
    test::AnswerStandardBoxes({});
    EXPECT_EQ(s.SystemName, "esistente");
    EXPECT_EQ(core::SystemFile::ReadSummary(Bytes("esistente.sse")).description, "nuovo");
    EXPECT_EQ(core::text::SplitLines(Bytes("esistente.cna")).size(), 6u);  // the columns follow the new name
    EXPECT_TRUE(window.windowTitle().contains("esistente"));
}

TEST_F(SystemWindows, ManagerListsOpensReworksAndDeletes) {
    SaveSystem("colonne", "Con colonne", 7);
    SaveSystem("vuoto", "", 0);
    SaveSystem("condizioni", "Condizioni", 0);
    {   // A file written by hand with a capital name and a short header.
        std::filesystem::rename(program.ProgramFolder / "qmr" / "vuoto.sse", program.ProgramFolder / "qmr" / "VUOTO.SSE");
        std::ofstream(program.ProgramFolder / "qmr" / "rotto.sse") << " 1  2 \r\n";
        std::ofstream(program.ProgramFolder / "qmr" / "note.txt") << "x";
    }
    program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 0;
    ui::GestioneSistemi manager(program);
    manager.show();
    auto* grid = manager.MSFGestioneS;
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(Row(*grid, 0), (QStringList{"Con colonne", "colonne", " 7"}));
    EXPECT_EQ(Row(*grid, 1), (QStringList{"Condizioni", "condizioni", " 0"}));
    EXPECT_EQ(Row(*grid, 2), (QStringList{"Sistema Sconosciuto", "rotto", " 0"}));
    EXPECT_EQ(Row(*grid, 3), (QStringList{"Sistema Sconosciuto", "vuoto", " 0"}));
    EXPECT_EQ(grid->backColour(0, 0), 0xC0C0FF);
    EXPECT_EQ(grid->backColour(1, 0), 0xC0E0FF);
    EXPECT_EQ(manager.Text1->text(), "colonne");
    EXPECT_TRUE(manager.CheckRical->isEnabled());

    // A row without columns disables the re-work box.
    grid->setCurrentCell(1, 1);
    EXPECT_FALSE(manager.CheckRical->isEnabled());
    EXPECT_EQ(manager.Text1->text(), "condizioni");

    // Re-work with the conditions of another system: two steps, the columns of the first.
    grid->setCurrentCell(0, 1);
    manager.CheckRical->click();
    EXPECT_TRUE(manager.Frame3->isVisible());
    manager.OptRielaborazione[2]->click();
    EXPECT_TRUE(manager.Label1->isVisible());
    manager.CommApri->click();
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 1);
    EXPECT_EQ(manager.Label1->text(), "Adesso apri le condizioni che vuoi associare al file colonnare");
    grid->setCurrentCell(1, 1);
    manager.CommApri->click();
    EXPECT_EQ(program.system.SystemName, "colonne");
    EXPECT_EQ(program.system.SystemDescription, "Condizioni");
    EXPECT_EQ(program.system.SystemColumnCount, 7);
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 1);
    EXPECT_EQ(program.systemRun.ColumnFileRowCount, 7);

    // A normal open of the capital-named file.
    manager.CheckRical->setChecked(false);
    grid->setCurrentCell(3, 2);
    QTest::keyClick(grid, Qt::Key_Return);  // any key but Delete opens
    EXPECT_EQ(program.system.SystemName, "vuoto");
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 0);

    // Delete: "No" keeps it, "Sì" removes the files and the row, and the participants sheet on request.
    std::ofstream(program.ProgramFolder / "qmr" / "colonne.par") << "partecipanti";
    grid->setCurrentCell(0, 1);
    answers = {2};
    manager.CommGestione->click();
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / "qmr" / "colonne.sse"));
    answers = {1, 1};
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(boxes[boxes.size() - 2].title, "Elimina sistema  = colonne");
    EXPECT_EQ(boxes[boxes.size() - 2].lines[2], "Eliminare questo sistema = colonne");
    EXPECT_EQ(boxes.back().title, "Scheda Partecipanti:");
    for (const char* f : {"colonne.sse", "colonne.cna", "colonne.par"}) EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "qmr" / f)) << f;
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(manager.Text1->text(), "condizioni");
    EXPECT_EQ(program.system.SystemName, "vuoto");  // the system in memory stays
}

TEST_F(SystemWindows, ManagerRefusesConditionsOfAnotherMatchCountForAColumnSystem) {
    SaveSystem("colonne", "Con colonne", 7);
    {
        core::Program other;
        other.ProgramFolder = program.ProgramFolder;
        other.system.SystemName = "nove";
        other.system.MatchCount = 9;
        ASSERT_TRUE(core::CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings));
    }
    program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 0;
    ui::GestioneSistemi manager(program);
    manager.show();
    auto* grid = manager.MSFGestioneS;
    ASSERT_EQ(grid->text(0, 1), "colonne");
    grid->setCurrentCell(0, 1);
    manager.CheckRical->click();
    manager.OptRielaborazione[2]->click();
    manager.CommApri->click();
    const int matches = program.system.MatchCount;
    ASSERT_EQ(program.system.SystemColumnCount, 7);

    grid->setCurrentCell(1, 1);
    manager.CommApri->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].lines[2].indexOf("9 partite"), -1) << boxes[0].lines[2].toStdString();
    EXPECT_EQ(program.system.MatchCount, matches);
    EXPECT_EQ(program.system.SystemName, "colonne");
    EXPECT_EQ(program.system.SystemColumnCount, 7);
    EXPECT_EQ(program.system.SystemColumns.Rows(), matches);
    // Still waiting for a conditions system of its own count.
    EXPECT_EQ(manager.Label1->text(), "Adesso apri le condizioni che vuoi associare al file colonnare");
    grid->setCurrentCell(0, 1);
    manager.CommApri->click();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(manager.Label1->text(), " Apri prima il file colonnare!");
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 1);
}

TEST_F(SystemWindows, ManagerShowsItsListAndReworkOptionsUncut) {
    SaveSystem("altro", "Sistema Condizionato", 0);
    SaveSystem("colonne", "Sistema Condizionato", 7);
    ui::GestioneSistemi manager(program);
    manager.show();
    QApplication::processEvents();
    auto* grid = manager.MSFGestioneS;
    // The usual description reads whole; the name and count columns keep their drawn widths.
    EXPECT_EQ(grid->columnWidth(0), grid->widthToShow("Sistema Condizionato"));
    EXPECT_EQ(grid->columnWidth(1), ui::Px(1500));
    EXPECT_EQ(grid->columnWidth(2), ui::Px(1000));
    const int narrow = manager.width();  // the first row has no columns
    // Every column in view: none scrolled off, none cut by the window's edge.
    const auto inView = [&] {
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(grid->mapTo(&manager, QPoint(grid->width(), 0)).x(), manager.width());
    };
    inView();
    EXPECT_EQ(grid->item(1, 1)->textAlignment(), int(Qt::AlignCenter));

    grid->setCurrentCell(1, 1);
    manager.CheckRical->click();
    QApplication::processEvents();
    // The re-work options widen the window to its own wide size; their captions wrap within it, whole.
    EXPECT_GE(manager.width(), ui::Px(8550));
    EXPECT_LE(manager.width(), test::FontAllowance(ui::PxSize(8550, 0)).width());
    for (auto* option : manager.OptRielaborazione) {
        EXPECT_GE(option->width(), option->minimumSizeHint().width()) << option->text().toStdString();
        EXPECT_GE(option->height(), option->heightForWidth(option->width())) << option->text().toStdString();
        EXPECT_LE(option->mapTo(&manager, QPoint(option->width(), 0)).x(), manager.width()) << option->text().toStdString();
    }
    inView();
    manager.CheckRical->click();
    QApplication::processEvents();
    EXPECT_EQ(manager.width(), narrow);
    EXPECT_FALSE(manager.Frame3->isVisible());
    inView();
}

// The descriptions read whole in the narrow window: the description column takes first the room the
// window leaves blank at the list's right (beside the room kept for its scroll bar), and only then
// widens the window. One of any length stops at three times the drawn width and reads whole in its tip.
TEST_F(SystemWindows, ManagerDescriptionsTakeTheBlankRoomFirst) {
    const auto open = [&](const std::function<void(ui::GestioneSistemi&, ui::Grid&, int blank)>& check) {
        ui::GestioneSistemi manager(program);
        manager.show();
        QApplication::processEvents();
        ui::Grid& grid = *manager.MSFGestioneS;
        const int columns = grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2);
        check(manager, grid, grid.width() - columns - grid.verticalScrollBar()->sizeHint().width() - 2 * grid.frameWidth());
    };
    SaveSystem("corto", "Solo", 0);
    int blank = 0;
    open([&](ui::GestioneSistemi& manager, ui::Grid& grid, int room) {
        EXPECT_EQ(manager.width(), ui::Px(4875));
        EXPECT_EQ(grid.columnWidth(0), ui::Px(1200));
        blank = room;
    });
    ASSERT_GT(blank, 0);
    for (const char* description : {"Sistema Condizionato", "Differenza tra Col.1234567"}) {
        SaveSystem("lungo", description, 0);
        open([&](ui::GestioneSistemi& manager, ui::Grid& grid, int room) {
            SCOPED_TRACE(description);
            const int need = grid.widthToShow(description);
            EXPECT_EQ(grid.columnWidth(0), need);
            EXPECT_EQ(manager.width(), std::max(ui::Px(4875), ui::Px(4875) + need - ui::Px(1200) - blank));
            EXPECT_EQ(room, std::max(0, blank - (need - ui::Px(1200))));
            EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
        });
    }
    const std::string longest(80, 'x');
    SaveSystem("lungo", longest, 0);
    open([&](ui::GestioneSistemi& manager, ui::Grid& grid, int) {
        EXPECT_EQ(grid.columnWidth(0), ui::Px(3600));
        EXPECT_EQ(manager.width(), ui::Px(4875) + ui::Px(3600) - ui::Px(1200) - blank);
        EXPECT_EQ(grid.item(1, 0)->toolTip().toStdString(), longest);
    });
}

TEST_F(SystemWindows, ManagerWithOneSystemBlanksItsRowOnDeleteAndRefusesDamagedFiles) {
    SaveSystem("unico", "Solo", 0);
    std::string text = Bytes("unico.sse");
    text.replace(0, text.find("\r\n"), " 0  10001  0  1  1  0  0  0  0  0  0  0  0  1  1  0  0  14  0  0 ");
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "qmr" / "unico.sse", text));
    program.system.SystemName = "prima";
    program.system.ShareCount = 4;
    ui::GestioneSistemi manager(program);
    manager.show();
    manager.CommApri->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].lines[2].indexOf("non è valido"), -1);
    EXPECT_EQ(program.system.SystemName, "prima");
    EXPECT_EQ(program.system.ShareCount, 4);

    ASSERT_EQ(manager.MSFGestioneS->item(0, 0)->toolTip(), "Solo");
    answers = {1};
    manager.CommGestione->click();
    EXPECT_EQ(manager.MSFGestioneS->rowCount(), 1);
    EXPECT_EQ(manager.MSFGestioneS->text(0, 1), "");
    EXPECT_EQ(manager.MSFGestioneS->item(0, 0)->toolTip(), "") << "the blank row keeps no description";
    answers = {};
    manager.CommGestione->click();  // an empty row asks nothing
    EXPECT_EQ(boxes.size(), 2u);
}

// The room a line edit leaves its text: its contents less the two pixels Qt keeps on either side.
static int TextRoom(QLineEdit& e) {
    QStyleOptionFrame opt;
    opt.initFrom(&e);
    opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
    return e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e).width() - e.textMargins().left() - e.textMargins().right() - 4;
}

// The coverage box beside its scroll bar shows every coverage whole: the full "100" and the
// tenths the bar gives ("25.5").
TEST_F(SystemWindows, ImpostaSistemaShowsTheCoverageWhole) {
    program.system.MatchCount = 14;
    core::CaricaSistema::ResetSystem(program.system);
    ui::Sviluppatore dialog(program);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Text1->text(), "100");
    EXPECT_GE(TextRoom(*dialog.Text1), dialog.Text1->fontMetrics().horizontalAdvance("100"));
    dialog.Option1[1]->click();
    dialog.HScroll1->setValue(999);
    EXPECT_EQ(dialog.Text1->text(), "99.9");
    EXPECT_GE(TextRoom(*dialog.Text1), dialog.Text1->fontMetrics().horizontalAdvance("99.9"));
    dialog.CalcSviluppo[0]->click();  // "Annulla"
}

TEST_F(SystemWindows, ImpostaSistemaStoresItsSettings) {
    auto& s = program.system;
    s.MatchCount = 13;
    core::CaricaSistema::ResetSystem(s);
    s.GuaranteePoints = 13 + 9;  // a column difference of 3
    {
        ui::Sviluppatore dialog(program);
        dialog.show();
        EXPECT_TRUE(dialog.Check2->isChecked());
        EXPECT_EQ(dialog.TexMR->text(), "3");
        for (auto* option : dialog.Option1) EXPECT_FALSE(option->isEnabled());
        EXPECT_TRUE(dialog.OptImmediato[1]->isChecked());
        EXPECT_EQ(dialog.Option1[1]->text(), "Garanzia  12");
        dialog.CalcSviluppo[0]->click();  // "Annulla"
        EXPECT_EQ(dialog.pendingName(), "");
    }
    EXPECT_EQ(s.ExpansionMode, 1);
    EXPECT_EQ(s.GuaranteePoints, 22);

    s.GuaranteePoints = 0;
    s.ColumnDifferenceOn = 0;
    s.ColumnsPresent = true;
    systemtest::FillColumns(s, 3);
    program.settings.ColumnPrice = 49999.995;
    ui::Sviluppatore dialog(program);
    dialog.show();
    dialog.Check2->click();
    dialog.Check2->click();  // off again
    QTest::mouseClick(dialog.Option1[2], Qt::LeftButton, {}, QPoint(4, dialog.Option1[2]->height() / 2));  // " Garanzia 11"
    EXPECT_TRUE(dialog.HScroll1->isEnabled());
    dialog.Text1->setText("");
    QTest::keyClicks(dialog.Text1, "85,5x");
    EXPECT_EQ(dialog.Text1->text(), "85.5");
    EXPECT_EQ(dialog.HScroll1->value(), 855);
    QTest::mouseClick(dialog.CmdCosto, Qt::LeftButton);
    QTest::mouseClick(dialog.CmdCosto, Qt::LeftButton);
    EXPECT_EQ(dialog.CmdCosto->text(), "50000.00");
    dialog.Check4->click();
    dialog.Text2->setText(" Lire ");
    dialog.StamapIta[1]->click();  // accepted at 13 matches
    dialog.CalcSviluppo[1]->click();  // "OK"
    EXPECT_EQ(dialog.pendingName(), "Ok");
    EXPECT_EQ(s.ExpansionMode, 3);
    EXPECT_EQ(s.GuaranteePoints, 11);
    EXPECT_FLOAT_EQ(s.CoveragePercent, 85.5f);
    EXPECT_TRUE(s.SystemModified);
    EXPECT_EQ(s.SystemColumnCount, 0);  // the columns went with the change
    EXPECT_DOUBLE_EQ(program.settings.ColumnPrice, 50000);
    EXPECT_EQ(program.settings.SaveColumnsWithSystem, 1);
    EXPECT_EQ(program.settings.CurrencyName, "Lire");
    EXPECT_EQ(program.settings.SlipLayout, 1);
    EXPECT_TRUE(boxes.empty());

    // Only program-wide settings: the system is not modified.
    s.SystemModified = false;
    s.MatchCount = 14;
    ui::Sviluppatore second(program);
    second.show();
    second.Text2->setText("Euro");
    {   // Two quick presses on the price: the second arrives as a double click and counts all the same.
        const QPointF at = second.CmdCosto->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, second.CmdCosto->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent again(QEvent::MouseButtonDblClick, at, second.CmdCosto->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(second.CmdCosto, &press);
        QApplication::sendEvent(second.CmdCosto, &again);
        EXPECT_EQ(second.CmdCosto->text(), "49999.98");
    }
    // The foreign layout stored at 13 matches is refused as the dialog opens at 14, and again when chosen.
    second.StamapIta[1]->click();
    ASSERT_EQ(standardBoxes.size(), 2u);
    EXPECT_EQ(standardBoxes[0].title, " Informazion");
    EXPECT_EQ(standardBoxes[1].title, " Informazion");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(second.StamapIta[0]->isChecked());
    second.CalcSviluppo[1]->click();
    EXPECT_EQ(program.settings.CurrencyName, "Euro");
    EXPECT_DOUBLE_EQ(program.settings.ColumnPrice, 49999.98);
    EXPECT_EQ(program.settings.SlipLayout, 0);
    EXPECT_TRUE(s.SystemModified);  // the layout went back to the domestic slip: a change
}

TEST_F(SystemWindows, WindowClosedMinimisedOrMaximisedKeepsItsNormalPlace) {
    auto& positions = program.positions.FormPositions;
    const int pair = core::MovimDeiForm::PositionPairOf("Sviluppatore");
    for (const auto state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        SCOPED_TRACE(state);
        positions[pair] = ui::Twips(40);
        positions[pair + 1] = ui::Twips(30);
        ui::Sviluppatore dialog(program);
        dialog.show();
        EXPECT_EQ(dialog.pos(), QPoint(40, 30));
        dialog.setWindowState(state);
        // The place the window returns to: a store at the close would overwrite it with the frame's.
        positions[pair] = ui::Twips(70);
        positions[pair + 1] = ui::Twips(80);
        dialog.close();
        EXPECT_EQ(positions[pair], ui::Twips(70));
        EXPECT_EQ(positions[pair + 1], ui::Twips(80));
    }
    ui::Sviluppatore dialog(program);
    dialog.show();
    dialog.move(60, 50);
    dialog.close();
    EXPECT_EQ(positions[pair], ui::Twips(60));
    EXPECT_EQ(positions[pair + 1], ui::Twips(50));
}

// Choosing the direction changes the note above the list, and nothing below it moves: the list's
// frame, its name box and the buttons stay where the window opened them, and so does its size.
TEST_F(SystemWindows, CopyDirectionMovesNothing) {
    SaveSystem("viaggio", "Da portare", 4);
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    ui::Importa copy(program, nullptr, {drive.path()});
    copy.show();
    QApplication::processEvents();
    const auto places = [&] {
        std::vector<QRect> out{QRect(QPoint(), copy.size())};
        for (QWidget* c : std::initializer_list<QWidget*>{copy.MSFGestioneS->parentWidget(), copy.MSFGestioneS, copy.Text1, copy.CommApri,
                                                          copy.ComChiudi, copy.CommChiudi})
            out.push_back(QRect(c->mapTo(&copy, QPoint()), c->size()));
        return out;
    };
    const auto opening = places();
    for (int direction : {1, 0, 1}) {
        copy.Option1[direction]->click();
        QApplication::processEvents();
        SCOPED_TRACE(copy.Label1->text().toStdString());
        EXPECT_EQ(places(), opening);
        EXPECT_GE(copy.Label1->height(), copy.Label1->heightForWidth(copy.Label1->width())) << "the note reads whole";
    }
}

TEST_F(SystemWindows, CopyToAndFromAnotherFolder) {
    SaveSystem("viaggio", "Da portare", 4);
    SaveSystem("senza", "Senza colonne", 0);
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    const std::filesystem::path target = drive.path().toStdString();
    // The notices are the desktop's information box.
    std::vector<std::pair<QString, QString>> notices;
    test::AnswerStandardBoxes([&](const QString& title, const QString& text) {
        notices.emplace_back(title, text);
        return 1;
    });
    struct RestoreStandardBox {
        ~RestoreStandardBox() { test::AnswerStandardBoxes({}); }
    } restore;
    ui::Importa copy(program, nullptr, {drive.path()});
    copy.show();
    QApplication::processEvents();
    EXPECT_EQ(copy.MSFGestioneS->horizontalScrollBar()->maximum(), 0);  // "Sistema" and the name both in view
    EXPECT_EQ(copy.CommApri->text(), "Esporta");
    ASSERT_EQ(copy.MSFGestioneS->rowCount(), 2);
    EXPECT_EQ(copy.MSFGestioneS->text(0, 0), "Sistema");
    EXPECT_EQ(copy.MSFGestioneS->text(1, 1), "viaggio");

    copy.MSFGestioneS->setCurrentCell(1, 1);
    copy.CommApri->click();
    EXPECT_EQ(core::files::ReadBytes(target / "viaggio.sse", core::files::ReadBounds::PlayedRegister), core::files::ReadBytes(program.ProgramFolder / "qmr" / "viaggio.sse", core::files::ReadBounds::PlayedRegister));
    EXPECT_EQ(core::files::ReadBytes(target / "viaggio.cna", core::files::ReadBounds::PlayedRegister), core::files::ReadBytes(program.ProgramFolder / "qmr" / "viaggio.cna", core::files::ReadBounds::PlayedRegister));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, " Sistema trasferito:");
    EXPECT_EQ(notices[0].second, QString::fromUtf8("Sistema trasferito\nsuli'unità con successo."));

    // Again: the drive holds it now, so the copy asks; "No" copies nothing.
    std::ofstream(target / "viaggio.sse") << "mio";
    answers = {2};
    copy.CommApri->click();
    EXPECT_EQ(core::files::ReadBytes(target / "viaggio.sse", core::files::ReadBounds::PlayedRegister), "mio");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(notices.size(), 1u);

    // Import from the drive into the systems folder.
    std::ofstream(target / "ARRIVO.SSE") << " 0 \r\n";
    copy.Option1[1]->click();
    EXPECT_EQ(copy.CommApri->text(), "Importa");
    EXPECT_EQ(copy.Label1->text(), "Importa Sistema da..");
    ASSERT_EQ(copy.MSFGestioneS->text(0, 1), "arrivo");
    copy.CommApri->click();
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / "qmr" / "arrivo.sse"));
    EXPECT_EQ(notices.back().second, "Sistema trasferito\nNella Cartella del programma con successo.");

    // A copy that fails never reports success.
    const auto before = notices.size();
    copy.Option1[0]->click();
    std::filesystem::remove_all(target);  // the drive went away
    copy.MSFGestioneS->setCurrentCell(1, 1);
    copy.CommApri->click();
    ASSERT_EQ(notices.size(), before + 1);
    EXPECT_EQ(notices.back().first, " Errore Scrittura, lettura:");
    EXPECT_TRUE(notices.back().second.startsWith("Controllare il dischetto\nPuo darsi che sia protetto da Scrittura."));
}
