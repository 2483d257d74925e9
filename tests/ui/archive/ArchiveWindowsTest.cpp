// The archive windows driven offscreen through their main paths.
#include <QFontMetrics>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QLayout>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <map>
#include <gtest/gtest.h>

#include "../../core/archive/ArchiveTestFolder.h"
#include "../app/StandardBoxAnswers.h"
#include "../common/StatedSizeChecks.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/SelectionTables.h"
#include "ui/app/Avviso.h"
#include "ui/archive/ArchiveMenu.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/archive/CopiaArchivio.h"
#include "ui/archive/ProArchivio.h"
#include "ui/archive/Ricerca.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/common/Grid.h"
#include "ui/main/QMRPelvano.h"

using archive_test::Line;
namespace msg = ui::archive_ui;

namespace {
// Answers every message box with the next scripted answer (then "Sì"/"OK") and keeps what it saw.
struct Answers {
    std::vector<msg::Message> seen;
    std::vector<int> script;
    Answers() {
        msg::SetAnswerProvider([this](const msg::Message& m) {
            seen.push_back(m);
            if (script.empty()) return m.style == msg::kOk ? 2 : 1;
            const int a = script.front();
            script.erase(script.begin());
            return a;
        });
    }
    ~Answers() { msg::SetAnswerProvider({}); }
};

const std::string kWindowsArchive = Line("035", "31-08-2008", "1111111111111") + "  \r\n" +
                             Line("036", "07-09-2008", "12412412412412") + " \r\n";

void TypeSigns(ui::ColonneUscite& w, const QString& signs) {
    w.MSFlPicchetto->setCurrentCell(0, 0);
    for (const QChar c : signs) QTest::keyClick(w.MSFlPicchetto, c.toLatin1());
}
}  // namespace

TEST(ColonneUscite, TypeInsertAndSaveAContest) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", kWindowsArchive);
    std::string ter;
    for (int m = 0; m < 13; ++m) ter += "1\r\n2\r\n4\r\n";
    f.Write("Picchetto/ter.ter", ter);
    for (auto& m : p.picchetto.PicchettoValues) m = {50, 30, 20};
    p.picchetto.HomeTeams[0] = "Milan";
    Answers answers;
    bool selectionOpened = false;
    ui::ColonneUscite w(p, [&] { selectionOpened = true; });
    w.show();
    ASSERT_EQ(w.RowCount(), 2);
    EXPECT_EQ(w.MSFlColVinc->text(2, 3), "1X2 1X2 1X2 1X21");
    EXPECT_EQ(w.MSFlColVinc->text(1, 3), "111 111 111 1111");
    EXPECT_EQ(w.MSFlColVinc->text(0, 3), "Colonna");
    EXPECT_EQ(w.CombConcorso->currentText(), "037") << "the number after the last contest";
    EXPECT_EQ(w.CombGiorno->currentText() + w.CombMese->currentText() + w.CombAnno->currentText(), "07092008");
    EXPECT_EQ(w.MSFlSquadrea->text(0, 0), "Milan");

    // Every sign blank: a contest of matches without result goes in, "0" signs and no evaluation.
    w.TastiColViveo[3]->click();
    ASSERT_EQ(w.RowCount(), 3) << "a contest with no result is appended";
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(w.MSFlColVinc->text(3, 3), "000 000 000 0000");
    for (int c = 4; c <= 7; ++c) EXPECT_EQ(w.MSFlColVinc->text(3, c), "0") << c;
    EXPECT_TRUE(w.MSFlColVinc->text(3, 8).trimmed().isEmpty());
    // "Elimina" asks in the desktop's own box: Sì, and the test goes on from the archive as it was.
    test::AnswerStandardBoxes([](const QString&, const QString&) { return 6; });
    w.TastiColViveo[0]->click();
    test::AnswerStandardBoxes();
    ASSERT_EQ(w.RowCount(), 2);
    EXPECT_TRUE(answers.seen.empty());

    w.CombGiorno->setCurrentText("14");
    TypeSigns(w, "1x211x22x111x");
    EXPECT_EQ(w.MSFlPicchetto->currentRow(), 0) << "after match 13 the entry goes back to match 1";
    QTest::keyClick(w.MSFlPicchetto, '-');  // match 1: "1" back to blank
    QTest::keyClick(w.MSFlPicchetto, '+');  // match 2: "x" on to "2"
    w.MSFlPicchetto->setCurrentCell(0, 0);
    QTest::keyClick(w.MSFlPicchetto, '1');
    w.MSFlPicchetto->setCurrentCell(1, 0);
    QTest::keyClick(w.MSFlPicchetto, 'X');
    w.TastiColViveo[3]->click();
    ASSERT_EQ(w.RowCount(), 3);
    EXPECT_EQ(w.MSFlColVinc->text(3, 3), "1X2 11X 22X 111X");
    EXPECT_EQ(w.MSFlColVinc->text(3, 2), "037");
    EXPECT_EQ(w.CombConcorso->currentText(), "038");
    EXPECT_EQ(w.MSFlColVinc->text(3, 8).size(), 60) << "evaluated against the picchetto";

    w.TastiColViveo[0]->click();  // "Elimina": No
    EXPECT_EQ(w.RowCount(), 3);

    answers.script = {1};  // save: Sì
    w.TastiColViveo[1]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(answers.seen.back().lines[1], "Salvare le modifiche ");
    EXPECT_TRUE(selectionOpened);
    const std::string saved = f.Read("enal/archivio.cna");
    const auto lines = core::archive::SplitArchiveLines(saved);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Line("035", "31-08-2008", "1111111111111") + "  ");
    EXPECT_EQ(lines[1], Line("036", "07-09-2008", "12412412412412") + " ") << "the 14th sign is kept";
    EXPECT_EQ(lines[2].substr(0, 30), "037 14-09-2008 1241124421112  ");
    EXPECT_EQ(lines[2].size(), 90u);
    EXPECT_EQ(p.settings.ArchiveRowCount, 3);
    EXPECT_TRUE(std::filesystem::exists(f.Path("qmr/archivio.cna")));
}

