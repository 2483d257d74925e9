// Sound, help, mail and cursor services on a machine without a desktop: each answers, none crashes,
// and each hands the desktop or the player exactly what it should.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "platform/Cursor.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "platform/Mixer.h"
#include "platform/Sound.h"

namespace {
const std::filesystem::path kData = VREL_DATA;
}

TEST(Sound, NotifySettingChoosesTheShippedSound) {
    EXPECT_TRUE(platform::Midi::NotifySoundPath(kData, 1).endsWith("sounds/Notify.wav"));
    EXPECT_TRUE(platform::Midi::NotifySoundPath(kData, 0).endsWith("sounds/Ding.wav"));
    for (const char* name : {"Notify.wav", "Ding.wav", "Recycle.wav"}) {
        QFile f(QString::fromStdString((kData / "sounds" / name).string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.read(4), "RIFF") << name;
    }
}

TEST(Sound, PlayerGetsTheFileAsAnArgument) {
    QTemporaryDir dir;
    const QString record = dir.filePath("played");
    // A stand-in player that writes down the file it was given.
    platform::SetSoundPlayer({"/bin/sh", {"-c", "printf %s \"$1\" > \"$0\"", record}});
    EXPECT_TRUE(platform::Midi::PlayNotifySound(kData, 1));
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(record).size() == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("sounds/Notify.wav"));
    EXPECT_FALSE(platform::PlayWave(dir.filePath("missing.wav")));
    // No player at all: silent, not an error.
    platform::SetSoundPlayer({"/no/such/player", {}});
    EXPECT_TRUE(platform::Midi::PlayRecycleSound(kData));  // started; the failure to start stays quiet
    platform::SetSoundPlayer({});
}

TEST(Help, TopicPageOrTheContents) {
    EXPECT_TRUE(platform::Help::TopicPage(kData, 2479).endsWith("help/2479.html"));
    EXPECT_TRUE(platform::Help::TopicPage(kData, 1).endsWith("help/index.html"));
    EXPECT_TRUE(platform::Help::TopicPage("/no/such/folder", 2479).isEmpty());
    EXPECT_FALSE(platform::Help::ShowTopic("/no/such/folder", 2479));
}

TEST(Help, EveryTopicTheWindowsUseHasAPage) {
    for (int topic : {2031, 2039, 2053, 2063, 2068, 2093, 2094, 2096, 2108, 2114, 2309, 2479})
        EXPECT_TRUE(platform::Help::TopicPage(kData, topic).endsWith(QString("%1.html").arg(topic))) << topic;
}

TEST(Desktop, MailLinkCarriesAddressAndEncodedSubject) {
    QUrl seen;
    platform::SetUrlOpener([&](const QUrl& url) { seen = url; return true; });
    EXPECT_TRUE(platform::OpenMail("a@b.it", "Sistema qmr0.cna & altro", "riga"));
    platform::SetUrlOpener({});
    EXPECT_EQ(seen.scheme(), "mailto");
    EXPECT_EQ(seen.path(), "a@b.it");
    const QUrlQuery query(seen);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Sistema qmr0.cna & altro");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "riga");
}

TEST(Cursor, CentreOfAButtonInPixels) {
    EXPECT_EQ(platform::CentreOffsetPixels(1215, 495).x(), 40);
    EXPECT_EQ(platform::CentreOffsetPixels(1215, 495).y(), 16);
    platform::MoveCursorToCentre(nullptr);  // nothing to do, nothing happens
}

TEST(Mixer, AnswersWhatTheSoundServerAnswers) {
    platform::Midi::MixerControl control;
    int result = 0;
    platform::Midi::SetMixerProgram("/bin/true");
    ASSERT_TRUE(platform::Midi::GetMixerControl(control, &result));
    EXPECT_EQ(result, 0);
    EXPECT_GT(control.Maximum, control.Minimum);
    EXPECT_TRUE(platform::Midi::SetMixerControl(control, 1000, &result));
    platform::Midi::SetMixerProgram("/bin/false");
    EXPECT_FALSE(platform::Midi::SetMixerControl(control, 1000, &result));
    EXPECT_NE(result, 0);
    platform::Midi::SetMixerProgram("/no/such/mixer");
    EXPECT_FALSE(platform::Midi::GetMixerControl(control, &result));
    platform::Midi::SetMixerProgram({});
}
