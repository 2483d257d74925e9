#pragma once
// "Gioca su Terzine e Quartine": for every terzina and quartina of consecutive matches the band of
// picchetto ranks the column's signs may take there, and over each size the errors allowed, the
// mean and the sum of the ranks. Row k of a size is the group that starts at match k, read round
// the circle of fourteen matches as the test reads it.
#include <array>
#include <cstdint>
#include <string>

namespace core {
struct Program;
}

namespace core::FuturoTre4 {

inline constexpr int kKind = 142;
inline constexpr int kErrors = 0;
inline constexpr int kMean = 15;
inline constexpr int kSum = 16;
inline constexpr int kLastRow = 14;

// Size 3 or 4. A row shows when every match of its group is in play: at 14 matches the groups that
// start late (12 to 14) have rows too, so they can be set.
bool RowShown(int size, int k, int matchCount);
int ShownRows(int size, int matchCount);
std::string RowLabel(int size, int k);  // "1 2 3", "13 14 1"
int LargestRank(int size);              // 27 or 81
// The largest value of a list: a rank row, the errors, the mean or the sum. The errors and the sum
// reach as far as the rows that show (11 terzine or 10 quartine at most up to 13 matches).
int LargestValue(int size, int index, int matchCount);
// The items of a list, index = value: "--" for 0, the rank rows and the terzina errors padded
// to two characters.
std::string ItemText(int size, int index, int value, bool minList);

class Session {
public:
    explicit Session(Program& program);
    int32_t& min(int size, int index);
    int32_t& max(int size, int index);
    bool anyGroupSet() const;
    // "Azzera": the rows and the errors 0, the mean and the sum back to their whole range.
    void reset(int size);
    // "OK": no group set switches the kind off; a mean or sum maximum left at "--" would reject
    // every column, so it goes back to the whole range.
    void keep();
    void restore();

private:
    Program& program_;
    std::array<int32_t, 17> savedTripletMin_{}, savedTripletMax_{}, savedQuadMin_{}, savedQuadMax_{};
    uint8_t savedActive_ = 0;
};

}  // namespace core::FuturoTre4
