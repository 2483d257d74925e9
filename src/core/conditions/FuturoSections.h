#pragma once
// The conditions that judge a column by its positions on the sections of the Condizione Futuro:
// "Sezioni Condizionate" (how many sections lie in their range, four Livelli, kinds 127..130) and
// "Somma Posizione" (the sum and product of chosen sections' positions, four sums, kinds 131..134).
// The windows edit the shared tables in place; these sessions keep the copies taken at opening.
#include <array>
#include <cstdint>

namespace core {
struct Program;
struct CurrentSystem;
}

namespace core::FuturoTre2 {

inline constexpr int kLivelli = 4;
constexpr int KindOf(int j) { return 126 + j; }

class Session {
public:
    explicit Session(Program& program);
    bool inUse(int j) const;        // a count accepted
    bool hasRecovery(int j) const;  // a count accepted as a recovery
    // Before a run and on "OK": unused Livelli off, Livelli without recovery without a level.
    void tidy();
    void restore();

private:
    Program& program_;
    std::array<int32_t, 21> savedMin_{}, savedMax_{};
    std::array<std::array<int32_t, 6>, 5> savedTable_{};
    std::array<uint8_t, kLivelli + 1> savedActive_{}, savedLevels_{};
};

}  // namespace core::FuturoTre2

namespace core::FuturoTre3 {

inline constexpr int kSums = 4;
constexpr int KindOf(int k) { return 130 + k; }

// A sum with no range and no product bound tests nothing.
bool Empty(const CurrentSystem& system, int k);

// The places a section admits: the first and last rank with a combination that the section's
// selection accepts (0 when none).
struct Places {
    int Low = 0, High = 0;
};
Places AdmittedPlaces(const CurrentSystem& system, int section);
// What the ticked sections of sum k admit: the sums of their lowest and highest places, and the
// products of those above 0 (0 when no section admits anything).
struct Admitted {
    long long SumLow = 0, SumHigh = 0, ProductLow = 0, ProductHigh = 0;
};
Admitted AdmittedRanges(const CurrentSystem& system, int k);

class Session {
public:
    explicit Session(Program& program);
    // Before a run and on "OK": empty sums off, sums without a recovery range without a level.
    void tidy();
    void restore();

private:
    Program& program_;
    std::array<int32_t, 21> savedValues_{};
    std::array<int32_t, 9> savedMin_{}, savedMax_{};
    std::array<double, 5> savedLow_{}, savedHigh_{};
    std::array<uint8_t, kSums + 1> savedActive_{}, savedLevels_{};
};

}  // namespace core::FuturoTre3
