// "Faccio tutto io" and its schede driven on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <iomanip>
#include <random>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "../main/OpenDialogPointer.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/main/QMRPelvano.h"

namespace {

class Profiles : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
        std::filesystem::create_directories(program.ProgramFolder / "giocate");
    }
    // The archive selection: one line a contest, the signs from column 16.
    void WriteArchive(const std::vector<std::string>& signs) {
        std::ofstream f(program.ProgramFolder / "enal/archivio2.cn2", std::ios::binary);
        int contest = 1;
        for (const auto& s : signs) f << std::setw(4) << std::left << contest++ << "01-01-2000 " << s << "\r\n";
        program.tables.ArchiveContestCount = static_cast<int32_t>(signs.size());
    }
    void WriteScheda(const std::string& name, const std::vector<int>& flags) {
        std::ofstream f(program.ProgramFolder / "giocate" / (name + ".cne"), std::ios::binary);
        for (int v : flags) f << " " << v << " \r\n";
    }
    std::string ReadFile(const std::string& rel) {
        std::ifstream f(program.ProgramFolder / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::unique_ptr<ui::RendimentoCondizioni> Open() {
        auto w = std::make_unique<ui::RendimentoCondizioni>(program);
        w->show();
        QApplication::processEvents();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(Profiles, RunsOnFirstShowRanksProfilesAndInsertsAColumnByGroup) {
    WriteArchive({"1111111111111", "2222222222222", "1111111111111"});
    // Only "Segni pari", "Segni 1" (and its run) and "Coppie 1x x1" measured; the last one's window
    // is narrowed, so it reads "N".
    std::vector<int> flags(95, 1);
    flags[1] = flags[5] = flags[6] = flags[35] = 0;
    WriteScheda("Scheda", flags);
    program.system.ConditionTable[38][16] = 2;
    auto w = Open();
    auto* g = w->MSFrequenza;
    ASSERT_EQ(g->rowCount(), 5);
    ASSERT_EQ(g->columnCount(), 3);
    EXPECT_EQ(g->text(0, 0), "Colonne dell'archivio con valore uguale ->");
    EXPECT_EQ(g->text(0, 1), "2");
    EXPECT_EQ(g->text(0, 2), "1");
    EXPECT_EQ(g->text(1, 0), "Segni pari");
    EXPECT_EQ(g->text(2, 0), "Segni 1");
    EXPECT_EQ(g->text(2, 1), "13");
    EXPECT_EQ(g->text(3, 1), "13");  // the longest run of "1"
    EXPECT_EQ(g->text(4, 1), "N");
    EXPECT_EQ(g->text(2, 2), "0");
    EXPECT_TRUE(w->Cancella->isVisible());
    EXPECT_FALSE(w->ComAnnulla->isVisible());

    // "No" leaves everything as it was and the column unpainted.
    program.system.ColumnsPresent = true;
    program.system.SystemColumnCount = 5;
    g->setCurrent(1, 2);
    answers = {2};
    QTest::keyClick(g, Qt::Key_Space);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 101);
    EXPECT_EQ(boxes[0].title, "Inserimento Condizioni:");
    EXPECT_EQ(boxes[0].lines[1], "Inserire le condizioni della");
    EXPECT_EQ(program.system.ConditionActive[8], 0);
    EXPECT_NE(g->backColour(2, 2), ui::RendimentoCondizioni::kLightGreen);

    // "Sì" accepts each value on its group's slot; the columns stay, marked as made under other
    // conditions.
    answers = {1};
    emit g->cellDoubleClicked(1, 2);
    const auto& t = program.system.ConditionTable;
    EXPECT_EQ(t[2][0], 1);  // "Segni pari" of a column of thirteen "2": no even run
    EXPECT_EQ(t[8][0], 1);
    EXPECT_EQ(t[9][0], 1);
    EXPECT_EQ(program.system.ConditionActive[2], 1);
    EXPECT_EQ(program.system.ConditionActive[8], 1);
    EXPECT_EQ(program.system.ConditionActive[38], 0);  // "N"
    EXPECT_EQ(t[38][16], 2);
    EXPECT_TRUE(program.system.SystemModified);
    EXPECT_TRUE(program.system.ColumnsPresent);
    EXPECT_EQ(program.system.SystemColumnCount, 5);
    EXPECT_EQ(program.system.ConditionsModified, 1);
    EXPECT_TRUE(program.engine.Interface.ConditionsModifiedVisible);
    EXPECT_EQ(g->backColour(3, 2), ui::RendimentoCondizioni::kLightGreen);
    // Passo, Da and A of an unset window stay unset.
    EXPECT_EQ(t[2][15], 0);
    EXPECT_EQ(t[2][17], 0);

    // Column 0 inserts nothing.
    g->setCurrent(1, 0);
    const auto seen = boxes.size();
    w->InsertColumnConditions();
    EXPECT_EQ(boxes.size(), seen);
    // A right click on a profile asks too.
    answers = {2};
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(2, 1)).center());
    EXPECT_EQ(boxes.size(), seen + 1);
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Profiles, LargeSelectionsWaitOrAreRefused) {
    WriteArchive({"1111111111111"});
    program.tables.ArchiveContestCount = 3000;
    auto w = Open();
    EXPECT_EQ(w->MSFrequenza->columnCount(), 1);  // no run by itself
    w->CalcSviluppo->click();
    EXPECT_EQ(w->MSFrequenza->columnCount(), 2);
    EXPECT_EQ(w->MSFrequenza->text(0, 1), "1");

    program.tables.ArchiveContestCount = 5001;
    w->CalcSviluppo->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 113);
    EXPECT_EQ(boxes[0].title, "Troppe colonne.");
    EXPECT_EQ(boxes[0].lines[1], "Troppe colonne.. Memoria non abbastanza");
    EXPECT_EQ(boxes[0].lines[2], "Max colonne archivio 5000 colonne");
    w->close();
}

