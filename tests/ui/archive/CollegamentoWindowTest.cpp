// The download windows against a local HTTP server: the archive update rule, the picchetti, the
// server's message, the version notice, and the refusals.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../core/archive/ArchiveTestFolder.h"
#include "../../platform/LocalHttpServer.h"
#include "core/archive/ArchiveFiles.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/archive/Collegamento.h"
#include "ui/app/Avviso.h"
#include "../app/StandardBoxAnswers.h"
#include "ui/archive/CollegamentoAgg.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "../common/StatedSizeChecks.h"

using archive_test::Line;
using test_http::Answer;
namespace msg = ui::archive_ui;

namespace {
// Records the messages the archive windows raise, in order, and answers each with 2 so that a test
// never waits for a user. The provider captures this, so a recorder has to stay where it was built
// until its destructor takes the provider away. The tests declare it before the window: locals die
// in reverse order, so a message raised while the window is torn down still finds a live recorder.
struct LinkSeen {
    std::vector<msg::Message> messages;
    LinkSeen() {
        msg::SetAnswerProvider([this](const msg::Message& m) {
            messages.push_back(m);
            return 2;
        });
    }
    ~LinkSeen() { msg::SetAnswerProvider({}); }
    // Compares the whole caption, case included, and stops at the first match. It tells that a
    // message came at some point, not how often or in which order; a test that needs silence
    // checks that messages is empty instead.
    bool Saw(const QString& caption) const {
        for (const auto& m : messages)
            if (m.caption == caption) return true;
        return false;
    }
};

// Builds a well-formed picchetto of 62 lines: 20 of three numbers, 20 home names, 20 away names,
// the contest and a date. Row m holds 40 + m, 30 and 30 - m, which add up to 100 for each m; row 3
// is "43 30 27" with "Casa3" and "Ospite3". The rows differ, so a shifted row shows up in the
// grid, and the contest argument tells apart files that are otherwise equal.
QByteArray Picchetto20(const char* contest) {
    QByteArray out;
    for (int m = 0; m < 20; ++m) out += QByteArray::number(40 + m) + " 30 " + QByteArray::number(30 - m) + "\r\n";
    for (int m = 0; m < 20; ++m) out += "Casa" + QByteArray::number(m) + "\r\n";
    for (int m = 0; m < 20; ++m) out += "Ospite" + QByteArray::number(m) + "\r\n";
    return out + contest + "\r\n14-09-2008\r\n";
}

// The server's archive carries contests 2351 to 2350 + kN, that is 2351 to 2355, so the literal
// 2355 in the version answer below has to change together with this constant.
constexpr int kN = 5;  // published contests
}  // namespace