TEST(ColonneUscite, CancelInTheQuestionKeepsTheWindowOpen) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    Answers answers;
    ui::ColonneUscite w(f.program, {});
    w.show();
    TypeSigns(w, "1111111111111");
    w.TastiColViveo[3]->click();
    answers.script = {3};
    w.TastiColViveo[1]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.RowCount(), 3);
    answers.script = {3};
    const auto asked = answers.seen.size();
    w.close();  // the close box after a cancelled question still asks
    EXPECT_EQ(answers.seen.size(), asked + 1);
    EXPECT_TRUE(w.isVisible());
    w.TastiColViveo[2]->click();  // "Annulla": nothing asked, nothing written
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.Read("enal/archivio.cna"), kWindowsArchive);
}

// An archive larger than any archive is refused with a message, and the empty editor can never be
// saved over it.
TEST(ColonneUscite, ARefusedArchiveIsToldAndNeverOverwritten) {
    archive_test::Folder f;
    const std::string huge(static_cast<std::size_t>(core::archive::kMaxLines) + 1, '\n');
    f.Write("enal/archivio.cna", huge);
    Answers answers;
    ui::ColonneUscite w(f.program, {});
    w.show();
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_TRUE(answers.seen.front().Text().contains("non e stato aperto")) << answers.seen.front().Text().toStdString();
    TypeSigns(w, "1111111111111");
    w.TastiColViveo[3]->click();
    EXPECT_FALSE(w.SaveArchive());
    EXPECT_EQ(f.Read("enal/archivio.cna"), huge);
}

TEST(ColonneUscite, EveryColumnAndMatchInView) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    ui::ColonneUscite w(f.program, {});
    w.show();
    QApplication::processEvents();
    const auto* g = w.MSFlColVinc;
    for (int c = 1; c < 8; ++c)
        EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width()) << "archive column " << c;
    for (const auto* e : {w.MSFlSquadrea, w.MSFlPicchetto})
        EXPECT_LE(e->rowViewportPosition(12) + e->rowHeight(12), e->viewport()->height()) << e->objectName().toStdString();
}

