#pragma once
// The catalogue of ready-made reduced systems in a test's program folder, and picks typed into the
// window "Ridotti immediati:" as a user types them.
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "ui/shop/SpemiRiduci.h"

namespace readymade {

inline void CopyCatalogue(const std::filesystem::path& programFolder) {
    std::filesystem::create_directories(programFolder / "Ridotti");
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VREL_DATA) / "Ridotti"))
        std::filesystem::copy_file(e.path(), programFolder / "Ridotti" / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
}

// Types a pick into box m as keys, after emptying it.
inline void TypePick(ui::SpemiRiduci& w, int m, const char* keys) {
    auto* box = w.TexPicche[static_cast<std::size_t>(m)];
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
}

}  // namespace readymade
