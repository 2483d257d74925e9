// The archive windows as a new user meets them: places kept, the personal archives' condition grid
// driven by drags and keys with its busy indicator and the common save-name window, the choice of
// archive's caption and empty list, an Italian reason for a failed download in a window that keeps
// its size, and a success told without the warning sign.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "../../core/archive/ArchiveTestFolder.h"
#include "ui/app/GestioneSalva.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/archive/Collegamento.h"
#include "ui/archive/CollegamentoAgg.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/archive/CopiaArchivio.h"
#include "ui/archive/ProArchivio.h"
#include "ui/archive/Ricerca.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"

using archive_test::Line;
namespace msg = ui::archive_ui;

namespace {

// The provider is shared by all message boxes and its callback captures this object, so a Seen
// must stay where it was built and outlive the windows it answers for. Each test declares it
// before its windows, which are therefore destroyed first.
struct Seen {
    std::vector<msg::Message> messages;
    std::vector<int> script;
    Seen() {
        msg::SetAnswerProvider([this](const msg::Message& m) {
            messages.push_back(m);
            // With the script used up, a yes/no question gets 1, which is "Sì", and any other
            // style gets 2. A scripted answer is used once, front to back.
            if (script.empty()) return m.style == msg::kYesNo ? 1 : 2;
            const int a = script.front();
            script.erase(script.begin());
            return a;
        });
    }
    ~Seen() { msg::SetAnswerProvider({}); }
};

// In the sign digits "1" is 1, "2" is X and "4" is 2. The three contests hold thirteen, five and
// no "1" signs, so a condition on eleven to thirteen "1" picks the first contest alone.
const std::string kArchive = Line("035", "31-08-2008", "1111111111111") + "  \r\n" +
                             Line("036", "07-09-2008", "1241241241241") + "  \r\n" +
                             Line("037", "14-09-2008", "2222222222222") + "  \r\n";

// Counts the showings of a widget.
struct ShowCounter : QObject {
    int shown = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++shown;
        // Returning false passes the event on, so the watched widget still shows as usual.
        return false;
    }
};

// The event goes straight to the viewport and is handled before the call returns, with no real
// cursor involved. A move changes no button, so the button argument is NoButton and the held ones
// travel in the buttons argument.
void MoveOver(ui::Grid* g, int row, int col, Qt::MouseButtons buttons) {
    const QPoint at = g->visualRect(g->model()->index(row, col)).center();
    QMouseEvent move(QEvent::MouseMove, at, g->viewport()->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &move);
}
// Here the button is the one let go and none stays held. No press is ever sent, so a release
// without moves before it stands for a plain click.
void Release(ui::Grid* g, int row, int col, Qt::MouseButton button) {
    const QPoint at = g->visualRect(g->model()->index(row, col)).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, g->viewport()->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &release);
}

}  // namespace