TEST(Ricerca, SelectionFollowsTheBoxes) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", kWindowsArchive + Line("037", "05-10-2008", "1111111111111") + "  \r\n");
    f.Write("enal/mio.cna", Line("001", "05-10-2008", "1111111111111") + "  \r\n");
    Answers answers;
    {
        ui::Ricerca w(p);
        w.show();
        EXPECT_TRUE(w.OptEsaminare[1]->isChecked()) << "no settings: every contest";
        EXPECT_EQ(w.LabelEstrazioni[3]->text(), "Concorsi in Gioco =  3");
        // The range from 0 starts at the first record: its year, its first contest, three in all.
        EXPECT_EQ(w.TextColUsc[0]->text(), "0");
        EXPECT_EQ(w.LabelEstrazioni[0]->text(), "2008  Concorso   1");
        EXPECT_EQ(w.LabelEstrazioni[2]->text(), " 3");
        EXPECT_EQ(w.DataSchede->count(), 2);
        w.OptEsaminare[2]->setChecked(true);
        w.CheMese[9]->setChecked(false);
        EXPECT_EQ(w.LabelEstrazioni[3]->text(), "Concorsi in Gioco =  2");
        w.Scrol1[0]->setValue(2);
        EXPECT_EQ(w.TextColUsc[0]->text(), "2");
        EXPECT_EQ(w.LabelEstrazioni[3]->text(), "Concorsi in Gioco =  1");
        EXPECT_EQ(w.Label1[0]->text(), "Anno 07-09-2008");
        EXPECT_EQ(w.LabelEstrazioni[2]->text(), " 2");
        w.Cancella[0]->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(p.tables.ArchiveContestCount, 1);
    EXPECT_EQ(f.Read("enal/archivio2.cn2"), Line("037", "05-10-2008", "1111111111111") + "  \r\n");
    {
        ui::Ricerca w(p);
        w.show();
        EXPECT_TRUE(w.OptEsaminare[2]->isChecked()) << "settings kept per archive";
        EXPECT_FALSE(w.CheMese[9]->isChecked());
        w.close();  // as "Annulla"
    }
    EXPECT_EQ(p.tables.ArchiveContestCount, 1);
    {
        ui::Ricerca w(p, /*fromEditor=*/true);
        w.show();
        w.Cancella[1]->click();
    }
    EXPECT_EQ(p.tables.ArchiveContestCount, 3) << "after the editor's save, cancelling puts every contest in play";
    {
        ui::Ricerca w(p);
        w.show();
        w.DataSchede->setCurrentText("mio");
        w.Cancella[2]->click();
        EXPECT_EQ(answers.seen.back().caption, "Archivio Cambiato:");
    }
    EXPECT_EQ(p.tables.ArchiveContestCount, 1);
    EXPECT_EQ(p.settings.ArchiveName, "archivio");
}

// Whichever way the window closes, the delay conditions judge columns on the delays of the contests
// that are then in play: the selection written on the way out (every contest, when it would be left
// empty or after the archive editor's save) brings its delays with it.
TEST(Ricerca, EveryWayOutLeavesTheDelaysOfTheSelectionInPlace) {
    struct Case {
        const char* name;
        bool fromEditor;
        int32_t countAtOpening;
        std::function<void(ui::Ricerca&, archive_test::Folder&)> close;
        const char* kept;  // the archive whose contests end in play
    };
    const Case cases[] = {
        {"OK with every contest", false, 1, [](ui::Ricerca& w, auto&) { w.Cancella[0]->click(); }, "archivio"},
        {"OK with an empty filtered selection", false, 1, [](ui::Ricerca& w, auto&) {
             w.OptEsaminare[2]->setChecked(true);
             w.CommApri[1]->click();  // "Deseleziona Tutto": no month passes
             w.Cancella[0]->click();
         }, "archivio"},
        {"Annulla after the editor's save", true, 1, [](ui::Ricerca& w, auto&) { w.Cancella[1]->click(); }, "archivio"},
        {"close box with no contest in play", false, 0, [](ui::Ricerca& w, auto&) { w.close(); }, "archivio"},
        {"Aprimi with another archive", false, 1, [](ui::Ricerca& w, auto&) {
             w.DataSchede->setCurrentText("mio");
             w.Cancella[2]->click();
         }, "mio"},
        {"Aprimi with an archive gone meanwhile", false, 1, [](ui::Ricerca& w, archive_test::Folder& f) {
             w.DataSchede->setCurrentText("mio");
             std::filesystem::remove(f.Path("enal/mio.cna"));
             w.Cancella[2]->click();
         }, "archivio"},
        {"Annulla", false, 1, [](ui::Ricerca& w, auto&) { w.Cancella[1]->click(); }, "before"},
    };
    const std::string twos = archive_test::Contests(1, 4, "4444444444444");
    const std::string ones = archive_test::Contests(1, 3, "1111111111111");
    const std::string draws = archive_test::Contests(1, 2, "2222222222222");
    const std::map<std::string, std::string> contents{{"archivio", twos}, {"mio", draws}, {"before", ones}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive_test::Folder f;
        auto& p = f.program;
        f.Write("enal/archivio.cna", twos);
        f.Write("enal/mio.cna", draws);
        // The selection in play before: three contests of "1", their delays computed at start-up.
        f.Write("enal/archivio2.cn2", ones);
        core::PerTutti::ComputeArchiveSignDelays(p, p.tables.SignDelays);
        p.tables.ArchiveContestCount = c.countAtOpening;
        Answers answers;
        {
            ui::Ricerca w(p, c.fromEditor);
            w.show();
            c.close(w, f);
        }
        const std::string inPlay = f.Read("enal/archivio2.cn2");
        EXPECT_EQ(inPlay, contents.at(c.kept));
        EXPECT_EQ(p.tables.SignDelays, core::PerTutti::ComputeSignDelays(inPlay));
    }
}

