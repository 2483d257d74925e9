// The download logic over a scripted server: order of requests, the single retry, the checks that
// keep a bad download away from the files, and the merge of the archive update.
#include "core/archive/Collegamento.h"

#include <gtest/gtest.h>

#include <map>

#include "ArchiveTestFolder.h"
#include "core/archive/ArchiveRecord.h"

namespace C = core::Collegamento;
using archive_test::Line;

namespace {
// A complete picchetto has 62 lines: 20 of three numbers, 40 team names, the contest and the date.
// An empty `contest` keeps its line but leaves it blank, which the parser must refuse.
std::string Picchetto20(const std::string& contest = "12") {
    std::string out;
    for (int m = 0; m < 20; ++m) out += "50 30 20\r\n";
    for (int m = 0; m < 40; ++m) out += "Squadra" + std::to_string(m) + "\r\n";
    return out + contest + "\r\n14-09-2008\r\n";
}

// Plays the server from a script and logs the paths in the order asked. The fetcher keeps a
// pointer to this object, so the Server must outlive it.
struct Server {
    std::map<std::string, std::vector<C::FetchResult>> answers;  // per path, one per request (last repeats)
    std::vector<std::string> requests;
    C::Fetcher fetcher() {
        return [this](std::string_view path) {
            requests.emplace_back(path);
            // A path that was never scripted gets an empty list here, and so answers 404 instead
            // of stopping the test.
            auto& list = answers[std::string(path)];
            if (list.empty()) return C::FetchResult{404, "", 0, ""};
            // Copied before the erase, which destroys the element. The last answer is never
            // erased: a list of failure and success gives the failure once and success from then
            // on, and a list of one failure fails each time.
            C::FetchResult r = list.front();
            if (list.size() > 1) list.erase(list.begin());
            return r;
        };
    }
    void Serve(std::string_view path, std::string body) { answers[std::string(path)] = {{200, std::move(body), 0, ""}}; }
};

// Collects the notices the user would see. Its callbacks point back to it, so it has to live
// through the run; status texts are accepted and dropped.
struct Recorder {
    std::vector<C::Notice> notices;
    C::RunCallbacks callbacks() {
        C::RunCallbacks cb;
        cb.Message = [this](const C::Notice& n) { notices.push_back(n); };
        cb.Status = [](const std::string&) {};
        return cb;
    }
};
}  // namespace

TEST(Collegamento, OrderOfRequestsAndSingleRetry) {
    archive_test::Folder f;
    Server s;
    s.Serve(C::kVersionPath, "100\r\n2400\r\n  Benvenuti  \r\n");
    // The first request breaks off and the second succeeds, so the archive path must appear twice
    // in the log while no notice is shown.
    s.answers[std::string(C::kArchivePath)] = {{0, "", 2, "Connessione interrotta"}, {200, archive_test::Contests(1, 3), 0, ""}};
    for (auto path : C::kPicchettoPaths) s.Serve(path, Picchetto20());
    // Base archive and archive in use must both exist, or the update would be downloaded but not
    // applied.
    f.Write("enal/ColInternet.csv", archive_test::Contests(500, 2));
    f.Write("enal/archivio.cna", archive_test::Contests(500, 2));
    Recorder rec;
    const auto result = C::Run(f.program, {true, true}, s.fetcher(), rec.callbacks());
    // The version notice is asked for first and once more at the end; the three picchetti come in
    // order after the archive, each of them once.
    const std::vector<std::string> expected = {
        std::string(C::kVersionPath), std::string(C::kArchivePath), std::string(C::kArchivePath),
        std::string(C::kPicchettoPaths[0]), std::string(C::kPicchettoPaths[1]), std::string(C::kPicchettoPaths[2]),
        std::string(C::kVersionPath)};
    EXPECT_EQ(s.requests, expected);
    EXPECT_TRUE(rec.notices.empty());
    EXPECT_TRUE(result.ArchiveUpdateApplied);
    EXPECT_TRUE(result.PicchettiDownloaded);
    EXPECT_EQ(result.ServerMessage, "Benvenuti");
    EXPECT_EQ(result.StatusLine, "Schedina e picchetto scaricato regolarmente.\n");
    EXPECT_EQ(f.Read("Picchetto/cambia2.qmg"), Picchetto20());
    // The saved notice keeps its blanks: the message is trimmed when it is read, not in the file.
    EXPECT_EQ(f.Read("enal/versione.qmg"), "100\r\n2400\r\n  Benvenuti  \r\n");
}