TEST(ArchiveNewUser, WindowsReturnToTheirPairsAndStoreThem) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", kArchive);
    Seen seen;
    struct Case {
        const char* name;
        // Index of the window's left coordinate in FormPositions; its top is at the next index.
        // The values are in twips.
        int left;
        std::function<std::unique_ptr<QDialog>(core::Program&)> open;
        int width = 0;  // a width to give the window before it closes; 0 keeps its own
        // False where the window closes too narrow: its move must then leave the stored pair as it
        // was.
        bool stores = true;
    };
    const Case cases[] = {
        {"ColonneUscite", 55, [](core::Program& q) { return std::make_unique<ui::ColonneUscite>(q, [] {}); }},
        {"Ricercapersonale", 55, [](core::Program& q) { return std::make_unique<ui::Ricercapersonale>(q); }},
        {"Ricerca", 71, [](core::Program& q) { return std::make_unique<ui::Ricerca>(q); }},
        {"Ricerca narrow", 71, [](core::Program& q) { return std::make_unique<ui::Ricerca>(q); }, 150, false},
        {"Collegamento", 75, [](core::Program& q) { return std::make_unique<ui::Collegamento>(q, [] {}); }},
        {"CollegamentoAgg", 75, [](core::Program& q) { return std::make_unique<ui::CollegamentoAgg>(q); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& pos = p.positions.FormPositions;
        // Several windows share a pair, such as 55 and 56, so the array is cleared to keep one
        // case's stored place out of the next.
        pos = {};
        pos[static_cast<std::size_t>(c.left)] = 1500;
        pos[static_cast<std::size_t>(c.left + 1)] = 900;
        auto w = c.open(p);
        w->show();
        EXPECT_EQ(w->pos(), QPoint(ui::Px(1500), ui::Px(900)));
        // A place different from the opening one, so that a stored pair can be told from one left
        // untouched.
        w->move(40, 30);
        if (c.width > 0) {
            // The layout's constraint and the minimum size could both hold the window wider than
            // the case asks. They are lifted first, and the assertion below proves that the width
            // was really reached.
            w->layout()->setSizeConstraint(QLayout::SetNoConstraint);
            w->setMinimumSize(0, 0);
            w->resize(c.width, w->height());
            ASSERT_EQ(w->width(), c.width);
        }
        w->close();
        EXPECT_EQ(pos[static_cast<std::size_t>(c.left)], c.stores ? ui::Twips(40) : 1500);
        EXPECT_EQ(pos[static_cast<std::size_t>(c.left + 1)], c.stores ? ui::Twips(30) : 900);
    }
}

TEST(ArchiveNewUser, PersonalArchiveConditionGridTakesDragsKeysAndTheSaveName) {
    archive_test::Folder f;
    auto& p = f.program;
    // Thirteen matches give the condition grid columns 0 to 13, one for each possible count, so
    // column 13 is the last.
    p.system.MatchCount = 13;
    f.Write("enal/archivio.cna", kArchive);
    Seen seen;
    ui::Ricercapersonale w(p);
    w.show();
    QApplication::processEvents();
    ASSERT_NE(w.ComAttesa, nullptr);
    EXPECT_EQ(w.ComAttesa->text(), "Attendi:");
    EXPECT_TRUE(w.ComAttesa->isHidden());
    // The label is hidden again by the time a call returns, so its showing can only be caught by
    // counting Show events.
    ShowCounter busy;
    w.ComAttesa->installEventFilter(&busy);
    auto* g = w.MSFlCondizione;
    // This reads a cell of the condition grid, j being the sign row and k the count, by its
    // background colour. IsMarked, in contrast, tells whether a contest meets the conditions.
    auto marked = [&](int j, int k) { return g->backColour(j, k) != 0; };

    // A drag with the left button marks every cell it passes; the contests follow at the first move
    // without a button, and the click that ends the drag does not toggle its cell back.
    MoveOver(g, 0, 11, Qt::LeftButton);
    MoveOver(g, 0, 12, Qt::LeftButton);
    MoveOver(g, 0, 13, Qt::LeftButton);
    EXPECT_TRUE(marked(0, 11) && marked(0, 12) && marked(0, 13));
    EXPECT_FALSE(w.IsMarked(0)) << "marks follow when the press ends";
    Release(g, 0, 13, Qt::LeftButton);
    EXPECT_TRUE(marked(0, 13)) << "the click ending a drag leaves its cell";
    // Cells 11, 12 and 13 of the "1" row are on. The first contest has thirteen "1" and passes;
    // the second has five and does not.
    EXPECT_TRUE(w.IsMarked(0)) << "thirteen 1";
    EXPECT_FALSE(w.IsMarked(1));
    EXPECT_GT(busy.shown, 0) << "\"Attendi:\" shows while the marks are recomputed";
    EXPECT_TRUE(w.ComAttesa->isHidden());

    // The right button unmarks what it passes; a move without a button recomputes.
    MoveOver(g, 0, 13, Qt::RightButton);
    EXPECT_FALSE(marked(0, 13));
    MoveOver(g, 0, 13, Qt::NoButton);
    // Cells 11 and 12 are still on, but the contest's count is 13, so it loses its mark.
    EXPECT_FALSE(w.IsMarked(0));
    // A plain click toggles.
    Release(g, 2, 0, Qt::LeftButton);
    EXPECT_TRUE(marked(2, 0));
    Release(g, 2, 0, Qt::LeftButton);
    EXPECT_FALSE(marked(2, 0));

    // Keys: blank, "+" or "S" toggle, Backspace, "-" or "C" clear; every character key moves on.
    g->setCurrent(1, 0);
    g->setFocus();
    // Each character key acts on the current cell and then moves right: blank on column 0, "s" on
    // 1 and "x" on 2 end on column 3. Letters work in either case.
    QTest::keyClick(g, Qt::Key_Space);  // "X" 0 on
    EXPECT_TRUE(marked(1, 0));
    EXPECT_EQ(g->col(), 1);
    QTest::keyClick(g, 's');  // "X" 1 on
    QTest::keyClick(g, 'x');  // neither list: only moves
    EXPECT_TRUE(marked(1, 1));
    EXPECT_FALSE(marked(1, 2));
    EXPECT_EQ(g->col(), 3);
    // The current cell has moved on, so it must be set back before a key can clear an earlier one.
    g->setCurrent(1, 1);
    QTest::keyClick(g, '-');
    EXPECT_FALSE(marked(1, 1));
    g->setCurrent(1, 0);
    QTest::keyClick(g, 'c');
    EXPECT_FALSE(marked(1, 0));
    g->setCurrent(0, 13);
    QTest::keyClick(g, '+');
    EXPECT_TRUE(marked(0, 13));
    EXPECT_EQ(g->col(), 13) << "the last column keeps the current cell";
    // The "+" did not move off the last column, so Backspace acts on the same cell.
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_FALSE(marked(0, 13));
    // Column 13 is marked once more, joining 11 and 12, while the cells tried in the other rows
    // are all off again. The save below therefore has exactly one contest to write.
    QTest::keyClick(g, 'S');
    EXPECT_TRUE(w.IsMarked(0));
    EXPECT_TRUE(w.Cancella[1]->isEnabled());

    // The save name goes through "Salva col nome:".
    QString caption;
    // The click below does not return until the modal name window closes. The timer has to be
    // queued beforehand so that it fires inside that window's own event loop, fills in the name
    // and confirms.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ui::GestioneSalva*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        d->TextNome->setText("uni");
        d->CommChiudi[0]->click();
    });
    w.Cancella[1]->click();
    EXPECT_EQ(caption, "Salva col nome:");
    // Only the marked contest is written; the other two stay out of the new archive, which then
    // becomes the one shown.
    EXPECT_EQ(f.Read("enal/uni.cna"), Line("035", "31-08-2008", "1111111111111") + "  \r\n");
    EXPECT_EQ(w.ShownName(), "uni");
}

