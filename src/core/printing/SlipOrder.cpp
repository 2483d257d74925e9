/*
 * Writes the slip hand-over file from a description of the current system, and keeps a counter
 * file per contest from which generated systems take their numbers. SlipOrderOf gathers the values
 * from the program, SlipOrderText turns them into lines, and the WriteSlipOrderFile overloads
 * store the text and then mark the receipt as pending. The counter functions read and write a
 * single number, and TakeNextSlipNumber combines both so that a number is stored before it is
 * handed out. Both halves meet in the program's SystemNameCounter, which a hand-over resets to 0
 * and LoadSlipCounter fills from the file.
 */
#include "core/printing/SlipOrder.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <system_error>

#include "core/app/CostText.h"
#include "core/app/Fields.h"
#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"

namespace core {
namespace {

// strftime returns 0 when the text does not fit, which would give an empty string; the two formats
// used here need 10 and 8 characters of the 32.
std::string LocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    const auto n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

[[nodiscard]] bool SaveBeside(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    return files::WriteAtomicMakingFolder(path, bytes, error);
}

}  // namespace

namespace SlipHandOver {

// Forecast codes 3 and 4 trade places on the way to digits, because the digit is a sum of sign
// bits: 4 is the "2" sign alone and 3 is "1" plus "X". Code 0 gives the same digit as 7. The codes
// 1, 3, 4, 0 become "1437".
std::string SlipDigits(std::span<const ForecastCode> forecast) {
    std::string digits;
    for (ForecastCode code : forecast) {
        switch (static_cast<int>(code)) {
            case 1: digits += '1'; break;
            case 2: digits += '2'; break;
            case 3: digits += '4'; break;
            case 4: digits += '3'; break;
            case 5: digits += '5'; break;
            case 6: digits += '6'; break;
            case 0:
            case 7: digits += '7'; break;
            default: break;  // no digit for a code the forecast cannot hold
        }
    }
    return digits;
}

std::string TodayText() { return LocalTime("%d/%m/%Y"); }
std::string NowText() { return LocalTime("%H:%M:%S"); }

// Readers depend on the order of the lines and of the nine numbers on the last one, where zeros
// hold the fourth, sixth and ninth places. An empty date or time is filled in here, at the moment
// the text is made, not when the order was built.
std::string SlipOrderText(const SlipOrder& order) {
    int doubles = 0, triples = 0;
    for (ForecastCode code : order.Forecast) {
        if (code == ForecastCode::Triple) ++triples;
        else if (code == ForecastCode::OneDraw || code == ForecastCode::OneTwo || code == ForecastCode::DrawTwo) ++doubles;
    }
    text::FileWriter out;
    out.Line("***")
        .Line(SlipDigits(order.Forecast))
        .Line(order.SystemDescription)
        .Line(Midi::FormatCost(order.SystemColumnCount, order.ColumnPrice))
        .Line(order.Date.empty() ? TodayText() : order.Date)
        .Line(order.Time.empty() ? NowText() : order.Time)
        .Line(text::LineWriter()
                  .Num(doubles)
                  .Num(triples)
                  .Num(order.SystemColumnCount)
                  .Num(0)
                  .Num(static_cast<long long>(order.Forecast.size()))
                  .Num(0)
                  .Num(order.ShareCount)
                  .Num(order.Il9ColumnCount)
                  .Num(0));
    return out.Bytes();
}

bool WriteSlipOrderFile(const std::filesystem::path& programFolder, const SlipOrder& order, std::string* error) {
    return SaveBeside(paths::Resolve(programFolder, "giocate/cedolina.txt"), SlipOrderText(order), error);
}

bool WriteSlipOrderFile(Program& program, const SlipOrder& order, std::string* error) {
    // No receipt is pending for a file that was not written.
    if (!WriteSlipOrderFile(program.ProgramFolder, order, error)) return false;
    program.tables.OpeningMode = "Cedolina";
    program.tables.SystemNameCounter = 0;
    return true;
}

// The order's Forecast is a view into the program's own forecast, not a copy, so the order must
// not outlive the program and follows later changes to it. The match count is clamped first, which
// keeps the view's length within the supported range whatever the system holds. Date and Time stay
// empty.
SlipOrder SlipOrderOf(const Program& program) {
    const auto& system = program.system;
    const int count = std::clamp(static_cast<int>(system.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    SlipOrder order;
    order.Forecast = std::span<const ForecastCode>(system.Forecast.data(), static_cast<std::size_t>(count));
    order.SystemDescription = system.SystemDescription;
    order.SystemColumnCount = system.SystemColumnCount;
    order.ShareCount = system.ShareCount;
    order.Il9ColumnCount = system.Il9ColumnCount;
    order.ColumnPrice = program.settings.ColumnPrice;
    return order;
}

bool WriteSlipOrderFile(Program& program, std::string* error) {
    const SlipOrder order = SlipOrderOf(program);
    return WriteSlipOrderFile(program, order, error);
}

}  // namespace SlipHandOver

namespace MovimDeiForm {

std::filesystem::path SlipCounterFile(const std::filesystem::path& programFolder, long long contestNumber) {
    return paths::Resolve(programFolder, "giocate/" + std::to_string(contestNumber) + "c.txt");
}

// A result of 1 can mean a stored 1 or no usable file; a caller that must tell a refused file
// apart has to pass `problem`.
int LoadSlipCounter(const std::filesystem::path& programFolder, long long contestNumber, std::string* problem) {
    const auto text = files::ReadText(SlipCounterFile(programFolder, contestNumber), files::ReadBounds::SmallState, problem);
    if (!text) return 1;
    text::Reader in(*text);
    int32_t counter = 1;
    if (fields::ReadNumber(in, counter) != fields::FieldRead::Ok) return 1;
    return counter;
}

bool SaveSlipCounter(const std::filesystem::path& programFolder, long long contestNumber, int counter, std::string* error) {
    text::FileWriter out;
    out.Num(counter);
    return SaveBeside(SlipCounterFile(programFolder, contestNumber), out.Bytes(), error);
}

// The first number for a contest without a file is 2, since the missing counter reads as 1. With 4
// stored and a count of 3, it returns 5 and stores 7, so the caller owns 5, 6 and 7. A count below
// 1 is taken as 1.
int TakeNextSlipNumber(const std::filesystem::path& programFolder, long long contestNumber, int count, std::string* error) {
    // A counter file that is there but refused is not replaced by a count from 1: the names it
    // already gave would be given again.
    std::string problem;
    // The reason goes into a local string because `error` may be null, and the refusal must be
    // noticed even then.
    const int first = LoadSlipCounter(programFolder, contestNumber, &problem) + 1;
    if (!problem.empty()) {
        if (error) *error = problem;
        return 0;
    }
    // Storing comes before returning: if the write fails the caller gets 0 and no number has been
    // given out.
    if (!SaveSlipCounter(programFolder, contestNumber, first + std::max(count, 1) - 1, error)) return 0;
    return first;
}

// Replaces whatever the program held, including the 0 left by a hand-over; a missing file sets the
// counter to 1.
void LoadSlipCounter(Program& program, long long contestNumber) {
    program.tables.SystemNameCounter = LoadSlipCounter(program.ProgramFolder, contestNumber);
}

bool SaveSlipCounter(const Program& program, long long contestNumber, std::string* error) {
    return SaveSlipCounter(program.ProgramFolder, contestNumber, program.tables.SystemNameCounter, error);
}

}  // namespace MovimDeiForm
}  // namespace core
