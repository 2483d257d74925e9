// "OK" of the receipt layout saves its settings, the chosen category's catalogue and the current
// category together: a write that fails on any of them leaves all three as they were.
#include <gtest/gtest.h>

#include <cerrno>

#include "../app/TempProgram.h"
#include "core/printing/ReceiptLayout.h"

namespace {

namespace rc = core::InposCedolina;

TEST(ReceiptLayoutSave, AFailedWriteOfAnyFileChangesNone) {
    vrel_test::TempProgram t("receiptsave");
    const auto folder = rc::CategoryFolder(t.program, "Natale");
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    rc::ReceiptSettings settings;
    settings.Adverts[0] = "Ricevitoria";
    rc::PictureCatalogue catalogue;
    catalogue.ChosenPicture = 1;
    const auto files = [&] {
        std::vector<std::optional<std::string>> held;
        for (const auto& f : {t.program.PathOf("piramide/cedolag.txt"), folder / "cartac.txt", t.program.PathOf("Immagini/Cartella.txt")})
            held.push_back(core::files::ReadBytes(f, core::files::ReadBounds::SmallState));
        return held;
    };
    const auto before = files();
    for (std::size_t failing = 0; failing < 3; ++failing) {
        std::string error;
        const auto fault = [&](core::files::GroupStep step, std::size_t file) {
            return step == core::files::GroupStep::Written && file == failing ? ENOSPC : 0;
        };
        EXPECT_FALSE(rc::SaveReceiptLayout(t.program, "Natale\\", catalogue, settings, &error, fault)) << failing;
        EXPECT_NE(error, "") << failing;
        EXPECT_EQ(files(), before) << failing;
    }
    ASSERT_TRUE(rc::SaveReceiptLayout(t.program, "Natale\\", catalogue, settings));
    EXPECT_EQ(rc::LoadReceiptSettings(t.program).Adverts[0], "Ricevitoria");
    EXPECT_EQ(rc::ReadCurrentCategory(t.program), "Natale\\");
    rc::PictureCatalogue back;
    ASSERT_TRUE(rc::ReadPictureCatalogue(folder / "cartac.txt", back));
    EXPECT_EQ(back.ChosenPicture, 1);
}

}  // namespace
