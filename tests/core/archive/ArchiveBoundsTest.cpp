// The archive's writers against its reader: every file they leave is one ReadArchive takes, and
// what it would refuse they refuse first, leaving the old file and saying why.
#include <gtest/gtest.h>

#include "ArchiveTestFolder.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/Collegamento.h"

namespace {

namespace C = core::Collegamento;
namespace archive = core::archive;

TEST(ArchiveBounds, AnArchiveItsReaderWouldRefuseIsNeverWritten) {
    archive_test::Folder f;
    const auto path = f.Path("enal/personale.cna");
    const std::string line = archive_test::Line("001", "06-01-2008", "1111111111111");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool written;
    };
    const Case cases[] = {
        {"as many lines as an archive holds", std::vector<std::string>(archive::kMaxLines, line), true},
        {"one line more", std::vector<std::string>(archive::kMaxLines + 1, line), false},
        {"fewer lines, but more bytes", std::vector<std::string>(archive::kMaxLines / 2, std::string(2 * archive::kMaxLineBytes, '1')), false},
    };
    for (const Case& c : cases) {
        f.Write("enal/personale.cna", "vecchio\r\n");
        std::string error;
        EXPECT_EQ(archive::WriteArchive(path, c.lines, &error), c.written) << c.name;
        std::string problem;
        const auto back = archive::ReadArchive(path, &problem);
        ASSERT_TRUE(back) << c.name << ": " << problem;
        if (c.written) {
            EXPECT_EQ(back->size(), c.lines.size()) << c.name;
        } else {
            EXPECT_EQ(*back, std::vector<std::string>{"vecchio"}) << c.name;
            EXPECT_NE(error.find("personale.cna"), std::string::npos) << c.name << ": " << error;
        }
    }
}

// 60,000 contests in the base and 60,000 downloaded make more than an archive holds: the rebuild
// says so and leaves the archive as it was, so that the next one still reads it.
TEST(ArchiveBounds, ARebuildPastTheBoundLeavesTheArchiveReadable) {
    archive_test::Folder f;
    f.Write("enal/ColInternet.csv", archive_test::Contests(1, 60'000));
    f.Write("enal/cambiasn.qmg", archive_test::Contests(1, 60'000, "2222222222222"));
    const std::string old = archive_test::Contests(1, 5);
    f.Write("enal/archivio.cna", old);
    std::string error;
    EXPECT_FALSE(C::RebuildArchive(f.program, &error));
    EXPECT_NE(error.find("piu righe di qualsiasi archivio"), std::string::npos) << error;
    EXPECT_TRUE(f.Read("enal/archivio.cna") == old) << "the archive stays as it was";
    f.Write("enal/cambiasn.qmg", archive_test::Contests(6, 2));
    ASSERT_TRUE(C::RebuildArchive(f.program, &error)) << error;
    EXPECT_EQ(archive::ReadArchive(f.Path("enal/archivio.cna"))->size(), 60'002u);

    // An update its reader would refuse is refused on arrival, before it is saved.
    EXPECT_TRUE(C::CheckArchiveUpdate(archive_test::Contests(1, archive::kMaxLines)).empty());
    EXPECT_NE(C::CheckArchiveUpdate(archive_test::Contests(1, archive::kMaxLines + 1)).find("cambiasn.qmg"), std::string::npos);
}

}  // namespace
