#include "core/forecast/ReducedInsert.h"

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"

namespace core::Pronostico {

namespace {
// Four number lines of a few characters each, with room to spare.
constexpr std::size_t kHeadBytes = 4096;

SignBits Meaning(ForecastCode code, char ch) {
    switch (code) {
        case ForecastCode::Triple: return ch == '1' ? SignBits::One : ch == 'x' ? SignBits::Draw : ch == '2' ? SignBits::Two : SignBits::None;
        case ForecastCode::OneDraw: return ch == '1' ? SignBits::One : ch == 'x' ? SignBits::Draw : SignBits::None;
        case ForecastCode::OneTwo: return ch == '1' ? SignBits::One : ch == 'x' ? SignBits::Two : SignBits::None;
        case ForecastCode::DrawTwo: return ch == '1' ? SignBits::Two : ch == 'x' ? SignBits::Draw : SignBits::None;
        default: return SignBits::None;
    }
}
}  // namespace

bool IsReducedFileName(std::string_view name) { return paths::IsSafeFileName(name); }

void ApplyReducedSystem(CurrentSystem& s, SystemRunState& run, const ProgramSettings& settings, const ReducedInsert& inserted) {
    s.ColumnDifferenceOn = 0;
    s.ColumnDifference = 0;
    s.CoveragePercent = 100;
    s.SystemColumns.Redim(15, 30000);
    for (int c = 0; c < inserted.columnCount; ++c)
        for (int m = 0; m < 14; ++m) s.SystemColumns.Set(m + 1, static_cast<std::size_t>(c) + 1, static_cast<uint8_t>(inserted.columns[c][m]));
    s.SystemColumnCount = inserted.columnCount;
    s.ReducedColumnCount = inserted.columnCount;
    s.AcceptedColumnCount = 0;
    s.ExpansionMode = 0;
    s.SystemCostText = Midi::FormatCost(inserted.columnCount, settings.ColumnPrice);
    s.ColumnsUnsaved = true;
    s.ColumnsPresent = true;
    s.ColumnsGenerated = true;
    s.SystemModified = true;
    s.SystemDescription = "Ridotto Personale";
    run.ExpandFromColumnFile = 0;
}

ReducedInsert InsertReducedSystem(const std::filesystem::path& file, std::span<const ForecastCode> forecast, int triples, int doubles) {
    ReducedInsert result;
    // The counts come first, from the file's head alone: a system of millions of columns, as large
    // as the filter columns build it, is told apart by its counts and its size, never read whole.
    const auto head = files::ReadHead(file, kHeadBytes);
    if (!head) return result;
    const std::string headText = text::DecodeFileText(*head);
    const auto header = text::FirstLines(headText, 4);
    if (header.size() < 4) return result;
    const long long d = text::RoundHalfEven(text::Val(header[1]));
    const long long t = text::RoundHalfEven(text::Val(header[2]));
    const long long n = text::RoundHalfEven(text::Val(header[3]));
    if (t != triples || d != doubles) return result;
    // Four header lines and one line of at most 20000 signs for each match: a larger file is no
    // reduced system this program wrote.
    constexpr std::uintmax_t kLimit = 1024 * 1024;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (n > kMaxReducedColumns || (!ec && size > kLimit)) {
        result.status = ReducedInsert::Status::Tampered;
        return result;
    }
    const auto content = files::ReadText(file, files::ReadBounds::SplitSystem.AtMost(kLimit), &result.problem);
    if (!content) return result;
    std::vector<std::string> lines;
    text::ForEachLine(*content, [&](std::string_view line) {
        lines.emplace_back(line);
        return lines.size() < 4 + 14;
    });
    if (lines.size() < 4) return result;
    const int count = n < 0 ? 0 : static_cast<int>(n);
    result.columnCount = count;
    result.columns.assign(count, {});
    std::size_t at = 4;
    bool truncated = false;
    auto pass = [&](auto wanted) {
        for (std::size_t m = 0; m < forecast.size() && m < 14; ++m) {
            if (!wanted(forecast[m])) continue;
            if (at >= lines.size()) { truncated = true; return; }
            const std::string& line = lines[at++];
            for (int c = 0; c < count && c < static_cast<int>(line.size()); ++c) result.columns[c][m] = Meaning(forecast[m], line[c]);
        }
    };
    pass([](ForecastCode c) { return c == ForecastCode::Triple; });
    if (!truncated)
        pass([](ForecastCode c) { return c == ForecastCode::OneDraw || c == ForecastCode::OneTwo || c == ForecastCode::DrawTwo; });
    if (!truncated) {
        for (auto& column : result.columns)
            for (std::size_t m = 0; m < forecast.size() && m < 14; ++m) {
                if (forecast[m] == ForecastCode::One) column[m] = SignBits::One;
                else if (forecast[m] == ForecastCode::Draw) column[m] = SignBits::Draw;
                else if (forecast[m] == ForecastCode::Two) column[m] = SignBits::Two;
            }
    }
    result.status = truncated ? ReducedInsert::Status::Truncated : ReducedInsert::Status::Inserted;
    return result;
}

}  // namespace core::Pronostico
