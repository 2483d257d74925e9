#include "core/app/LineScrambler.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace core::zCriptaStringha {
namespace {

// Printable ASCII without the blank, the comma and the double quote: 92 characters, so a scrambled
// character is never a separator of the files.
constexpr std::string_view kAlphabet =
    "!#$%&'()*+-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
constexpr int kSize = static_cast<int>(kAlphabet.size());
static_assert(kSize == 92);

constexpr std::array<int, 128> MakeIndex() {
    std::array<int, 128> index{};
    for (auto& i : index) i = -1;
    for (int i = 0; i < kSize; ++i) index[static_cast<unsigned char>(kAlphabet[i])] = i;
    return index;
}
constexpr std::array<int, 128> kIndex = MakeIndex();

int IndexOf(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 128 ? kIndex[u] : -1;
}

// The shift of position i also depends on the plain character before it, so equal digits in a row
// do not give equal characters. Tabled by position (modulo 97) and previous character (-1 for none).
constexpr int kPeriod = 97;
using ShiftTable = std::array<std::array<uint8_t, kSize + 1>, kPeriod>;
constexpr ShiftTable MakeShifts() {
    ShiftTable t{};
    for (int p = 0; p < kPeriod; ++p)
        for (int previous = -1; previous < kSize; ++previous)
            t[p][previous + 1] = static_cast<uint8_t>((37 + 11 * p + (p * p) % 23 + 5 * (previous + 1)) % kSize);
    return t;
}
constexpr ShiftTable kShifts = MakeShifts();

int Shift(std::size_t position, int previousPlain) { return kShifts[position % kPeriod][previousPlain + 1]; }

}  // namespace

void ScrambleText(std::string& line) { ScrambleChars(line); }
void UnscrambleText(std::string& line) { UnscrambleChars(line); }

void ScrambleChars(std::span<char> line) {
    int previous = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int plain = IndexOf(line[i]);
        if (plain < 0) { previous = -1; continue; }
        const int shifted = plain + Shift(i, previous);
        line[i] = kAlphabet[shifted >= kSize ? shifted - kSize : shifted];
        previous = plain;
    }
}

void UnscrambleChars(std::span<char> line) {
    int previous = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int scrambled = IndexOf(line[i]);
        if (scrambled < 0) { previous = -1; continue; }
        const int difference = scrambled - Shift(i, previous);
        const int plain = difference < 0 ? difference + kSize : difference;
        line[i] = kAlphabet[plain];
        previous = plain;
    }
}

}  // namespace core::zCriptaStringha