TEST(ProArchivio, CreateChooseAndDelete) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", kWindowsArchive);
    Answers answers;
    int selections = 0;
    ui::ProArchivio w(p, [&] { ++selections; });
    w.show();
    EXPECT_EQ(w.ComboS1->currentText(), "archivio");
    w.Text1->setText("  Serie B ");
    w.Cancella[0]->click();
    EXPECT_EQ(w.Text1->text(), "Serie B");
    EXPECT_EQ(w.ComboS1->count(), 2);
    EXPECT_EQ(w.ComboS1->itemText(1), "serie b");
    w.Text1->setText("../fuori");
    w.Cancella[0]->click();
    EXPECT_EQ(answers.seen.back().style, msg::kOk) << "a name leaving enal\\ is refused";
    EXPECT_EQ(w.ComboS1->count(), 2);

    w.ComboS1->setCurrentText("serie b");
    w.Cancella[1]->click();
    EXPECT_EQ(p.settings.ArchiveName, "serie b");
    EXPECT_EQ(f.Read("enal/Archivi.txt"), "serie b\r\n");
    EXPECT_EQ(selections, 1);

    w.ComboS2->setCurrentText("archivio");
    w.Cancella[3]->click();
    EXPECT_FALSE(std::filesystem::exists(f.Path("enal/archivio.cna")));
    EXPECT_EQ(w.ComboS2->count(), 1);

    // The archive in use goes after the question, like any other: no entry is preselected then.
    w.ComboS2->setCurrentText("serie b");
    const auto before = answers.seen.size();
    w.Cancella[3]->click();
    ASSERT_EQ(answers.seen.size(), before + 1);
    EXPECT_EQ(answers.seen.back().lines[2], "Eliminare l'archivio..? serie b");
    EXPECT_FALSE(std::filesystem::exists(f.Path("enal/serie b.cna")));
    EXPECT_EQ(p.settings.ArchiveName, "serie b");
    EXPECT_EQ(w.ComboS1->currentIndex(), -1);
}

// The search settings on a deleted archive in use say it is missing and that nothing was changed,
// and then stay closed, from the menu as from any other opener: the selection of the statistics and
// its count stay. The editor starts empty without a word and writes nothing unless saved.
TEST(ProArchivio, TheDeletedArchiveInUseIsToldMissing) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio2.cn2", kWindowsArchive);
    p.tables.ArchiveContestCount = 2;
    p.settings.ArchiveName = "andato";
    Answers answers;
    {
        ui::Ricerca w(p);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].caption, "Archivio mancante:");
        // The name in quotation marks, and a way to another archive that the program has.
        EXPECT_EQ(answers.seen[0].lines[0], "L'archivio in uso \"andato\" non esiste.");
        EXPECT_EQ(answers.seen[0].lines[1], "Scegliere un altro archivio in \"Impostazione Archivio:\",");
        EXPECT_EQ(answers.seen[0].lines[2], "che si apre cambiando \"Partite in gioco:\" nel Pronostico.");
        EXPECT_EQ(answers.seen[0].lines[3], "Nulla e stato cambiato.");
        for (const QString& line : answers.seen[0].lines) EXPECT_FALSE(line.contains("''")) << line.toStdString();
        w.show();
        EXPECT_FALSE(w.isVisible()) << "after \"Nulla e stato cambiato.\" the window does not open";
    }
    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    closer.start(0);
    p.tables.ArchiveContestCount = 0;  // not even an empty count brings the window up to fill it
    ui::OpenContestSelection(nullptr, p);
    closer.stop();
    EXPECT_EQ(opened, "");
    EXPECT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(f.Read("enal/archivio2.cn2"), kWindowsArchive);
    EXPECT_EQ(p.tables.ArchiveContestCount, 0);
    {
        ui::ColonneUscite w(p, {});
        EXPECT_EQ(answers.seen.size(), 2u) << "a missing archive is no news to the editor";
        EXPECT_EQ(w.RowCount(), 0);
        w.show();
        w.TastiColViveo[1]->click();
    }
    EXPECT_FALSE(std::filesystem::exists(f.Path("enal/andato.cna")));
}