TEST_F(Profiles, CancelKeepsTheGridAndClosingDuringARunWaitsForItsEnd) {
    std::mt19937 rng(5);
    std::vector<std::string> records;
    for (int i = 0; i < 1200; ++i) {
        std::string s;
        for (int m = 0; m < 13; ++m) s += "124"[rng() % 3];
        records.push_back(s);
    }
    WriteArchive({"1111111111111"});
    auto w = Open();
    ASSERT_EQ(w->MSFrequenza->columnCount(), 2);

    WriteArchive(records);
    long long yields = 0;
    auto watch = std::make_unique<test::RunWatch>("RendimentoCondizioni", [&](long long seen) {
        yields = seen;
        if (seen < 2) return;  // the yield before the run, then its first
        EXPECT_TRUE(w->ComAnnulla->isVisible());
        EXPECT_FALSE(w->CalcSviluppo->isEnabled());
        w->ComAnnulla->click();
    });
    w->CalcSviluppo->click();
    EXPECT_EQ(yields, 2);
    EXPECT_EQ(w->MSFrequenza->columnCount(), 2);  // what it showed before
    EXPECT_FALSE(w->ComAnnulla->isVisible());
    EXPECT_TRUE(w->CalcSviluppo->isEnabled());

    watch.reset();
    watch = std::make_unique<test::RunWatch>("RendimentoCondizioni", [&](long long seen) {
        if (seen == 2) w->close();
    });
    w->CalcSviluppo->click();
    watch.reset();
    EXPECT_TRUE(w->isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Profiles, SchedeAreChosenSavedRenamedAndOfferedForSaving) {
    WriteArchive({});
    WriteScheda("prova", {1, 1});
    auto w = Open();
    EXPECT_TRUE(w->windowTitle().startsWith(QString::fromUtf8("Facciò tutto io...  Nome Scheda =  Scheda     Seleziona")));
    auto* sel = w->MSFSeleziona;
    EXPECT_EQ(sel->text(0, 1), "Att. Dis.");
    EXPECT_EQ(sel->text(3, 0), "Segni dispari");

    // Enter shows the chooser over the cell; Down and Enter take "Disattiva".
    sel->setFocus();
    sel->setCurrent(3, 1);
    QTest::keyClick(sel, Qt::Key_Return);
    ASSERT_TRUE(w->List3->isVisible());
    EXPECT_EQ(w->List3->currentItem()->text(), "Attiva");
    QTest::keyClick(w->List3, Qt::Key_Down);
    QTest::keyClick(w->List3, Qt::Key_Return);
    EXPECT_FALSE(w->List3->isVisible());
    EXPECT_EQ(sel->text(3, 1), "Disattiva");
    EXPECT_EQ(w->groupOff()[3], 1);
    EXPECT_TRUE(w->schedaModified());
    sel->setCurrent(3, 0);  // only the state column chooses
    w->ShowStateChooser();
    EXPECT_FALSE(w->List3->isVisible());

    // "Apri" on a modified scheda asks first; "Annulla" keeps it.
    int chosen = 0;
    w->chooseScheda = [&] { ++chosen; return QString("prova"); };
    answers = {3};
    w->Filess[1]->trigger();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(boxes.back().style, 100);
    EXPECT_EQ(boxes.back().title, "Nome sistema = Scheda");
    EXPECT_EQ(boxes.back().lines[2], "Salvare il sistema?  Scheda");
    // "Sì" saves it, then the chosen scheda opens.
    answers = {1};
    w->Filess[1]->trigger();
    EXPECT_EQ(chosen, 1);
    const std::string saved = ReadFile("giocate/Scheda.cne");
    EXPECT_EQ(saved.size(), 95u * 5);
    EXPECT_EQ(saved.substr(10, 5), " 1 \r\n");
    EXPECT_EQ(w->schedaName(), "prova");
    EXPECT_EQ(sel->text(1, 1), "Disattiva");
    EXPECT_EQ(sel->text(3, 1), "Attiva");
    EXPECT_FALSE(w->schedaModified());
    EXPECT_TRUE(w->windowTitle().contains("Nome Scheda =  prova     "));

    // "Salva col nome" over an existing scheda asks; "Annulla" keeps the name and writes nothing.
    w->askName = [](const QString&) { return QString("scheda"); };
    answers = {2};
    w->Filess[3]->trigger();
    EXPECT_EQ(boxes.back().style, 115);
    EXPECT_EQ(boxes.back().lines[2], "Sostituire il file?");
    EXPECT_EQ(w->schedaName(), "prova");
    EXPECT_EQ(ReadFile("giocate/Scheda.cne"), saved);
    // The current name of an unchanged scheda does nothing.
    const auto seen = boxes.size();
    w->askName = [](const QString& proposed) { return proposed; };
    w->Filess[3]->trigger();
    EXPECT_EQ(boxes.size(), seen);
    // A new name saves at once.
    w->askName = [](const QString&) { return QString("nuova uno"); };
    w->Filess[3]->trigger();
    EXPECT_EQ(w->schedaName(), "nuova uno");
    EXPECT_EQ(ReadFile("giocate/nuova uno.cne").substr(0, 5), " 1 \r\n");

    // "Nuovo" names the first free "scheda" k; every group is measured.
    std::ofstream(program.ProgramFolder / "giocate/scheda0.cne") << "";
    w->Filess[0]->trigger();
    EXPECT_EQ(w->schedaName(), "scheda1");
    EXPECT_EQ(sel->text(1, 1), "Attiva");

    // Closing a modified scheda: "Annulla" keeps the window, "No" closes it.
    sel->setCurrent(5, 1);
    w->ShowStateChooser();
    w->List3->setCurrentRow(1);
    w->ApplyChosenState();
    answers = {3};
    w->close();
    EXPECT_TRUE(w->isVisible());
    answers = {2};
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "giocate/scheda1.cne"));
}