TEST(ArchiveNewUser, ChoiceOfArchiveHasItsCaptionAndAsksOnAnEmptyList) {
    archive_test::Folder f;
    Seen seen;
    ui::ProArchivio w(f.program, [] {});
    EXPECT_EQ(w.windowTitle(), "Impostazione Archivio:");
    // No archive file was written to the folder, so there is no name to choose for deletion.
    ASSERT_EQ(w.ComboS2->count(), 0);
    seen.script = {1};
    w.Cancella[3]->click();
    ASSERT_EQ(seen.messages.size(), 1u);
    // The caption and the question end where the archive's name would follow. With "serie b"
    // chosen, the question would read "Eliminare l'archivio..? serie b".
    EXPECT_EQ(seen.messages[0].caption, "Elimina Archivio = ");
    EXPECT_EQ(seen.messages[0].lines[2], "Eliminare l'archivio..? ");
    EXPECT_TRUE(std::filesystem::exists(f.Path("enal"))) << "\"Sì\" deletes nothing";
}

TEST(ArchiveNewUser, BackupSuccessIsTheCommonOkNotice) {
    archive_test::Folder f;
    f.Write("enal/archivio.cna", kArchive);
    Seen seen;
    const auto target = f.Path("copia");
    // The target must exist before it is chosen as the copy's folder.
    std::filesystem::create_directories(target);
    ui::CopiaArchivio w(f.program, true);
    w.show();
    w.SetFolder(QString::fromStdString(target.string()));
    w.Copy();
    ASSERT_FALSE(seen.messages.empty());
    EXPECT_EQ(seen.messages.back().lines[1], "Copia effettuata con successo:");
    EXPECT_EQ(seen.messages.back().style, core::Avviso::OkWarning);
}

TEST(ArchiveNewUser, AFailedDownloadSaysWhyInItalianAndTheWindowKeepsItsSize) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", kArchive);
    // A port nobody listens on: the connection is refused.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Its number has to be read before close(), because a
    // server that no longer listens reports port 0.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    Seen seen;
    ui::Collegamento w(p, [] {});
    w.show();
    QApplication::processEvents();
    const QSize before = w.size();
    EXPECT_NE(w.findChild<QToolButton*>("ImageHelp"), nullptr);
    w.TextServer->setText(host);
    w.CheckVrel[0]->setChecked(true);
    w.CheckVrel[1]->setChecked(false);
    w.ApplyLayoutRule();
    QApplication::processEvents();
    // Ticking only the first box may change the layout, so the size is taken again here. Comparing
    // the size after the download with this one isolates the effect of the status line.
    const QSize archiveOnly = w.size();
    w.Scarica();
    QApplication::processEvents();
    ASSERT_FALSE(seen.messages.empty());
    // The reason is looked for in the first message, whatever others may follow it.
    const QString why = seen.messages.front().lines[0];
    EXPECT_TRUE(why.startsWith("Il server ha rifiutato la connessione.")) << why.toStdString();
    EXPECT_TRUE(why.contains("(")) << "the network's own words stay as a detail: " << why.toStdString();
    EXPECT_EQ(w.size(), archiveOnly) << "the status line appears in the room kept for it";
    // Only the width is held against the opening size, with one pixel of tolerance; the height may
    // differ with the boxes ticked.
    EXPECT_GE(archiveOnly.width(), before.width() - 1);
}
