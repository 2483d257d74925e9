#include "platform/Music.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// A stand-in synthesizer that records its arguments and keeps playing until stopped.
void FakePlayer(const QString& dir, const QString& name) {
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("#!/bin/sh\necho \"$@\" > \"%1/args.txt\"\nexec sleep 30\n").arg(dir).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}
QString ReadArgs(const QString& dir) {
    for (int i = 0; i < 100; ++i) {
        QFile f(dir + "/args.txt");
        if (f.open(QIODevice::ReadOnly)) {
            const QString s = QString::fromUtf8(f.readAll()).trimmed();
            if (!s.isEmpty()) return s;
        }
        QThread::msleep(20);
    }
    return {};
}
}  // namespace

TEST(Music, WithoutSynthesizerSaysSoAndPlaysNothing) {
    QTemporaryDir empty;
    platform::Music music({empty.path()});
    EXPECT_FALSE(music.available());
    EXPECT_FALSE(music.play(empty.path() + "/song.mid"));
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(platform::Music::UnavailableText().isEmpty());
}

TEST(Music, PlaysThroughTheInstalledSynthesizerAtTheProgramsVolume) {
    QTemporaryDir dir;
    FakePlayer(dir.path(), "timidity");
    QFile song(dir.path() + "/a song.mid");
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    platform::Music music({dir.path()});
    ASSERT_TRUE(music.available());
    EXPECT_EQ(music.playerName(), "timidity");
    music.setVolume(140);
    EXPECT_EQ(music.volume(), 100);
    music.setVolume(35);
    ASSERT_TRUE(music.play(song.fileName()));
    EXPECT_TRUE(music.isPlaying());
    // One argument per item: a blank in the file name never splits it.
    EXPECT_EQ(ReadArgs(dir.path()), "-A35 -idq " + song.fileName());
    QFile::remove(dir.path() + "/args.txt");
    ASSERT_TRUE(music.play(song.fileName()));  // the first is stopped before the second starts
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
}