// F9 opens the editor whatever became of the archive in use. A missing one shows an empty grid that
// "OK" and "Sì" make into the archive (a deleted archive rebuilt, a fresh folder's first one); a file
// that is there but refused keeps its report and is never replaced.
TEST(ArchiveMenu, F9OpensTheEditorOnAMissingOrRefusedArchive) {
    const std::string huge(static_cast<std::size_t>(core::archive::kMaxLines) + 1, '\n');
    struct Case { const char* name; const char* file; std::size_t reportsAtOpening; };
    const Case cases[] = {{"missing", nullptr, 0}, {"refused", huge.c_str(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive_test::Folder f;
        auto& p = f.program;
        p.settings.ArchiveName = "andato";
        if (c.file) f.Write("enal/andato.cna", c.file);
        Answers answers;
        QStringList opened;
        QList<QWidget*> driven;
        int rowsAtOpening = -1;
        std::size_t reportsAtOpening = 99;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || driven.contains(modal)) return;
            driven << modal;
            opened << modal->objectName();
            auto* editor = qobject_cast<ui::ColonneUscite*>(modal);
            if (!editor) {
                modal->close();
                return;
            }
            rowsAtOpening = editor->RowCount();
            reportsAtOpening = answers.seen.size();
            TypeSigns(*editor, "1x21x21x21x21");
            editor->TastiColViveo[3]->click();
            QTimer::singleShot(0, editor, [editor] { editor->TastiColViveo[1]->click(); });
        });
        driver.start(5);
        ui::OpenArchiveEditor(nullptr, p);
        driver.stop();
        EXPECT_EQ(rowsAtOpening, 0);
        EXPECT_EQ(reportsAtOpening, c.reportsAtOpening);
        bool asked = false;
        for (const auto& m : answers.seen) asked = asked || m.lines[1] == "Salvare le modifiche ";
        EXPECT_TRUE(asked);
        if (c.file) {
            EXPECT_EQ(opened, QStringList{"ColonneUscite"});
            EXPECT_EQ(f.Read("enal/andato.cna"), huge);
        } else {
            EXPECT_EQ(opened, (QStringList{"ColonneUscite", "Ricerca"})) << "the saved archive goes on to the selection";
            EXPECT_EQ(f.Read("enal/andato.cna").substr(0, 31), "001 01-01-2003 1241241241241  \r");
            EXPECT_EQ(p.tables.ArchiveContestCount, 1);
        }
    }
}

TEST(CopiaArchivio, TheChosenFolderIsInView) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    ui::CopiaArchivio w(f.program, true);
    w.resize(500, 300);
    w.show();
    const auto inView = [&] {
        const QModelIndex at = w.Dir1->currentIndex();
        return at.isValid() && w.Dir1->viewport()->rect().contains(w.Dir1->visualRect(at).center());
    };
    QTest::qWait(1000);  // the folders above it load meanwhile and push it down
    EXPECT_TRUE(QTest::qWaitFor(inView, 5000)) << "the program folder is shown, not the top of the drive";
}

// A folder's name reads whole in the tree however long it is: the column takes the names' width as the
// folders arrive, and the tree scrolls across.
TEST(CopiaArchivio, ALongFolderNameReadsWhole) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    const std::string name = "una_cartella_dal_nome_molto_lungo_per_le_copie_di_riserva_dell_archivio_dei_concorsi";
    std::filesystem::create_directories(f.Path(name));
    ui::CopiaArchivio w(f.program, true);
    w.resize(500, 300);
    w.show();
    w.SetFolder(QString::fromStdString(f.Path(name).string()));
    const QFontMetrics fm(w.Dir1->font());
    const auto whole = [&] {
        const QModelIndex at = w.Dir1->currentIndex();
        if (!at.isValid() || at.data().toString().toStdString() != name) return false;
        const QRect cell = w.Dir1->visualRect(at);
        return cell.width() >= fm.horizontalAdvance(QString::fromStdString(name)) + w.Dir1->iconSize().width();
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 5000)) << "the name is cut at " << w.Dir1->visualRect(w.Dir1->currentIndex()).width() << " px";
}

