// The list of personal reduced systems reads each file's head: the four counts, and whether more
// follows them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../app/TempProgram.h"
#include "core/shop/GestRidottiP.h"

namespace {

using core::GestRidottiP::ListReducedSystems;

TEST(ReducedSystemsList, ListsEachFileByItsHead) {
    vrel_test::TempProgram t("ridottilist");
    t.Write("Ridotti/MIO.CNP", " 3 \r\n 2 \r\n 4 \r\n 16 \r\n1x\r\n");
    t.Write("Ridotti/corto.cnp", "3\r\n2\r\n4\r\n16\r\n");    // nothing after the counts
    t.Write("Ridotti/aperto.cnp", "3\r\n2\r\n4\r\n16");       // the fourth line never ends
    t.Write("Ridotti/rotto.cnp", "a\r\n2\r\n4\r\n16\r\nx\r\n");  // a count that is no number
    t.Write("Ridotti/vuoto.cnp", "");
    t.Write("Ridotti/altro.txt", "1\r\n1\r\n1\r\n2\r\nx\r\n");
    // The largest system the filter columns build, all 14 matches triples: 3^14 columns, 67 MB of
    // rows after its head (left sparse here, since only the head may be read).
    const auto large = t.program.PathOf("Ridotti/intero.cnp");
    t.Write("Ridotti/intero.cnp", " 0 \r\n 0 \r\n 14 \r\n 4782969 \r\n");
    std::filesystem::resize_file(large, 14 * (4'782'969ull + 2) + 30);
    const auto listed = ListReducedSystems(t.program.ProgramFolder);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Name, "intero.cnp");
    EXPECT_EQ(listed[0].Triples, " 14");
    EXPECT_EQ(listed[0].Doubles, " 0");
    EXPECT_EQ(listed[0].Fixed, " 0");
    EXPECT_EQ(listed[0].Columns, " 4782969");
    EXPECT_EQ(listed[1].Name, "mio.cnp");
    EXPECT_EQ(listed[1].Triples, " 4");
    EXPECT_EQ(listed[1].Doubles, " 2");
    EXPECT_EQ(listed[1].Fixed, " 3");
    EXPECT_EQ(listed[1].Columns, " 16");
}

}  // namespace