TEST(Collegamento, BadDownloadsTouchNothing) {
    struct Case { const char* name; C::FetchResult answer; const char* reason; };
    const Case cases[] = {
        {"404", {404, "Not found", 0, ""}, "404"},
        {"error page with 200", {200, "<html>Errore</html>\r\n", 0, ""}, "Riga 1"},
        {"broken line", {200, archive_test::Contests(1, 2) + "003 06-01-2008 11111\r\n", 0, ""}, "Riga 3"},
        {"empty", {200, "", 0, ""}, "vuoto"},
        {"time-out", {0, "", 5, "Tempo scaduto"}, "Tempo scaduto"},
        // No length and no chunks: the connection's end closed the body, perhaps at a break.
        {"end of the answer unknown", {200, archive_test::Contests(1, 3), 0, "", false}, "fine del file"},
    };
    for (const auto& c : cases) {
        archive_test::Folder f;
        // The base archive is in place, so a failure can come only from the download itself.
        f.Write("enal/ColInternet.csv", archive_test::Contests(500, 2));
        f.Write("enal/archivio.cna", "vecchio\r\n");
        f.Write("enal/cambiasn.qmg", "precedente\r\n");
        Server s;
        // A single answer repeats, so the retry meets the same fault as the first attempt.
        s.answers[std::string(C::kArchivePath)] = {c.answer};
        Recorder rec;
        // Starts as true to show that the call itself sets it to false on failure.
        bool applied = true;
        EXPECT_FALSE(C::DownloadArchiveUpdate(f.program, s.fetcher(), rec.callbacks(), applied)) << c.name;
        EXPECT_FALSE(applied) << c.name;
        EXPECT_EQ(s.requests.size(), 2u) << c.name << ": fetched twice";
        // Two failed attempts lead to one notice, shown after the retry.
        ASSERT_EQ(rec.notices.size(), 1u) << c.name;
        EXPECT_EQ(rec.notices[0].Caption, "Aggiornamento archivio fallito.");
        EXPECT_NE(rec.notices[0].Lines[0].find(c.reason), std::string::npos) << c.name << ": " << rec.notices[0].Lines[0];
        EXPECT_EQ(f.Read("enal/archivio.cna"), "vecchio\r\n") << c.name;
        EXPECT_EQ(f.Read("enal/cambiasn.qmg"), "precedente\r\n") << c.name;
    }

    archive_test::Folder f;
    Server s;
    s.Serve(C::kPicchettoPaths[0], Picchetto20());
    // Each line of numbers is 10 bytes with its \r\n, so 200 bytes are exactly the 20 lines of
    // numbers, and the cut falls on a clean line end with no team names after it.
    s.Serve(C::kPicchettoPaths[1], Picchetto20().substr(0, 200));
    s.Serve(C::kPicchettoPaths[2], Picchetto20());
    f.Write("Picchetto/cambia1.qmg", "vecchio");
    Recorder rec;
    EXPECT_FALSE(C::DownloadPicchetti(f.program, s.fetcher(), rec.callbacks()));
    // First and second, then first and second again: the third is not asked for once the second
    // has failed.
    EXPECT_EQ(s.requests.size(), 4u) << "the retry starts again from the first picchetto";
    EXPECT_EQ(f.Read("Picchetto/cambia1.qmg"), "vecchio") << "an incomplete picchetto keeps every file as it was";
    ASSERT_EQ(rec.notices.size(), 1u);
    // The number is 0 because the transfer itself went well; the content was refused.
    EXPECT_EQ(rec.notices[0].Lines[3], "della schedina e del picchetto: Errore N°= 0");
}

