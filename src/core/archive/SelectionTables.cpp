#include "core/archive/SelectionTables.h"

#include <algorithm>
#include <cstddef>

#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"

namespace core {

namespace PerTutti {

SignDelayTable ComputeSignDelays(std::string_view archiveText) {
    SignDelayTable table{};
    // One contest a line: a comma in the free text after the signs ends the line's field, never starts a contest.
    text::ForEachLine(archiveText, [&](std::string_view whole) {
        const std::string_view line = text::LineField(whole);
        if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
        const auto record = ArchiveRecord::Parse(line);
        for (int m = 1; m <= paths::kMaxMatchCount; ++m) {
            const uint8_t sign = record ? record->Signs[static_cast<std::size_t>(m - 1)] : 0;
            for (auto row : {SignDelayRow::One, SignDelayRow::Two, SignDelayRow::Draw}) DelayOf(table, row, m) += 1;
            switch (sign) {
                case 1: DelayOf(table, SignDelayRow::One, m) = 0; break;
                case 2: DelayOf(table, SignDelayRow::Draw, m) = 0; break;
                case 4: DelayOf(table, SignDelayRow::Two, m) = 0; break;
                default: break;
            }
        }
        return true;
    });
    return table;
}

void ComputeArchiveSignDelays(const ProgramFolders& folders, SignDelayTable& delays) {
    // The plain reader: the selection as it stands on disk, before any contest has been counted.
    const auto bytes = archive::ReadArchiveBytes(folders.PathOf("enal/archivio2.cn2"));
    delays = bytes ? ComputeSignDelays(text::DecodeFileText(*bytes)) : SignDelayTable{};
}

}  // namespace PerTutti

namespace MovimDeiForm {

void CountArchiveContests(const ProgramFolders& folders, int32_t& contestCount) {
    const auto bytes = files::ReadBytes(folders.PathOf("enal/archivio2.cn2"), files::ReadBounds::Archive);
    if (!bytes) return;
    contestCount = static_cast<int32_t>(std::min<std::size_t>(text::CountLines(*bytes), INT32_MAX));
}

}  // namespace MovimDeiForm
}  // namespace core