TEST(CopiaArchivio, BackupThenRestore) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", kWindowsArchive);
    std::filesystem::create_directories(f.Path("copia"));
    Answers answers;
    {
        ui::CopiaArchivio w(p, true);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Copia di riserva Dell'archivio:");
        w.SetFolder(QString::fromStdString(f.Path("copia").string()));
        w.CommEseg->click();
        EXPECT_EQ(answers.seen.back().lines[1], "Copia effettuata con successo:");
        EXPECT_EQ(answers.seen.back().lines[2].toStdString(), (f.Path("copia") / "archivio.cna").string());
    }
    f.Write("enal/archivio.cna", "");
    {
        ui::CopiaArchivio w(p, false);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Ripristina Archivio:");
        w.SetFolder(QString::fromStdString(f.Path("qmr").string()));
        EXPECT_TRUE(w.CommEseg->isHidden()) << "no copy in that folder";
        w.SetFolder(QString::fromStdString(f.Path("copia").string()));
        EXPECT_FALSE(w.CommEseg->isHidden());
        EXPECT_EQ(w.File1->count(), 1);
        w.CommEseg->click();
        EXPECT_EQ(answers.seen.back().lines[1], "Ripristino effettuato con successo:");
    }
    EXPECT_EQ(f.Read("enal/archivio.cna"), kWindowsArchive);
}

// A drive is a mounted volume's root; the test adds a folder of its own as one, so that it needs no
// second disk. Choosing it moves the folder list, the file list and the copy's target there together.
TEST(CopiaArchivio, AnotherDriveTakesTheListsAndTheCopyThere) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    std::filesystem::create_directories(f.Path("chiavetta/sub"));
    f.Write("chiavetta/sub/altro.txt", "x");
    const QString home = QString::fromStdString(f.program.ProgramFolder.string());
    const QString stick = QString::fromStdString(f.Path("chiavetta").string());
    const QString sub = QString::fromStdString(f.Path("chiavetta/sub").string());
    Answers answers;
    ui::CopiaArchivio w(f.program, true);
    w.show();
    const QString homeDrive = w.Drive1->currentText();
    ASSERT_FALSE(homeDrive.isEmpty()) << "the drive list starts on the program folder's drive";
    ASSERT_TRUE(home.startsWith(homeDrive));
    w.Drive1->addItem(stick);
    w.Drive1->addItem(QString::fromStdString(f.Path("staccata").string()));  // a drive that is not there

    w.Drive1->setCurrentText(stick);
    EXPECT_EQ(w.Folder(), stick);
    EXPECT_EQ(w.Dir1->rootIndex().data(QFileSystemModel::FilePathRole).toString(), stick);
    EXPECT_EQ(w.File1->count(), 0);
    w.SetFolder(sub);
    EXPECT_EQ(w.Drive1->currentText(), stick);
    ASSERT_EQ(w.File1->count(), 1);
    EXPECT_EQ(w.File1->item(0)->text(), "altro.txt");

    // Back on the first drive its current folder is the one left there, and the other drive's too.
    w.Drive1->setCurrentText(homeDrive);
    EXPECT_EQ(w.Folder(), home);
    EXPECT_TRUE(answers.seen.empty());
    w.Drive1->setCurrentText(stick);
    EXPECT_EQ(w.Folder(), sub);

    // A drive that fails is told, and the drive list goes back to the folder list's drive.
    w.Drive1->setCurrentIndex(w.Drive1->count() - 1);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].caption, "Unita non Valida:");
    EXPECT_EQ(answers.seen[0].lines[1], "Unita non Valida: = " + QString::fromStdString(f.Path("staccata").string()));
    EXPECT_EQ(w.Drive1->currentText(), stick);
    EXPECT_EQ(w.Folder(), sub);

    w.CommEseg->click();
    EXPECT_EQ(answers.seen.back().lines[2].toStdString(), (f.Path("chiavetta/sub") / "archivio.cna").string());
    EXPECT_EQ(f.Read("chiavetta/sub/archivio.cna"), kWindowsArchive);
}