// A picchetto damaged in transit, or whose end the server never stated, writes none of the three.
TEST(Collegamento, DamagedPicchettiAreRefusedBeforeAnyIsWritten) {
    std::string withNul = Picchetto20(), garbled = Picchetto20(), inContest = Picchetto20();
    // The length is passed explicitly, because a string built from the literal alone would end at
    // the NUL.
    withNul.replace(withNul.find("Squadra7"), 8, std::string("Squa\0ra7", 8));
    garbled.replace(garbled.find("Squadra30"), 9, "\x01\xFF\x90\x02\x8F\x11");
    // Searched from the end, since "Squadra12" also ends in 12 before its line break and comes
    // earlier.
    inContest.replace(inContest.rfind("12\r\n"), 2, "1\x1B");
    std::string accented = Picchetto20();
    accented.replace(accented.find("Squadra3"), 8, "Citt\xE0 d\x92Or");  // Windows-1252, as users' files are
    struct Case { const char* name; C::FetchResult second; bool refused; };
    const Case cases[] = {
        {"NUL in a team's name", {200, withNul, 0, ""}, true},
        {"garbled bytes in a team's name", {200, garbled, 0, ""}, true},
        {"control character in the contest", {200, inContest, 0, ""}, true},
        {"end of the answer unknown", {200, Picchetto20(), 0, "", false}, true},
        {"accented letters and apostrophes", {200, accented, 0, ""}, false},
    };
    for (const auto& c : cases) {
        archive_test::Folder f;
        Server s;
        s.Serve(C::kPicchettoPaths[0], Picchetto20());
        // The damaged answer is the second of three, so the first has already arrived whole when
        // the fault shows. An early write would replace cambia1.qmg, which the checks below would
        // catch.
        s.answers[std::string(C::kPicchettoPaths[1])] = {c.second};
        s.Serve(C::kPicchettoPaths[2], Picchetto20());
        f.Write("Picchetto/cambia1.qmg", "vecchio");
        Recorder rec;
        EXPECT_EQ(C::DownloadPicchetti(f.program, s.fetcher(), rec.callbacks()), !c.refused) << c.name;
        EXPECT_EQ(f.Read("Picchetto/cambia1.qmg") == "vecchio", c.refused) << c.name;
        EXPECT_EQ(f.Read("Picchetto/cambia2.qmg") == "<missing>", c.refused) << c.name;
    }
}

