// "OK" of the receipt layout saves its settings, the chosen category's catalogue and the current
// category together; a catalogue that cannot be written never holds back the settings.
#include <gtest/gtest.h>

#include <cerrno>

#include "../app/TempProgram.h"
#include "core/printing/ReceiptLayout.h"

namespace {

namespace rc = core::InposCedolina;

TEST(ReceiptLayoutSave, OnlyTheSettingsFailingFailsTheSave) {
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
    // The settings failing: nothing changes and the save says why.
    {
        std::string error;
        const auto fault = [&](core::files::GroupStep step, std::size_t file) {
            return step == core::files::GroupStep::Written && file == 0 ? ENOSPC : 0;
        };
        EXPECT_FALSE(rc::SaveReceiptLayout(t.program, "Natale\\", catalogue, settings, &error, fault));
        EXPECT_NE(error, "");
        EXPECT_EQ(files(), before);
    }
    // A catalogue file failing: the two catalogue files stay as they were, the settings are saved.
    for (std::size_t failing : {1u, 2u}) {
        std::string error;
        const auto fault = [&](core::files::GroupStep step, std::size_t file) {
            return step == core::files::GroupStep::Written && file == failing ? ENOSPC : 0;
        };
        ASSERT_TRUE(core::files::WriteAtomic(t.program.PathOf("piramide/cedolag.txt"), "vecchio\r\n"));
        EXPECT_TRUE(rc::SaveReceiptLayout(t.program, "Natale\\", catalogue, settings, &error, fault)) << failing;
        EXPECT_EQ(error, "") << failing;
        const auto now = files();
        EXPECT_EQ(rc::LoadReceiptSettings(t.program).Adverts[0], "Ricevitoria") << failing;
        EXPECT_EQ(now[1], before[1]) << failing;
        EXPECT_EQ(now[2], before[2]) << failing;
    }
    ASSERT_TRUE(rc::SaveReceiptLayout(t.program, "Natale\\", catalogue, settings));
    EXPECT_EQ(rc::LoadReceiptSettings(t.program).Adverts[0], "Ricevitoria");
    EXPECT_EQ(rc::ReadCurrentCategory(t.program), "Natale\\");
    rc::PictureCatalogue back;
    ASSERT_TRUE(rc::ReadPictureCatalogue(folder / "cartac.txt", back));
    EXPECT_EQ(back.ChosenPicture, 1);
}

}  // namespace