TEST_F(Profiles, AFailedSaveKeepsTheChangesOffered) {
    WriteArchive({});
    // A scheda whose file cannot be replaced.
    std::filesystem::create_directories(program.ProgramFolder / "giocate/rotta.cne");
    auto w = Open();
    w->chooseScheda = [] { return QString("rotta"); };
    w->Filess[1]->trigger();
    ASSERT_EQ(w->schedaName(), "rotta");
    w->MSFSeleziona->setCurrent(2, 1);
    w->ShowStateChooser();
    w->List3->setCurrentRow(1);
    w->ApplyChosenState();
    w->Filess[2]->trigger();  // "Salva"
    EXPECT_TRUE(w->schedaModified());
    answers = {1};  // "Sì" to saving on closing: the save fails, the window stays
    w->close();
    EXPECT_TRUE(w->isVisible());
    answers = {2};
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Profiles, SchedaListOpensAndDeletes) {
    WriteScheda("Alfa", {1});
    WriteScheda("beta", {0});
    std::ofstream(program.ProgramFolder / "giocate/altro.txt") << "";
    ui::GestioneCondiz list(program);
    list.show();
    auto* g = list.MSFGestioneS;
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->text(0, 1), "alfa");
    EXPECT_EQ(g->text(0, 0), "-\\-\\-\\-\\-\\-");
    EXPECT_EQ(list.Text1->text(), "alfa");
    EXPECT_EQ(g->backColour(0, 1), ui::RendimentoCondizioni::kLightCyan);
    g->setCurrentCell(1, 2);
    EXPECT_EQ(list.Text1->text(), "beta");
    EXPECT_EQ(g->backColour(1, 1), ui::RendimentoCondizioni::kLightCyan);
    EXPECT_EQ(g->backColour(0, 1), 0);

    // Delete asks; "No" keeps the file.
    answers = {2};
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(boxes.back().style, 114);
    EXPECT_EQ(boxes.back().title, "Elimina sistema  = beta");
    EXPECT_EQ(boxes.back().lines[2], "Eliminare questo sistema = beta");
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / "giocate/beta.cne"));
    answers = {1};
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "giocate/beta.cne"));
    ASSERT_EQ(g->rowCount(), 1);
    // The only row is emptied instead; deleting it again asks nothing.
    answers = {1};
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "giocate/Alfa.cne"));
    EXPECT_EQ(g->text(0, 1), "");
    const auto seen = boxes.size();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(boxes.size(), seen);

    // Any other key opens the current row's scheda, even from the filler column.
    WriteScheda("gamma", {1});
    ui::GestioneCondiz again(program);
    again.show();
    again.MSFGestioneS->setCurrent(0, 0);
    QTest::keyClick(again.MSFGestioneS, Qt::Key_Down);
    EXPECT_EQ(again.chosen(), "gamma");
    EXPECT_FALSE(again.isVisible());
    ui::GestioneCondiz closed(program);
    closed.show();
    closed.CommApriEsci->click();
    EXPECT_EQ(closed.chosen(), "");
}

TEST_F(Profiles, SchedaListPlacesThePointer) {
    WriteScheda("alfa", {1});
    test::ExpectOpenDialogPlacesThePointer<ui::GestioneCondiz>(program, [](ui::GestioneCondiz&) {});
}

TEST_F(Profiles, OpenedFromTheConditionsListAndTheMainMenu) {
    WriteArchive({"1111111111111"});
    QString title;
    auto closeWhenOpen = [&title] {
        QTimer::singleShot(0, [&title] {
            auto* w = qobject_cast<ui::RendimentoCondizioni*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            title = w->windowTitle();
            w->Cancella->click();
        });
    };
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(16, 1);
    closeWhenOpen();
    list.OpenConditionEditor();
    EXPECT_TRUE(title.contains("Nome Scheda =  Scheda"));

    title.clear();
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    closeWhenOpen();
    window.menuItem(ui::QMRPelvano::Menu::ElabCondiz, 2)->trigger();
    EXPECT_TRUE(title.contains("Nome Scheda =  Scheda"));
}

}  // namespace
