#pragma once
// The generation of the sistemini: a randomised greedy cover of the split system's forecast.
// Passes with a growing overlap limit each draw 300,000 candidates from a source reseeded with a
// fixed value, keep those that overlap every kept sistemino in at most the limit's matches, and stop
// at the first pass whose set covers every column of the forecast at the guarantee.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/shop/SplitSystem.h"

namespace core::SpemiRid2 {

inline constexpr int kAttemptsPerPass = 300'000;
inline constexpr uint64_t kGenerationSeed = 0x5EED'0000'2311ull;

// The uniform source of numbers u in [0, 1) that the draws take (24 random bits, single precision).
class UniformSource {
public:
    explicit UniformSource(uint64_t seed = kGenerationSeed) : state_(seed) {}
    float Next();
    // A whole number from 1 to n (n >= 1): Int(u * n + 1).
    int Draw(int n);
private:
    uint64_t state_;
};

struct GenerationInput {
    int matchCount = 14;
    Cells forecast{};                 // codes 1..7 of matches 1..matchCount
    std::array<int, 14> B1{}, B2{};   // picchetto bounds: p1 and p1 + pX of each match
    int minDoubles = 3, maxDoubles = 3, minTriples = 1, maxTriples = 1;
    int creationMode = 0;             // 0 picchetto, anything else random
    int forecastGuarantee = 11;
};

// B1 (p1) and B2 (p1 + pX) of matches 1 to matchCount from a picchetto file (three whole numbers a
// line); nullopt when the file is missing, shorter or holds something else; `problem` (when given)
// then says why a file that is there was refused.
[[nodiscard]] std::optional<std::array<std::array<int, 2>, 14>> ReadPicchettoBounds(const std::filesystem::path& file, int matchCount,
                                                                      std::string* problem = nullptr);

// The doubles and triples bars of a range box: [0] the minimums, [1] the maximums.
struct RangeBars {
    std::array<int, 2> doubles{}, triples{};
};
// The bars after one of frame `frame` (0 minimum, 1 maximum) moved: when the frame's doubles and
// triples together pass `limit`, the other kind of the frame gives way by one step if above 0, and
// that kind's minimum then comes down to its maximum when it stands above it. The moved bar keeps
// its value, so a jump of several steps, or a partner already at 0, leaves the sum as it was set.
RangeBars CorrectRange(RangeBars bars, int frame, bool movedTriples, int limit);

// The bounds the count draws use, after the window's bars were fitted to the forecast.
struct CountBounds {
    int dMin = 0, dMax = 0, tMin = 0, tMax = 0, doubles = 0, triples = 0;
};
CountBounds FitBounds(const GenerationInput& in);
// Nothing is drawable: the text to show, empty when the generation can run.
[[nodiscard]] std::string RefusalOf(const GenerationInput& in, const CountBounds& b);

// The running counts of one pass's candidates (e triples, d doubles, kept from one to the next).
struct DrawState {
    int e = 0, d = 0;
};
// Draws one candidate into `cells` (matches beyond matchCount 0).
void DrawCandidate(const GenerationInput& in, const CountBounds& b, UniformSource& rng, DrawState& st, Cells& cells);

// Overlap of two sistemini: the matches where one cell's signs contain the other's.
int Overlap(const Cells& a, const Cells& b, int matchCount);

// The overlap limits of the passes, in order (13 matches: 7 to 12).
std::vector<int> PassLimits(int matchCount);

// Does the set cover every column of the forecast (more than `guarantee` matches inside one sistemino)?
// `yield` (may be empty) is called now and then and stops the test when it answers true; `stopped`
// then says so.
bool CoversForecast(const Cells& forecast, int matchCount, int guarantee, std::span<const Cells> set,
                    const std::function<bool()>& yield = {}, bool* stopped = nullptr);

enum class GenerationEnd {
    Covered,     // every column covered
    Exhausted,   // the last pass still leaves columns uncovered: its set is given all the same
    Stopped,     // the stop button
    TooMany,     // more than 2,000 sistemini in a pass
    Refused,     // nothing can be drawn with these bounds or this picchetto
};

struct [[nodiscard]] GenerationResult {
    GenerationEnd end = GenerationEnd::Covered;
    std::vector<Cells> sistemini;  // written only for Covered and Exhausted
    std::string message;           // for Refused
};

// `yield(kept)` runs at the start of each pass, after each accepted sistemino and during the
// coverage test; answering true stops the run.
GenerationResult GenerateSistemini(const GenerationInput& in, const std::function<bool(int kept)>& yield = {});

}  // namespace core::SpemiRid2
