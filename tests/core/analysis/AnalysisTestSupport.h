#pragma once
// Columns written as sign strings for the analysis tests.
#include <initializer_list>
#include <vector>

#include "core/system/SystemColumnStore.h"

namespace analysistest {

// '1', 'X', '2' for the signs, any other character for an empty cell.
inline core::SystemColumnStore Columns(std::initializer_list<const char*> columns) {
    core::SystemColumnStore store;
    for (const char* text : columns) {
        std::vector<uint8_t> signs;
        for (const char* c = text; *c; ++c) signs.push_back(*c == '1' ? 1 : *c == 'X' ? 2 : *c == '2' ? 4 : 0);
        store.AppendColumn(signs);
    }
    return store;
}

}  // namespace analysistest
