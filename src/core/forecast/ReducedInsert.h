#pragma once
// Laying a personal reduced system (Ridotti\<name>.cnp) over the current forecast.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/CurrentSystem.h"

namespace core {
struct ProgramSettings;
}

namespace core::Pronostico {

inline constexpr int kMaxReducedColumns = 20000;

struct [[nodiscard]] ReducedInsert {
    enum class [[nodiscard]] Status {
        Inserted,   // every line read
        Refused,    // missing file, short header or another shape ("Ridotto inesistente:")
        Tampered,   // the forecast's counts, but more than 20000 columns or a larger file ("Ridotto manomesso:")
        Truncated,  // the file ended before every match line; the columns read so far stand
    } status = Status::Refused;
    int columnCount = 0;
    std::string problem;  // with Refused: why a file that is there could not be read (empty otherwise)
    // Column c, match m: SignBits of the match in that column (0 where the file gave nothing).
    std::vector<std::array<SignBits, 14>> columns;
};

// `triples` and `doubles` are the counts the forecast window shows; the file's must equal them.
ReducedInsert InsertReducedSystem(const std::filesystem::path& file, std::span<const ForecastCode> forecast, int triples, int doubles);

// The personal reduced system's file name as the list hands it back; false when it leaves Ridotti\.
bool IsReducedFileName(std::string_view name);

// Makes the inserted columns the system's columns, as an expansion would have left them: columns
// 1..N of SystemColumns (sized for 30000), the counts, the cost, and the marks of unsaved, generated
// columns. The caller has discarded the previous columns.
void ApplyReducedSystem(CurrentSystem& system, SystemRunState& run, const ProgramSettings& settings, const ReducedInsert& inserted);

}  // namespace core::Pronostico
