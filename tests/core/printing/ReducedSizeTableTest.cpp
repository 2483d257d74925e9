// The reduced-system size table: its documented cells, and every cell against the catalogue shipped
// in data/Ridotti.
#include "core/printing/ReducedSizeTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using core::StampaSingola2::FillReducedSizeTable;
using core::StampaSingola2::ReducedSizeTable;

TEST(ReducedSizeTable, DocumentedCells) {
    ReducedSizeTable one{}, two{};
    FillReducedSizeTable(13, one);
    for (int code : {12, 11, 0}) {
        ReducedSizeTable t{};
        FillReducedSizeTable(code, t);
        EXPECT_EQ(t[2][0], 1) << code;
        EXPECT_EQ(t[6][8], 3134) << code;
    }
    FillReducedSizeTable(12, two);
    EXPECT_EQ(one[0][0], 1);
    EXPECT_EQ(one[1][0], 1);
    EXPECT_EQ(one[6][8], 23328);
    EXPECT_EQ(one[14][0], 1408);
    EXPECT_EQ(two[14][0], 256);
    EXPECT_EQ(one[0][8], 486);
    EXPECT_EQ(two[0][8], 81);
    EXPECT_EQ(one[14][1], 0) << "cells beyond 14 signs are not written";
    ReducedSizeTable reused{};
    FillReducedSizeTable(13, reused);
    FillReducedSizeTable(12, reused);
    EXPECT_EQ(reused, two);
}

TEST(ReducedSizeTable, AgreesWithTheCatalogue) {
    ReducedSizeTable one{}, two{};
    FillReducedSizeTable(13, one);
    FillReducedSizeTable(12, two);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VREL_DATA) / "Ridotti")) {
        const std::string name = entry.path().filename().string();
        // "AT01D04E00N8.cna"
        if (name.size() < 14 || name.substr(7, 4) != "E00N") continue;
        const int t = std::stoi(name.substr(2, 2)), d = std::stoi(name.substr(5, 2));
        const int columns = std::stoi(name.substr(11));
        if (t > 8 || d + t > 14) continue;
        const auto& table = name.starts_with("AT") ? one : two;
        EXPECT_EQ(table[static_cast<std::size_t>(d)][static_cast<std::size_t>(t)], columns) << name;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
