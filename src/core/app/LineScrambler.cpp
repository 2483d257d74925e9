#include "core/app/LineScrambler.h"

#include <array>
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
// do not give equal characters.
int Shift(std::size_t position, int previousPlain) {
    const auto p = static_cast<int>(position % 97);
    return (37 + 11 * p + (p * p) % 23 + 5 * (previousPlain + 1)) % kSize;
}

}  // namespace

void ScrambleText(std::string& line) {
    int previous = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int plain = IndexOf(line[i]);
        if (plain < 0) { previous = -1; continue; }
        line[i] = kAlphabet[(plain + Shift(i, previous)) % kSize];
        previous = plain;
    }
}

void UnscrambleText(std::string& line) {
    int previous = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int scrambled = IndexOf(line[i]);
        if (scrambled < 0) { previous = -1; continue; }
        const int plain = (scrambled - Shift(i, previous) % kSize + kSize) % kSize;
        line[i] = kAlphabet[plain];
        previous = plain;
    }
}

}  // namespace core::zCriptaStringha
