/*
 * Turns packed columns into lines of sign digits and back, and fetches a column file's text for
 * re-work. Both directions share one code of two bits a position: 0 no sign, 1 "1", 2 "2", 3 "4".
 * Long loops report through the tick, which can stop them, and results are handed over only when
 * complete.
 */
#include "core/system/ColumnFile.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/system/CurrentSystem.h"
#include "core/system/SystemFile.h"

namespace core::ColumnFile {

std::optional<std::string> Write(const SystemColumnStore& store, int32_t count, int matchCount, const Tick& tick) {
    const int positions = std::clamp(std::min(matchCount, store.Rows()), 0, SystemColumnStore::kMaxMatches);
    // A count beyond the store is cut to its last column; zero or a negative count gives an empty
    // text.
    const std::size_t columns = std::min<std::size_t>(count > 0 ? static_cast<std::size_t>(count) : 0, store.Rows() ? store.LastColumn() : 0);
    static constexpr char kDigit[4] = {'0', '1', '2', '4'};
    std::string out(columns * static_cast<std::size_t>(positions + 2), '\0');
    char* p = out.data();
    int sinceTick = 0;
    for (std::size_t c = 1; c <= columns; ++c) {
        // Position k sits in bits 2k and 2k + 1: a packed 45 (binary 10 11 01) writes "142".
        const uint32_t packed = store.Packed(c);
        for (int k = 0; k < positions; ++k) *p++ = kDigit[(packed >> (2 * k)) & 3u];
        *p++ = '\r';
        *p++ = '\n';
        if (++sinceTick == 1000) {
            sinceTick = 0;
            if (tick && !tick(static_cast<int32_t>(c))) return std::nullopt;
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

bool Read(std::string_view text, int32_t count, int matchCount, SystemColumnStore& store, const Tick& tick) {
    if (count < 0) return false;
    // Count the lines first, on a copy of the cursor that judged the line ends once: a short file
    // allocates nothing.
    text::LineCursor cursor(text);
    std::size_t lines = 0;
    {
        // The count advances a copy, so the cursor itself still stands at the first line for the
        // reading loop.
        text::LineCursor ahead = cursor;
        std::string_view line;
        while (lines < static_cast<std::size_t>(count) && ahead.Next(line)) ++lines;
    }
    if (lines < static_cast<std::size_t>(count)) return false;

    const int positions = std::clamp(matchCount, 1, SystemColumnStore::kMaxMatches);
    SystemColumnStore loaded;
    loaded.Redim(positions, 0);
    int sinceTick = 0;
    for (int32_t c = 1; c <= count; ++c) {
        std::string_view line;
        if (!cursor.Next(line)) return false;  // counted above: never
        // The comma cut comes before the blanks are skipped, so a line that begins with a comma is
        // a column without signs.
        if (const auto comma = line.find(','); comma != std::string_view::npos) line = line.substr(0, comma);
        // A line may start with blanks in files of other writers; they are no positions.
        const auto first = line.find_first_not_of(" \t");
        line = first == std::string_view::npos ? std::string_view() : line.substr(first);
        // A position that holds no single sign ("0", "3", a letter) reads as no sign.
        uint32_t packed = 0;
        // Characters past the last position are ignored, and a line that is too short leaves its
        // remaining positions without a sign.
        const int n = std::min<int>(positions, static_cast<int>(line.size()));
        for (int k = 0; k < n; ++k) {
            const char ch = line[static_cast<std::size_t>(k)];
            packed |= (ch == '1' ? 1u : ch == '2' ? 2u : ch == '4' ? 3u : 0u) << (2 * k);
        }
        loaded.Append(packed);
        if (++sinceTick == 1000) {
            sinceTick = 0;
            if (tick && !tick(c)) return false;
        }
    }
    loaded.RedimPreserve(static_cast<std::size_t>(count) + 100);  // room the column tools append into
    // The caller's store changes only here, which is why each earlier return leaves it untouched.
    store = std::move(loaded);
    return true;
}

// `text` is set only on Read; a file that cannot be opened or measured counts as Missing.
ReworkRead ReadForRework(const std::filesystem::path& file, std::string& text) {
    constexpr std::uintmax_t kLimit = kMaxFileBytes;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return ReworkRead::Missing;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return ReworkRead::Missing;
    // The size is tested before the read, so an oversized file never reaches memory.
    if (size > kLimit) return ReworkRead::TooLong;
    auto bytes = files::ReadBytes(file, files::ReadBounds::ColumnFile.AtMost(kLimit));
    if (!bytes) return ReworkRead::Missing;
    // The byte limit alone does not bound the lines: it allows 18 bytes each, and lines of 3 bytes
    // ("1", CR, LF) would fit six times as many.
    if (text::CountLines(*bytes) > static_cast<std::size_t>(SystemFile::kMaxSystemColumns)) return ReworkRead::TooLong;
    text = std::move(*bytes);
    return ReworkRead::Read;
}

}  // namespace core::ColumnFile