TEST(Ricercapersonale, EveryValueInViewBesideItsLabel) {
    archive_test::Folder f;
    f.program.system.MatchCount = 14;
    f.Write("enal/archivio.cna", kWindowsArchive);
    ui::Ricercapersonale w(f.program);
    w.show();
    QApplication::processEvents();
    const auto* g = w.MSFlCondizione;
    EXPECT_LE(g->columnViewportPosition(14) + g->columnWidth(14), g->viewport()->width()) << "value 14 in view";
    EXPECT_LE(g->rowViewportPosition(3) + g->rowHeight(3), g->viewport()->height()) << "the interruptions row in view";
    const char* labels[4] = {"Segni 1", "Segni x", "Segni 2", "Interruz."};
    for (int j = 0; j < 4; ++j) {
        QLabel* label = nullptr;
        for (auto* l : w.findChildren<QLabel*>())
            if (l->text() == labels[j]) label = l;
        ASSERT_NE(label, nullptr) << labels[j];
        const int labelMiddle = label->mapToGlobal(label->rect().center()).y();
        const int rowTop = g->viewport()->mapToGlobal(QPoint(0, g->rowViewportPosition(j))).y();
        EXPECT_GE(labelMiddle, rowTop) << labels[j];
        EXPECT_LT(labelMiddle, rowTop + g->rowHeight(j)) << labels[j];
    }
    for (int c = 1; c < 8; ++c)
        EXPECT_LE(w.MSFlColVinc->columnViewportPosition(c) + w.MSFlColVinc->columnWidth(c), w.MSFlColVinc->viewport()->width()) << "contest column " << c;
}

// "Carica questo Sistema    Max 20000" on a system of more columns than any archive has lines:
// its first 20000 columns come in, without a refusal.
TEST(Ricercapersonale, ASystemOfAnySizeShowsItsFirstColumns) {
    archive_test::Folder f;
    auto& p = f.program;
    p.system.MatchCount = 14;
    f.Write("enal/archivio.cna", kWindowsArchive);
    std::string columns;
    for (int i = 0; i < core::archive::kMaxLines + 20'000; ++i) columns += (i < 19'999 ? "11111111111111" : i == 19'999 ? "12412412412412" : "44444444444444") + std::string("\r\n");
    f.Write("qmr/grande.cna", columns);
    ui::Ricercapersonale w(p);
    w.show();
    w.ComCreaArchivio->click();
    const auto found = w.File1->findItems("grande.cna", Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1);
    w.File1->setCurrentItem(found[0]);
    QStringList refusals;
    ui::Avviso::SetAnswerProvider([&](ui::Avviso& box) {
        refusals << box.lineText(3);
        box.press(1);
    });
    w.ComCrea->click();
    ui::Avviso::SetAnswerProvider({});
    EXPECT_EQ(w.ShownName(), "grande");
    EXPECT_EQ(refusals, QStringList{});
    ASSERT_EQ(w.MSFlColVinc->rowCount(), 20'001) << "captions and the first 20000 columns";
    EXPECT_EQ(w.MSFlColVinc->text(20'000, 3), "1X2 1X2 1X2 1X21X") << "the 20000th column is the last shown";
    EXPECT_TRUE(w.File1->isHidden());
}

TEST(Ricercapersonale, MarkByCountsAndSave) {
    archive_test::Folder f;
    auto& p = f.program;
    p.system.MatchCount = 13;
    f.Write("enal/archivio.cna", kWindowsArchive + Line("037", "05-10-2008", "1111101111111") + "  \r\n");
    Answers answers;
    ui::Ricercapersonale w(p);
    w.show();
    EXPECT_EQ(w.ShownName(), "archivio");
    ASSERT_EQ(w.MSFlColVinc->rowCount(), 4) << "captions and three contests";
    EXPECT_EQ(w.MSFlCondizione->columnCount(), 14);
    w.ToggleConditionCell(0, 13);  // thirteen "1"
    EXPECT_TRUE(w.IsMarked(0));
    EXPECT_FALSE(w.IsMarked(1));
    EXPECT_FALSE(w.IsMarked(2)) << "a contest with a 0 is never marked";
    EXPECT_TRUE(w.Cancella[1]->isEnabled());
    w.ToggleRow(1);
    w.ToggleRow(2);
    EXPECT_TRUE(w.IsMarked(1));
    EXPECT_FALSE(w.IsMarked(2));
    w.Save("Mio");
    EXPECT_EQ(f.Read("enal/mio.cna"), Line("035", "31-08-2008", "1111111111111") + "  \r\n" + Line("036", "07-09-2008", "1241241241241") + "  \r\n");
    EXPECT_EQ(w.ShownName(), "mio");
    w.Save("archivio");
    EXPECT_EQ(answers.seen.back().caption, "Avviso:");

    // A personal archive in use can be deleted after the question; only the two main ones are refused.
    p.settings.ArchiveName = "mio";
    w.DataSchede->setCurrentText("mio");
    ASSERT_EQ(w.ShownName(), "mio");
    answers.script = {1};
    w.Cancella[3]->click();
    EXPECT_EQ(answers.seen.back().caption, "Conferma eliminazione. Nome Archivio = mio.cna");
    EXPECT_FALSE(std::filesystem::exists(f.Path("enal/mio.cna")));
    EXPECT_EQ(w.ShownName(), "archivio");
}

TEST(ArchiveMenu, MainWindowOpensTheArchiveWindows) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    Answers answers;
    ui::QMRPelvano main(f.program);
    main.show();
    struct Case { ui::QMRPelvano::Menu menu; int index; const char* window; };
    const Case cases[] = {
        {ui::QMRPelvano::Menu::MenuArchivio, 1, "ColonneUscite"},
        {ui::QMRPelvano::Menu::MenuArchivio, 2, "Collegamento"},
        {ui::QMRPelvano::Menu::MenuArchivio, 4, "CopiaArchivio"},
        {ui::QMRPelvano::Menu::MenuArchivio, 5, "CopiaArchivio"},
        {ui::QMRPelvano::Menu::MenuArchivio, 7, "Ricerca"},
        {ui::QMRPelvano::Menu::MenHelp, 2, "CollegamentoAgg"},
    };
    for (const auto& c : cases) {
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        main.menuItem(c.menu, c.index)->trigger();
        EXPECT_EQ(opened, c.window) << c.window;
    }
    EXPECT_EQ(main.menuItem(ui::QMRPelvano::Menu::MenuArchivio, 1)->shortcut(), QKeySequence("F9"));
}

// The toolbar's Internet update goes on to the teams and picchetto entry once the download window closes.
TEST(ArchiveMenu, InternetButtonEndsOnThePicchettoEntry) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    Answers answers;
    ui::QMRPelvano main(f.program);
    main.show();
    main.startUp();
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            modal->close();
        }
    });
    closer.start(0);
    QAction* button = main.toolButton("Collegamen");
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
    closer.stop();
    EXPECT_EQ(opened, (QStringList{"Collegamento", "Pronostico2"}));
}

