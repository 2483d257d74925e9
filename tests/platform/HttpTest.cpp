#include "platform/Http.h"

#include <QNetworkReply>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"

using test_http::Answer;

TEST(Http, FetchesFromTheLocalServer) {
    test_http::LocalHttpServer server;
    server.Set("/archivi/prelvrels/versione.txt", Answer::Ok("100\r\n2400\r\nCiao\r\n"));
    server.Set("/manca.txt", Answer::Status(404));
    server.Set("/cade.txt", Answer::DropConnection());
    server.Set("/lento.txt", Answer::Late("tardi", 2000));
    const platform::Http http(300);

    struct Case { const char* path; int status; bool failed; const char* body; };
    const Case cases[] = {
        {"/archivi/prelvrels/versione.txt", 200, false, "100\r\n2400\r\nCiao\r\n"},
        {"/manca.txt", 404, false, "Not found"},
        {"/cade.txt", 0, true, ""},
        {"/lento.txt", 0, true, ""},
    };
    for (const auto& c : cases) {
        const auto r = http.Get(server.Host(), QString::fromLatin1(c.path));
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.error != 0, c.failed) << c.path << " " << r.errorText.toStdString();
        EXPECT_EQ(r.body.toStdString(), c.body) << c.path;
    }
    EXPECT_EQ(http.Get(server.Host(), "/lento.txt").error, QNetworkReply::TimeoutError);
    EXPECT_TRUE(server.Requests().contains("/lento.txt"));

    const auto fetch = http.FetcherFor(server.Host().toStdString());
    const auto r = fetch("/archivi/prelvrels/versione.txt");
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, "100\r\n2400\r\nCiao\r\n");
}

TEST(Http, RefusesHostsThatAreNoPlainServerName) {
    for (const char* bad : {"", "http://example.org", "example.org/path", "a b", "host:99999999", "-bad"}) {
        EXPECT_FALSE(platform::Http::IsValidHost(QString::fromLatin1(bad))) << bad;
    }
    for (const char* good : {"example.org", "127.0.0.1:8080", "localhost"}) EXPECT_TRUE(platform::Http::IsValidHost(QString::fromLatin1(good))) << good;
    const auto r = platform::Http(300).Get("http://x", "/a");
    EXPECT_NE(r.error, 0);
}

// A body is whole or it is an error: never a part handed on as complete.
TEST(Http, BodiesCutShortAreErrors) {
    test_http::LocalHttpServer server;
    const QByteArray whole = "0123456789abcdefghijklmnopqrstuvwxyz";
    server.Set("/cut.txt", Answer::Cut(whole, 10));
    server.Set("/cut-empty.txt", Answer::Cut(whole, 0));
    server.Set("/chunked.txt", Answer::InChunks(whole));
    server.Set("/chunked-cut.txt", Answer::InChunksCut(whole));
    server.Set("/garbage.txt", Answer::Garbage("not an answer\r\n\r\n"));
    // A chunk size at the top of the signed range must be refused, not summed past it.
    server.Set("/huge-chunk.txt", Answer::Verbatim("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n0123456\r\n"
                                                   "7fffffffffffffff\r\nabc\r\n"));
    server.Set("/two-lengths.txt", Answer::Verbatim("HTTP/1.1 200 OK\r\nContent-Length: 36\r\nContent-Length: 10\r\n\r\n" + whole));
    server.Set("/same-length-twice.txt", Answer::Verbatim("HTTP/1.1 200 OK\r\nContent-Length: 36\r\nContent-Length: 36\r\n\r\n" + whole));
    // No length and no chunks, closed at a line end: whole as far as anyone can tell, so marked.
    server.Set("/no-length.txt", Answer::Verbatim("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + whole));
    const platform::Http http(2000);
    struct Case { const char* path; bool failed; bool endKnown; };
    for (const Case& c : {Case{"/cut.txt", true, true}, Case{"/cut-empty.txt", true, true}, Case{"/chunked.txt", false, true},
                          Case{"/chunked-cut.txt", true, true}, Case{"/garbage.txt", true, true}, Case{"/huge-chunk.txt", true, true},
                          Case{"/two-lengths.txt", true, true}, Case{"/same-length-twice.txt", false, true},
                          Case{"/no-length.txt", false, false}}) {
        const auto r = http.Get(server.Host(), QString::fromLatin1(c.path));
        EXPECT_EQ(r.error != 0, c.failed) << c.path << " " << r.errorText.toStdString();
        EXPECT_EQ(r.body, c.failed ? QByteArray() : whole) << c.path;
        EXPECT_EQ(r.status, c.failed ? 0 : 200) << c.path;
        EXPECT_EQ(r.endKnown, c.endKnown) << c.path;
        EXPECT_EQ(http.FetcherFor(server.Host().toStdString())(c.path).EndKnown, c.endKnown) << c.path;
    }
}

TEST(Http, RedirectsOnPlainHttpAreFollowed) {
    test_http::LocalHttpServer server;
    server.Set("/vecchio.txt", Answer::Verbatim("HTTP/1.1 302 Found\r\nLocation: /nuovo.txt\r\nContent-Length: 0\r\n\r\n"));
    server.Set("/nuovo.txt", Answer::Ok("arrivato"));
    server.Set("/sicuro.txt", Answer::Verbatim("HTTP/1.1 301 Moved\r\nLocation: https://127.0.0.1/x\r\nContent-Length: 2\r\n\r\nno"));
    server.Set("/giro.txt", Answer::Verbatim("HTTP/1.1 302 Found\r\nLocation: /giro.txt\r\nContent-Length: 0\r\n\r\n"));
    const platform::Http http(2000);
    auto r = http.Get(server.Host(), "/vecchio.txt");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "arrivato");
    r = http.Get(server.Host(), "/sicuro.txt");  // another scheme: the answer itself is what came
    EXPECT_EQ(r.status, 301);
    EXPECT_EQ(r.body, "no");
    r = http.Get(server.Host(), "/giro.txt");
    EXPECT_NE(r.error, 0) << "a loop of redirects ends";
}