// An update that cannot be applied for want of the archive it adds to, or of the base archive before
// it, says what it needs and what is missing or refused; the download is kept, nothing else written.
TEST(Collegamento, AnUpdateThatCannotBeAppliedSaysWhatItNeeds) {
    const std::string huge(static_cast<std::size_t>(core::archive::kMaxLines) + 1, '\n');
    // A null `archive` means that no file is written. The pointer into `huge` holds because that
    // string outlives the cases.
    struct Case { const char* name; const char* archive; bool base; const char* told; };
    const Case cases[] = {
        {"a fresh folder", nullptr, false, "Mancano: enal\\archivio.cna, enal\\ColInternet.csv."},
        {"the archive deleted", nullptr, true, "Manca: enal\\archivio.cna."},
        {"the archive refused", huge.c_str(), true, "Non letto: il file ha piu righe di qualsiasi archivio: archivio.cna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive_test::Folder f;
        if (c.archive) f.Write("enal/archivio.cna", c.archive);
        if (c.base) f.Write("enal/ColInternet.csv", archive_test::Contests(1, 3));
        Server s;
        s.Serve(C::kVersionPath, "100\r\n5\r\n");
        s.Serve(C::kArchivePath, archive_test::Contests(4, 2));
        Recorder rec;
        // Archive update requested, picchetti not, so the one notice expected below belongs to the
        // archive.
        const auto result = C::Run(f.program, {true, false}, s.fetcher(), rec.callbacks());
        EXPECT_FALSE(result.ArchiveUpdateApplied);
        ASSERT_EQ(rec.notices.size(), 1u);
        // This caption differs from the one for a failed download: here the file arrived and was
        // valid, but could not be applied.
        EXPECT_EQ(rec.notices[0].Caption, "Aggiornamento archivio non eseguito.");
        EXPECT_EQ(rec.notices[0].Lines[1], "per applicarlo servono l'archivio enal\\archivio.cna");
        EXPECT_EQ(rec.notices[0].Lines[2], "e l'archivio di base enal\\ColInternet.csv.");
        EXPECT_EQ(rec.notices[0].Lines[3], c.told);
        // The downloaded contests stay on disk even though the archive was not rebuilt, and the
        // archive, absent or refused, is left as it was.
        EXPECT_EQ(f.Read("enal/cambiasn.qmg"), archive_test::Contests(4, 2));
        EXPECT_EQ(f.Read("enal/archivio.cna"), c.archive ? std::string(c.archive) : "<missing>");
    }
}

TEST(Collegamento, UpdateMergesContestsTypedByHand) {
    archive_test::Folder f;
    // Contests 1 to 3 come from the base and 4 and 5 from the update, while the old archive adds
    // 7. The result must hold 1 to 5 and 7: contest 4 once although two sources have it, 7 kept
    // although neither download has it, and no line for 6.
    f.Write("enal/ColInternet.csv", archive_test::Contests(1, 3));
    f.Write("enal/cambiasn.qmg", archive_test::Contests(4, 2));
    // The old archive: the base, contest 4 as published, and contest 7 typed by hand.
    f.Write("enal/archivio.cna", archive_test::Contests(1, 4) + archive_test::Contests(7, 1, "2222222222222"));
    std::string error;
    ASSERT_TRUE(C::RebuildArchive(f.program, &error)) << error;
    EXPECT_EQ(f.Read("enal/archivio.cna"), archive_test::Contests(1, 5) + archive_test::Contests(7, 1, "2222222222222"));

    std::filesystem::remove(f.Path("enal/ColInternet.csv"));
    EXPECT_FALSE(C::RebuildArchive(f.program, &error));
    EXPECT_EQ(f.Read("enal/archivio.cna"), archive_test::Contests(1, 5) + archive_test::Contests(7, 1, "2222222222222")) << "a failed rebuild leaves the archive whole";

    // An archive refused as larger than any archive is never rebuilt without its own contests.
    f.Write("enal/ColInternet.csv", archive_test::Contests(1, 3));
    // Real contests followed by a flood of empty lines. Treating the refused file as an empty one
    // would rebuild the archive from base and update and lose what was typed by hand.
    const std::string huge = archive_test::Contests(1, 4) + std::string(100'000, '\n');
    f.Write("enal/archivio.cna", huge);
    EXPECT_FALSE(C::RebuildArchive(f.program, &error));
    EXPECT_EQ(f.Read("enal/archivio.cna"), huge);
}

TEST(Collegamento, SpareCopyOnlyOverALostArchive) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cnn", archive_test::Contests(1, 2));
    // A file of no bytes counts as lost, and the .cnn copy takes its place.
    f.Write("enal/archivio.cna", "");
    EXPECT_TRUE(C::RestoreEmptyArchive(p, p.settings, p.archive, p.system).Restored);
    EXPECT_EQ(f.Read("enal/archivio.cna"), archive_test::Contests(1, 2));

    // Two bytes are enough to stop the restore, even though they hold no contest.
    f.Write("enal/archivio.cna", "\r\n");
    EXPECT_FALSE(C::RestoreEmptyArchive(p, p.settings, p.archive, p.system).Restored) << "one empty line is one item";

    std::filesystem::remove(f.Path("enal/archivio.cna"));
    // The spare copy is still on disk, so this mark is what keeps it from filling an archive the
    // user wanted empty.
    p.archive.CreatedEmptyArchives.insert("archivio");
    f.Write("enal/archivio.cna", "");
    EXPECT_FALSE(C::RestoreEmptyArchive(p, p.settings, p.archive, p.system).Restored) << "created empty by the user";
    EXPECT_EQ(f.Read("enal/archivio.cna"), "");
}

TEST(Collegamento, VersionNotice) {
    // The lines are version, contest count and message; a fourth is ignored.
    const auto v = C::ReadVersionInfo("105\r\n2400\r\n   \r\nextra\r\n");
    EXPECT_EQ(v.VersionText, "105");
    EXPECT_EQ(v.PublishedContests, 2400);
    EXPECT_EQ(v.ServerMessage, "") << "blanks only";
    struct Case { const char* text; bool available; };
    // 100 is the one number that means up to date. Both 99 and 101 announce an update, so the test
    // is for a different version and not a higher one; zero, nothing and text that is no number
    // announce none.
    for (const Case& c : {Case{"100", false}, Case{"99", true}, Case{"101", true}, Case{"0", false}, Case{"", false}, Case{"abc", false}})
        EXPECT_EQ(C::IsProgramUpdateAvailable(c.text), c.available) << c.text;

    // The notice is checked before it is saved; its count is read without overflowing.
    struct Notice { const char* text; bool valid; };
    // Lines after the version may be absent or blank, but a count that is given must be usable:
    // 1e400 exceeds the range of a double and -5 is negative, so both are refused.
    for (const Notice& n : {Notice{"100\r\n2400\r\nCiao\r\n", true}, Notice{"100", true}, Notice{"100\r\n\r\n", true},
                            Notice{"", false}, Notice{"<html>\r\n", false}, Notice{"1234567890123456\r\n", false},
                            Notice{"100\r\n1e400\r\n", false}, Notice{"100\r\n-5\r\n", false}})
        EXPECT_EQ(C::CheckVersionNotice(n.text).empty(), n.valid) << n.text;
    // Reading does not rely on the check having run: an unusable count becomes 0 here too, instead
    // of being converted out of range.
    EXPECT_EQ(C::ReadVersionInfo("100\r\n1e400\r\n").PublishedContests, 0);
    EXPECT_EQ(C::ReadVersionInfo("100\r\n-1e30\r\n").PublishedContests, 0);

    std::string why;
    EXPECT_TRUE(C::ParsePicchetto(Picchetto20(), &why)) << why;
    EXPECT_FALSE(C::ParsePicchetto(Picchetto20(""), &why)) << "no contest number";
    std::string letters = Picchetto20();
    // Turns the first 50 into letters; the number of lines stays right, so the refusal comes from
    // the value.
    letters.replace(0, 2, "ab");
    EXPECT_FALSE(C::ParsePicchetto(letters, &why));
}

TEST(Collegamento, TransferFailuresAreToldInItalianWithTheTechnicalDetail) {
    struct Case { int error; const char* detail; const char* text; };
    // The Italian text comes first and the technical detail follows in brackets. The brackets are
    // left out when the detail is empty or repeats the text, and a number without a text of its
    // own gets the general sentence.
    const Case cases[] = {
        {1, "Connection refused", "Il server ha rifiutato la connessione. (Connection refused)"},
        {3, "Host prova not found", "Server non trovato: controllare il nome del server e la connessione a Internet. (Host prova not found)"},
        {4, "Il server non ha risposto in tempo.", "Il server non ha risposto in tempo."},  // our own words: no repeat
        {203, "", "Il server ha rifiutato la richiesta."},
        {42, "", "Trasferimento non riuscito."},
    };
    for (const auto& c : cases) EXPECT_EQ(C::TransferErrorText(c.error, c.detail), c.text) << c.error;
    C::FetchResult refused;
    refused.Error = 1;
    refused.ErrorText = "Connection refused";
    // A transfer error is reported through the same wording as TransferErrorText, so user and
    // download checks see one text for one fault.
    EXPECT_EQ(C::CheckResponse(refused), "Il server ha rifiutato la connessione. (Connection refused)");
}