// An archive in use that is there but larger than any archive is reported when the search window
// opens and when the other archive chosen is such a file; a missing one is no such news.
TEST(Ricerca, ARefusedArchiveIsReportedAMissingOneIsNot) {
    archive_test::Folder f;
    auto& p = f.program;
    Answers answers;
    std::vector<QStringList> refusals;
    ui::Avviso::SetAnswerProvider([&](ui::Avviso& box) {
        if (box.lineText(2) == "Il file non e stato letto:") refusals.push_back({box.lineText(3)});
        box.press(1);
    });
    {
        ui::Ricerca w(p);
        w.show();
        w.close();
    }
    EXPECT_TRUE(refusals.empty()) << "the archive in use is missing";
    f.Write("enal/archivio.cna", std::string(core::archive::kMaxLines + 1, '\n'));
    f.Write("enal/grande.cna", "1");
    std::filesystem::resize_file(f.Path("enal/grande.cna"), core::files::ReadBounds::Archive.Bytes() + 1);
    {
        ui::Ricerca w(p);
        w.show();
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0][0].indexOf("archivio.cna"), -1) << refusals[0][0].toStdString();
        w.DataSchede->setCurrentText("grande");
        w.Cancella[2]->click();
    }
    ui::Avviso::SetAnswerProvider({});
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_NE(refusals[1][0].indexOf("troppo grande"), -1) << refusals[1][0].toStdString();
    EXPECT_EQ(p.tables.ArchiveContestCount, 0) << "a refused archive puts no contest in play";
}

// The archive window's width is held and its height has a floor: a drag wider, narrower or shorter is undone.
TEST(ColonneUscite, WidthIsHeldAndHeightHasAFloor) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kWindowsArchive);
    ui::ColonneUscite w(f.program, {});
    w.show();
    QApplication::processEvents();
    const int width = w.width();
    // Its stated width, which holds every control with the date boxes filled: none is squeezed.
    EXPECT_EQ(width, ui::Px(11340));
    EXPECT_EQ(w.minimumWidth(), width);
    w.layout()->activate();
    EXPECT_LE(w.layout()->totalMinimumSize().width(), width);
    EXPECT_GE(w.minimumHeight(), ui::Px(7875));
    for (const QSize drag : {QSize(3000, 900), QSize(300, 200), QSize(width, 1000)}) {
        w.resize(drag);
        QApplication::processEvents();
        EXPECT_EQ(w.width(), width);
        EXPECT_EQ(w.height(), std::max(drag.height(), w.minimumHeight()));
    }
}