TEST(CollegamentoWindow, UpdateRuleAgainstTheLocalServer) {
    // archiveLines is the length A of the archive already on disk and rebuilt says whether the
    // download must replace it. With N = 5 the limit is 2355: an archive of 2354 contests is one
    // short and gets rebuilt, one of 2355 is left as it is.
    struct Case { const char* name; int archiveLines; bool rebuilt; bool endUnknown = false; };
    // The last: an answer with no length, which the server (or a break) closed at a line end half
    // way, is refused although every line it brought is well formed.
    const Case cases[] = {{"A = N + 2349 rebuilds", kN + 2349, true},
                          {"A = N + 2350 is up to date", kN + 2350, false},
                          {"an answer of unknown end is refused", kN + 2349, false, true}};
    for (const auto& c : cases) {
        archive_test::Folder f;
        auto& p = f.program;
        p.settings.ArchiveName = "mio";  // another archive in use: it is left alone
        f.Write("enal/mio.cna", archive_test::Contests(900, 1));
        // The base the rebuild starts from: contests 1 to 2350, followed by the 5 downloaded ones,
        // give the 2355 expected further down.
        f.Write("enal/ColInternet.csv", archive_test::Contests(1, 2350));
        const std::string old = archive_test::Contests(1, c.archiveLines);
        f.Write("enal/archivio.cna", old);
        test_http::LocalHttpServer server;
        server.Set("/archivi/prelvrels/versione.txt", Answer::Ok("100\r\n2355\r\n  Ciao a tutti  \r\n"));
        // kN / 2 is integer division, so the answer without a length carries 2 of the 5 contests,
        // 2351 and 2352. Both lines are whole, which leaves the missing length as the sole sign
        // that something may be absent.
        server.Set("/archivi/prelvrels/archivio.txt",
                   c.endUnknown ? Answer::Verbatim("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                                   QByteArray::fromStdString(archive_test::Contests(2351, kN / 2)))
                                : Answer::Ok(QByteArray::fromStdString(archive_test::Contests(2351, kN))));
        LinkSeen seen;
        // Counts the calls of the callback given to the window. It is read after the button click
        // and after the window is gone, so the test fixes how often the callback runs, not at
        // which of these steps.
        int selections = 0;
        {
            ui::Collegamento w(p, [&] { ++selections; });
            w.show();
            w.TextServer->setText(server.Host());
            w.CheckVrel[0]->setChecked(true);
            w.CheckVrel[1]->setChecked(false);
            // setChecked does not emit clicked, so the rule that follows from the two boxes is
            // applied by hand before the download starts.
            w.ApplyLayoutRule();
            w.Scarica();
            EXPECT_EQ(w.ArchiveUpdateApplied(), c.rebuilt) << c.name;
            EXPECT_EQ(w.Label2->text(), "") << c.name << ": only the archive box checked";
            EXPECT_FALSE(w.TextInf->isHidden()) << c.name;
            // The third line of the version answer is padded with blanks on both sides; the window
            // shows it trimmed.
            EXPECT_EQ(w.TextInf->toPlainText(), "Ciao a tutti");
            w.Command1->click();
        }
        // The order counts as well as the number: the version first, then the archive, then the
        // version once more. The archive is fetched even when the one on disk turns out to be up
        // to date, since the same three requests are expected there.
        QStringList expected = {"/archivi/prelvrels/versione.txt", "/archivi/prelvrels/archivio.txt", "/archivi/prelvrels/versione.txt"};
        // Index 2 puts the second archive request directly after the first, ahead of the closing
        // version request.
        if (c.endUnknown) expected.insert(2, "/archivi/prelvrels/archivio.txt");  // the one retry
        EXPECT_EQ(server.Requests(), expected) << c.name;
        EXPECT_EQ(f.Read("enal/archivio.cna"), c.rebuilt ? archive_test::Contests(1, 2350 + kN) : old) << c.name;
        // The two messages exclude each other: an up-to-date archive gives "non disponibile", a
        // refused answer gives "fallito", and an applied update gives neither.
        EXPECT_EQ(seen.Saw("Aggiornamento non disponibile."), !c.rebuilt && !c.endUnknown) << c.name;
        EXPECT_EQ(seen.Saw("Aggiornamento archivio fallito."), c.endUnknown) << c.name;
        // An accepted download is kept in this file even when it is not applied to the archive, so
        // the up-to-date case finds it too. After a refused answer the file must not exist at all,
        // which Read reports as "<missing>".
        EXPECT_EQ(f.Read("enal/cambiasn.qmg"), c.endUnknown ? "<missing>" : archive_test::Contests(2351, kN)) << c.name;
        EXPECT_EQ(selections, c.rebuilt ? 1 : 0) << c.name << ": the selection opens after an applied update";
        EXPECT_EQ(f.Read("enal/mio.cna"), archive_test::Contests(900, 1)) << c.name;
        // The typed host is kept twice, in the program's settings and as one line of server.txt,
        // also when the update itself was refused.
        EXPECT_EQ(p.archive.download.ServerHost, server.Host().toStdString());
        EXPECT_EQ(f.Read("enal/server.txt"), server.Host().toStdString() + "\r\n");
    }
}

TEST(CollegamentoWindow, PicchettiDownloadShowAndInstall) {
    archive_test::Folder f;
    auto& p = f.program;
    p.archive.download.ServerHost = "placeholder";
    test_http::LocalHttpServer server;
    // The empty third line is the server's message; it is the reason why TextInf has to stay
    // hidden below.
    server.Set("/archivi/prelvrels/versione.txt", Answer::Ok("100\r\n0\r\n\r\n"));
    // Two answers for one path, given out one per request: the first connection is dropped and the
    // retry gets the file. No message may come of it, because the second attempt succeeds. The
    // contests 12, 13 and 14 then show which of the three files landed in which place.
    server.Set("/archivi/prelvrels/picchetto20.txt", {Answer::DropConnection(), Answer::Ok(Picchetto20("12"))});
    server.Set("/archivi/prelvrels/mercol/picchetto20.txt", Answer::Ok(Picchetto20("13")));
    server.Set("/archivi/prelvrels/sabato/picchetto20.txt", Answer::Ok(Picchetto20("14")));
    LinkSeen seen;
    ui::Collegamento w(p, {});
    w.show();
    EXPECT_FALSE(w.Frame2->isEnabled()) << "no picchetti downloaded yet";
    w.TextServer->setText(server.Host());
    // No box is touched before this call, so it also fixes the opening state: the picchetti are
    // wanted and the archive is not.
    w.Scarica();
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_EQ(w.Label2->text(), "Schedina e picchetto scaricato regolarmente.\n");
    EXPECT_TRUE(w.TextInf->isHidden()) << "an empty message is not shown";
    EXPECT_TRUE(w.Frame2->isEnabled());
    EXPECT_EQ(w.LabelPicchetto[2]->text(), "Concorso 14 Picchetto del: 14-09-2008");
    // Grid 1 belongs to the second file. Its row 3 must show the home name and, in column 2, the
    // first number of that row, 40 + 3 = 43.
    EXPECT_EQ(w.MSFlPicche[1]->text(3, 0), "Casa3");
    EXPECT_EQ(w.MSFlPicche[1]->text(3, 2), "43");
    w.Option1[2]->click();
    EXPECT_FALSE(w.Command3->isHidden());
    w.Command3->click();
    EXPECT_FALSE(w.isVisible());
    // The third option was chosen, so the installed file must be the one of contest 14, byte for
    // byte.
    EXPECT_EQ(f.Read("Picchetto/picchetto20.qmg"), Picchetto20("14").toStdString());
}

TEST(CollegamentoWindow, RefusalsAndFailures) {
    archive_test::Folder f;
    auto& p = f.program;
    LinkSeen seen;
    {
        ui::Collegamento w(p, {});
        w.show();
        EXPECT_TRUE(w.Label2->text().startsWith("Nessun server impostato")) << "no built-in server";
        EXPECT_FALSE(w.Label2->isHidden());
        w.Scarica();
        EXPECT_TRUE(w.Label2->text().startsWith("Nessun server impostato"));
        // A scheme and a path are not a host name. The refusal must come before anything is
        // stored, so ServerHost is still empty afterwards.
        w.TextServer->setText("http://server/x");
        w.Scarica();
        EXPECT_TRUE(w.Label2->text().startsWith("Indirizzo del server non valido"));
        EXPECT_EQ(p.archive.download.ServerHost, "");
        // With both boxes off there is nothing to download and the button goes dead; one box is
        // enough to bring it back.
        w.CheckVrel[1]->setChecked(false);
        w.ApplyLayoutRule();
        EXPECT_FALSE(w.Command2->isEnabled());
        w.CheckVrel[0]->setChecked(true);
        w.ApplyLayoutRule();
        EXPECT_TRUE(w.Command2->isEnabled());
    }
    f.Write("enal/archivio.cna", archive_test::Contests(1, 3));
    f.Write("Picchetto/cambia1.qmg", "vecchio");
    test_http::LocalHttpServer server;
    // The delays are chosen against each other: 300 ms is later than the 100 ms at which the close
    // is tried and earlier than the 1000 ms timeout, so this answer still arrives. The picchetto's
    // 5000 ms is past the timeout and never does.
    server.Set("/archivi/prelvrels/versione.txt", Answer::Late("100\r\n0\r\n<b>html</b>\r\n", 300));
    server.Set("/archivi/prelvrels/archivio.txt", Answer::Status(404));
    server.Set("/archivi/prelvrels/picchetto20.txt", Answer::Late(Picchetto20("1"), 5000));
    ui::Collegamento w(p, {});
    w.SetTimeoutMs(1000);
    w.show();
    w.TextServer->setText(server.Host());
    w.CheckVrel[0]->setChecked(true);
    bool stillOpen = false;
    // Set before Scarica because that call returns only when the downloads are over; the timer
    // fires in the event processing inside it. The result goes into a variable and is checked
    // afterwards, when the window may already be in another state.
    QTimer::singleShot(100, &w, [&] {
        w.close();
        stillOpen = w.isVisible() && w.DownloadInProgress();
    });
    w.Scarica();
    EXPECT_TRUE(stillOpen) << "closing is refused while a download runs";
    EXPECT_TRUE(seen.Saw("Aggiornamento archivio fallito.")) << "404 twice";
    EXPECT_TRUE(seen.Saw("Aggiornamento fallito.")) << "the picchetto never arrived in time";
    EXPECT_EQ(w.Label2->text(), "Schedina e picchetto non scaricato.\n");
    EXPECT_EQ(f.Read("enal/archivio.cna"), archive_test::Contests(1, 3));
    EXPECT_EQ(f.Read("Picchetto/cambia1.qmg"), "vecchio");
    // Read as HTML, the text would come back as "html" without its tags; getting the tags back
    // proves that the server's markup is not interpreted.
    EXPECT_EQ(w.TextInf->toPlainText(), "<b>html</b>") << "shown as plain text";
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST(CollegamentoAgg, VersionNotice) {
    struct Case { const char* published; bool available; };
    // The published number is not read as "higher is newer": 100 reports nothing and 99 reports an
    // update.
    for (const Case& c : {Case{"100", false}, Case{"99", true}}) {
        archive_test::Folder f;
        test_http::LocalHttpServer server;
        server.Set("/archivi/prelvrels/versione.txt", Answer::Ok(QByteArray(c.published) + "\r\n2400\r\nmsg\r\n"));
        f.program.archive.download.ServerHost = server.Host().toStdString();
        LinkSeen seen;
        ui::CollegamentoAgg w(f.program);
        w.show();
        w.CheckNow();
        EXPECT_EQ(w.UpdateAvailable(), c.available) << c.published;
        EXPECT_EQ(w.Label2->text().startsWith("Aggiornamento Programma..  Disponibile"), c.available) << c.published;
        EXPECT_EQ(w.Label1->isHidden(), c.available) << c.published;
        // The server's answer is stored unchanged, line ends included, whether or not it announces
        // an update.
        EXPECT_EQ(f.Read("enal/versione.qmg"), std::string(c.published) + "\r\n2400\r\nmsg\r\n");
    }
    {
        // A check that fails is told in the desktop's plain box under the program's name, every
        // line as it stands (the blank second one too), and reports no update.
        archive_test::Folder f;
        test_http::LocalHttpServer server;
        server.Set("/archivi/prelvrels/versione.txt", Answer::Status(404));
        f.program.archive.download.ServerHost = server.Host().toStdString();
        LinkSeen seen;
        std::vector<std::pair<QString, QString>> boxes;
        test::AnswerStandardBoxes([&](const QString& title, const QString& text) {
            boxes.emplace_back(title, text);
            return 1;
        });
        ui::CollegamentoAgg w(f.program);
        w.show();
        w.CheckNow();
        // The handler refers to the local vector boxes. It is taken away before the first ASSERT,
        // which leaves the test function on failure and would otherwise leave a handler pointing
        // to a dead vector.
        test::AnswerStandardBoxes({});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, QCoreApplication::applicationName());
        const QString lead = QString::fromUtf8("Aggiornamento fallito\n\nNon e stato possibile controllare se ci\n"
                                               "sono aggiornamenti disponibili:\nErrore N°= ");
        EXPECT_TRUE(boxes[0].second.startsWith(lead)) << boxes[0].second.toStdString();
        EXPECT_TRUE(boxes[0].second.endsWith('\n'));
        bool number = false;
        // What follows the lead is the number and one line end. With "7\n" chopped(1) leaves "7",
        // and toInt sets number to true only if the whole rest is an integer.
        boxes[0].second.mid(lead.size()).chopped(1).toInt(&number);
        EXPECT_TRUE(number) << boxes[0].second.toStdString();
        EXPECT_TRUE(seen.messages.empty()) << "not the program's own box";
        EXPECT_FALSE(w.UpdateAvailable());
        EXPECT_TRUE(w.Label2->text().startsWith("Aggiornamento Programma.. Non Disponibile"));
    }
    // Here no server is set, so the check ends with the hint in Label2 and no update.
    archive_test::Folder f;
    LinkSeen seen;
    ui::CollegamentoAgg w(f.program);
    w.show();
    w.CheckNow();
    EXPECT_TRUE(w.Label2->text().startsWith("Nessun server impostato"));
    EXPECT_FALSE(w.UpdateAvailable());
}

// Bodies cut short (before their Content-Length or their last chunk) and answers that are no HTTP
// at all: nothing is written, whichever download they spoil.
TEST(CollegamentoWindow, CutAndGarbledDownloadsChangeNothing) {
    const QByteArray update = QByteArray::fromStdString(archive_test::Contests(2351, 40));
    const QByteArray picchetto = Picchetto20("14");
    struct Case { const char* name; Answer version, archive, picchetto; };
    // The cuts fall where the remains look plausible. Six bytes of the version answer are "100",
    // its line end and "2", so 2390 would be read as 2; the picchetto without its last 3 bytes
    // ends in "14-09-200". The last row arrives complete but has the wrong content, with numbers
    // too large for a double or a 64-bit integer.
    const Case cases[] = {
        {"Content-Length not reached", Answer::Cut("100\r\n2390\r\n", 6), Answer::Cut(update, update.size() / 2),
         Answer::Cut(picchetto, picchetto.size() - 3)},
        {"chunked body without its last chunk", Answer::InChunksCut("100\r\n2390\r\n"), Answer::InChunksCut(update),
         Answer::InChunksCut(picchetto)},
        {"no HTTP answer", Answer::Garbage("\x01\x02 garbage\r\n\r\n"), Answer::Garbage("ciao"), Answer::Garbage("HTTP/9 ???\r\n\r\n")},
        {"a whole answer that is no version notice", Answer::Ok("<html>1e400</html>\r\n99999999999999999999\r\n"),
         Answer::Ok("garbage"), Answer::Ok("garbage")},
    };
    for (const auto& c : cases) {
        archive_test::Folder f;
        auto& p = f.program;
        f.Write("enal/ColInternet.csv", archive_test::Contests(1, 2350));
        // With 2351 contests here and 2390 published, an accepted update would change this file,
        // so finding it unchanged proves the refusal. The "vecchio" files do the same for the
        // version and the three picchetti.
        f.Write("enal/archivio.cna", archive_test::Contests(1, 2351));
        f.Write("enal/versione.qmg", "vecchio");
        for (int k = 1; k <= 3; ++k) f.Write("Picchetto/cambia" + std::to_string(k) + ".qmg", "vecchio");
        test_http::LocalHttpServer server;
        server.Set("/archivi/prelvrels/versione.txt", c.version);
        server.Set("/archivi/prelvrels/archivio.txt", c.archive);
        for (const char* path : {"/archivi/prelvrels/picchetto20.txt", "/archivi/prelvrels/mercol/picchetto20.txt",
                                 "/archivi/prelvrels/sabato/picchetto20.txt"})
            server.Set(path, c.picchetto);
        LinkSeen seen;
        ui::Collegamento w(p, {});
        w.show();
        w.TextServer->setText(server.Host());
        w.CheckVrel[0]->setChecked(true);
        w.CheckVrel[1]->setChecked(true);
        w.ApplyLayoutRule();
        w.Scarica();
        EXPECT_FALSE(w.ArchiveUpdateApplied()) << c.name;
        EXPECT_EQ(w.Label2->text(), "Schedina e picchetto non scaricato.\n") << c.name;
        EXPECT_TRUE(seen.Saw("Aggiornamento archivio fallito.")) << c.name;
        EXPECT_EQ(f.Read("enal/archivio.cna"), archive_test::Contests(1, 2351)) << c.name;
        EXPECT_EQ(f.Read("enal/cambiasn.qmg"), "<missing>") << c.name;
        EXPECT_EQ(f.Read("enal/versione.qmg"), "vecchio") << c.name;
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(f.Read("Picchetto/cambia" + std::to_string(k) + ".qmg"), "vecchio") << c.name << k;
        w.Command1->click();
    }
}

namespace {
// The window's height follows "Schedina più Picchetto": its own tall and short heights (or what its
// contents need where this platform's fonts take more), and the picchetti frame with the tall one only.
// The help stays where it opened, in sight at either height.
TEST(CollegamentoWindow, HeightFollowsThePicchettiBox) {
    archive_test::Folder f;
    LinkSeen seen;
    ui::Collegamento w(f.program, {});
    w.show();
    QApplication::processEvents();
    QWidget* help = w.findChild<QWidget*>("ImageHelp");
    ASSERT_NE(help, nullptr);
    // pos() counts from the parent and mapTo(&w) from the window; the comparison in the loop
    // relies on both giving the same point.
    const QPoint helpAt = help->pos();
    // The box starts checked, so the first click clears it. Three clicks go tall to short, back to
    // tall and to short again, which would expose a height that the window does not give back.
    for (const bool picchetti : {false, true, false}) {
        SCOPED_TRACE(picchetti);
        w.CheckVrel[1]->click();
        QApplication::processEvents();
        ASSERT_EQ(w.CheckVrel[1]->isChecked(), picchetti);
        EXPECT_EQ(w.Frame2->isVisible(), picchetti);
        const int stated = ui::Px(picchetti ? 10250 : 4370);
        // The stated height holds exactly unless the contents need more; the next check then
        // limits how much the platform's fonts may add.
        EXPECT_EQ(w.height(), std::max(stated, w.minimumHeight()));
        EXPECT_LE(w.height(), test::FontAllowance(QSize(0, stated)).height());
        EXPECT_EQ(help->mapTo(&w, QPoint()), helpAt);
        EXPECT_TRUE(help->isVisible());
        EXPECT_LE(help->mapTo(&w, QPoint(0, help->height())).y(), w.height());
    }
}
}  // namespace
