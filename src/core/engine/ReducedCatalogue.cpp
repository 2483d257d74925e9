/*
 * Keeps the catalogue of ready reduced systems, loads their files and proves what they guarantee.
 * File names are built from a compact table on first use; a search by key finds a slot, and its
 * name leads to the file, whose rows are checked before they are handed over. The proof gives
 * every possible outcome an index, marks those the columns reach within the allowed number of
 * changes, and looks for a required outcome left unmarked. Triple rows come before double rows
 * throughout, and outcome indexes and cell layouts rely on that order.
 */
#include "core/engine/ReducedCatalogue.h"

#include <algorithm>
#include <bit>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core {

// ReadReducedSystemFile writes only the rows it finds, so a longer system loaded earlier would
// leave its last rows behind unless this runs first.
void ReadyReducedSystem::Clear() {
    for (auto& r : ReadyReducedTriples) r.clear();
    for (auto& r : ReadyReducedDoubles) r.clear();
}

}  // namespace core

namespace core::Multiuso {
namespace {

// The catalogue in runs of consecutive slots that share class and triples; each entry is
// doubles/errors code/columns, "empty" an empty slot.
struct CatalogueRun {
    // Slot of the first entry; the entries after it take the following numbers.
    int firstSlot;
    const char* prefix;
    // Separated by single blanks. The parts are cut out by position, so the first two must keep
    // two digits each.
    const char* entries;
};
// A run must hold exactly as many entries as there are slots before the next one: the first has 13
// and ends at slot 13, and the second starts at 14. One entry too many would land on the next
// run's first slot. The order also matters to the search, which takes the lowest slot that fits.
constexpr CatalogueRun kCatalogueRuns[] = {
    {1, "AT00", "03/00/2 empty 04/00/4 05/00/7 06/00/12 07/00/16 08/00/32 09/00/62 10/00/120 11/00/192 12/00/380 13/00/730 14/00/1408"},
    {14, "AT01", "01/00/2 02/00/3 03/00/6 04/00/8 05/00/16 06/00/24 07/00/48 08/00/84 09/00/160 10/00/284 11/00/548 12/00/1024 13/00/2048"},
    {27, "AT02", "00/00/3 01/00/4 02/00/6 03/00/12 04/00/20 05/00/36 06/00/64 07/00/124 08/00/232 09/00/408 10/00/768 11/00/1536 12/00/2864"},
    {40, "AT03", "00/00/5 01/00/9 02/00/16 03/00/24 04/00/48 05/00/92 06/00/171 07/00/312 08/00/576 09/00/1056 10/00/2016 11/00/3456"},
    {52, "AT04", "00/00/9 01/00/18 empty 02/00/36 03/00/72 04/00/128 05/00/238 06/00/432 07/00/858 08/00/1296 09/00/2592 10/00/5184"},
    {64, "AT05", "00/00/27 01/00/54 02/00/96 03/00/168 04/00/324 05/00/639 06/00/1188 07/00/1944 08/00/3888 09/00/7776"},
    {74, "AT06", "00/00/73 01/00/132 02/00/252 03/00/468 04/00/864 05/00/1620 06/00/2916 07/00/5832 08/00/11664"},
    {83, "AT07", "00/00/186 01/00/333 02/00/648 03/00/1296 04/00/2304 05/00/4374 06/00/8352 07/00/16704"},
    {91, "AT08", "00/00/486 01/00/972 02/00/1728 03/00/3456 04/00/6408 05/00/11664 06/00/23328"},
    {98, "AT09", "00/00/1341 01/00/2592 02/00/4860 03/00/9612 04/00/17496 05/00/34992"},
    {104, "AT10", "00/00/3645 01/00/7047 02/00/13122 03/00/26244"},
    {108, "AT11", "00/00/10449 01/00/20412 02/00/39366"},
    {111, "AT12", "00/00/29529"},
    {112, "BT00", "03/00/2 04/00/2 05/00/2 06/00/4 07/00/7 08/00/12 09/00/16 10/00/32 11/00/44 12/00/80 13/00/128 14/00/256"},
    {124, "BT01", "02/00/2 03/00/2 04/00/3 05/00/6 06/00/8 07/00/12 08/00/20 09/00/35 10/00/60 11/00/96 12/00/179 13/00/358"},
    {136, "BT02", "01/00/2 02/00/3 03/00/4 04/00/6 05/00/11 06/00/16 07/00/28 08/00/48 09/00/74 10/00/144 11/00/256 12/00/512"},
    {148, "BT03", "00/00/3 01/00/3 02/00/5 03/00/8 04/00/13 05/00/24 06/00/36 07/00/56 08/00/96 09/00/188 10/00/358 11/00/716"},
    {160, "BT04", "00/00/3 01/00/6 02/00/10 03/00/18 04/00/24 05/00/48 06/00/72 07/00/144 08/00/252 09/00/480 10/00/960"},
    {171, "BT05", "00/00/8 01/00/12 02/00/21 03/00/36 04/00/64 05/00/108 06/00/192 07/00/372 08/00/672 09/00/1344"},
    {181, "BT06", "00/00/17 01/00/27 02/00/48 03/00/72 04/00/144 05/00/276 06/00/519 07/00/956 08/00/1912"},
    {190, "BT07", "00/00/34 01/00/54 02/00/108 03/00/216 04/00/396 05/00/705 06/00/1296 07/00/2592"},
    {198, "BT08", "00/00/81 01/00/162 02/00/288 03/00/504 04/00/972 05/00/1567 06/00/3134"},
    {205, "BT09", "00/00/219 01/00/396 02/00/729 03/00/1215 04/00/1863 05/00/3726"},
    {211, "BT10", "00/00/567 01/00/729 02/00/1458 03/00/1944 04/00/3888"},
    {216, "BT11", "00/00/729 01/00/1458 02/00/2916 03/00/5832"},
    {220, "BT12", "00/00/2187 01/00/4374 02/00/8748"},
    {223, "BT13", "00/00/6561 01/00/13122"},
    {225, "BT14", "00/00/19683"},
    {226, "AT00", "03/03/2 04/03/4 04/04/4 05/03/6 05/04/7 05/05/7 06/03/9 06/04/11 06/05/12 07/03/12 07/04/21 07/05/15 08/03/16 08/04/31 08/05/31 08/13/17 08/24/26 08/35/28 09/03/20 09/04/42 09/05/51 09/06/60 09/13/21 09/24/41 09/35/54 10/03/25 10/04/64 10/05/87 10/06/111 10/13/25 10/14/61 10/24/60 10/25/89 10/35/86 10/36/102 11/03/30 11/04/85 11/05/116 11/06/191 11/07/162 11/13/32 11/24/84 11/35/128 11/47/132 12/03/36 12/04/113 12/05/194 12/13/43 12/24/115 12/35/209 13/03/42 13/04/145 13/05/319 13/13/42 13/24/154 14/03/59 14/04/200 14/05/451"},
    {284, "BT00", "03/03/2 04/03/2 04/04/2 05/03/2 05/04/2 05/05/2 06/03/3 06/04/4 06/05/4 07/03/4 07/04/6 07/05/7 07/24/6 08/03/5 08/04/9 08/05/11 08/13/5 08/24/9 09/03/6 09/04/12 09/05/15 09/13/6 09/24/12 10/03/7 10/04/15 10/05/25 10/13/7 10/24/16 11/03/8 11/04/19 11/05/38 11/13/8 11/24/19 12/03/9 12/04/23 12/05/56 12/13/9 12/24/23 13/03/10 13/04/28 13/05/76 13/13/10 13/24/27 13/35/299 14/03/11 14/04/32 14/05/102 14/13/11 14/24/33"},
    {333, "AT01", "02/03/3 03/03/5 03/04/6 04/03/8 04/04/8 04/05/8 05/03/11 05/04/14 05/05/15 06/03/15 06/04/27 06/05/22 07/03/19 07/04/34 07/05/43 07/47/38 08/03/24 08/04/57 08/05/71 08/06/86 08/47/71 09/03/29 09/04/79 09/05/117 09/06/157 09/35/116 09/36/148 09/58/120 10/03/35 10/04/106 10/05/161 10/06/266 10/07/233 10/13/35 10/24/104 10/35/178 10/47/198 10/58/217 11/03/41 11/04/137 11/05/248 12/03/48 12/04/173 12/05/407 13/03/55 13/04/230 13/05/567"},
    {380, "AT02", "01/03/4 02/03/6 02/04/6 03/03/10 03/04/11 03/05/12 04/03/14 04/04/18 04/05/21 05/03/18 05/04/36 05/05/32 06/03/23 06/04/53 06/05/60 06/47/51 07/03/28 07/04/73 07/05/95 07/06/124 07/47/106 07/58/83 08/03/34 08/04/99 08/05/153 08/06/191 08/13/40 08/24/94 08/36/215 09/03/40 09/04/130 09/05/219 09/06/368 09/07/334 09/47/294 10/03/47 10/04/165 10/05/319 11/03/54 11/04/208 11/05/513 12/03/78 12/04/278 12/05/709"},
    {424, "AT03", "00/03/5 01/03/8 01/04/9 02/03/13 02/04/15 02/05/16 03/03/17 03/04/24 03/05/26 04/03/22 04/04/47 04/05/46 05/03/27 05/04/67 05/05/82 05/06/88 06/03/33 06/04/78 06/05/130 empty 07/03/39 07/04/122 07/05/202 07/06/306 07/13/39 07/24/118 07/35/207 07/36/288 07/58/260 08/03/46 08/04/157 08/05/285 08/06/499 08/07/478 08/47/432 09/03/53 09/04/199 09/05/402 10/03/61 10/04/247 10/05/652 11/03/88 11/04/330 11/05/876"},
    {468, "AT04", "00/03/9 00/04/9 01/03/16 01/04/18 01/05/18 02/03/21 02/04/33 02/05/37 03/03/26 03/04/61 03/05/65 03/36/64 04/03/32 04/04/86 04/05/112 04/06/127 04/47/108 05/03/38 05/04/115 05/05/172 05/06/250 05/13/43 05/24/108 05/36/362 06/03/45 06/04/133 06/05/260 06/06/422 06/07/400 06/13/45 06/24/146 06/35/273 06/36/390 07/03/52 07/04/191 07/05/362 07/06/677 07/07/680 08/03/60 08/04/238 08/05/511 09/03/68 09/04/291 09/05/804 10/03/77 10/04/379 10/05/1080"},
    {515, "AT05", "00/03/20 00/04/26 00/05/27 01/03/25 01/04/45 01/05/53 02/03/31 02/04/79 02/05/91 02/47/79 03/03/37 03/04/108 03/05/150 04/03/44 04/04/141 04/05/230 04/06/352 05/03/51 05/04/182 05/05/338 05/06/582 05/13/52 05/24/177 05/35/358 05/36/544 06/03/59 06/04/229 06/05/464 06/06/895 06/07/962 06/47/903 07/03/67 07/04/281 07/05/635 08/03/76 08/04/343 08/05/1002 09/03/96 09/04/446 09/05/1330"},
    {555, "AT06", "00/03/30 00/04/61 00/05/68 01/03/36 01/04/101 01/05/125 02/03/43 02/04/133 02/05/199 03/03/50 03/04/173 03/05/298 03/06/492 04/03/58 04/04/219 04/05/428 04/06/791 04/13/63 04/24/216 04/36/754 05/03/66 05/04/271 05/05/580 05/06/1212 05/07/1350 05/47/1284 06/03/75 06/04/332 06/05/794 06/13/75 06/24/350 07/03/84 07/04/400 07/05/1234 08/03/94 08/04/512 08/05/1618"},
    {592, "AT07", "00/03/42 00/04/129 00/05/169 01/03/49 01/04/165 01/05/261 02/03/57 02/04/210 02/05/391 02/06/644 03/03/65 03/04/261 03/05/545 03/06/1036 03/13/69 03/24/266 03/36/1034 04/03/74 04/04/322 04/05/734 04/06/1604 04/07/1880 04/47/1806 05/03/83 05/04/389 05/05/979 06/03/93 06/04/463 06/05/1530 07/03/103 07/04/599 07/05/1975"},
    {624, "AT08", "00/03/56 00/04/201 00/05/353 01/03/64 01/04/251 01/05/497 01/06/893 02/03/73 02/04/311 02/05/693 02/06/1379 02/36/1364 03/03/82 03/04/378 03/05/913 03/06/2057 04/03/92 04/04/451 04/05/1204 05/03/102 05/04/536 05/05/1864 06/03/113 06/04/702 06/05/2393"},
    {649, "AT09", "00/03/72 00/04/301 00/05/641 00/06/1209 01/03/81 01/04/367 01/05/868 01/06/1848 01/36/1824 02/03/91 02/04/439 02/05/1131 02/06/2691 02/07/3547 02/47/3456 03/03/101 03/04/523 03/05/1458 04/03/112 04/04/615 04/05/2278"},
    {670, "AT10", "00/03/90 00/04/433 00/05/1077 00/06/2425 00/36/2397 01/03/100 01/04/511 01/05/1377 01/06/3479 01/07/4804 02/03/111 02/04/602 02/05/1771 03/03/122 03/04/701"},
    {685, "AT11", "00/03/110 00/04/589 00/05/1681 00/06/4517 00/07/6446 00/47/6336 01/03/121 01/04/687 01/05/2117 02/03/133 02/04/799"},
    {696, "AT12", "00/03/132 00/04/785 00/05/2553 01/03/144 01/04/905"},
    {701, "AT13", "00/03/156 00/04/1025"},
    {703, "BT01", "02/03/2 03/03/2 03/04/2 04/03/3 04/04/3 04/05/3 05/03/4 05/04/5 05/05/6 06/03/5 06/04/7 06/05/8 07/03/6 07/04/10 07/05/12 08/03/7 08/04/13 08/05/19 08/13/7 09/03/8 09/04/18 09/05/32 09/13/8 10/03/9 10/04/22 10/05/48 10/13/9 11/03/10 11/04/31 11/05/67 11/13/10 12/03/16 12/04/29 12/05/94 12/13/11 13/03/17 13/04/34 13/05/125 13/13/12 13/24/35"},
    {743, "BT02", "01/03/2 02/03/3 02/04/3 03/03/3 03/04/4 03/05/4 04/03/4 04/04/6 04/05/6 05/03/5 empty 05/04/8 05/05/10 06/03/6 06/04/12 06/05/16 07/03/7 07/04/17 07/05/26 08/03/8 08/04/20 08/05/39 08/13/8 08/24/22 09/03/9 09/04/24 09/05/59 09/13/9 09/24/27 10/03/10 10/04/32 10/05/84 10/13/10 10/24/29 11/03/11 11/04/36 11/05/111 11/13/11 11/24/34 12/03/18 12/04/41 12/13/12 12/24/38"},
    {786, "BT03", "00/03/3 01/03/3 01/04/3 02/03/4 02/04/5 02/05/5 03/03/5 03/04/7 03/05/8 04/03/6 04/04/11 04/05/13 05/03/7 05/04/14 05/05/21 06/03/8 06/04/18 06/05/34 07/03/9 07/04/27 07/05/50 07/24/21 08/03/10 08/04/27 08/05/74 08/24/31 09/03/16 09/04/37 09/05/102 09/13/11 09/24/33 10/03/17 10/04/38 10/05/119 10/13/17 10/24/37 11/03/18 11/04/45 11/05/174 11/13/18 11/24/45"},
    {827, "BT04", "00/03/3 00/04/3 01/03/4 01/04/6 01/05/6 02/03/5 02/04/9 02/05/9 03/03/6 03/04/14 03/05/17 04/03/7 04/04/17 04/05/28 05/03/8 05/04/22 05/05/45 06/03/9 06/04/25 06/05/64 06/24/27 07/03/10 07/04/29 07/05/92 07/13/10 07/24/31 08/03/12 08/04/38 08/05/121 08/13/11 08/24/42 09/03/12 09/04/41 09/05/160 09/13/12 09/24/43 10/03/13 10/04/51 10/05/205 10/13/13 10/24/47"},
    {868, "BT05", "00/03/5 00/04/8 00/05/9 01/03/6 01/04/12 01/05/12 02/03/7 02/04/16 02/05/23 03/03/8 03/04/19 03/05/37 04/03/9 04/04/29 04/05/56 05/03/10 05/04/31 05/05/83 06/03/11 06/04/45 06/05/111 07/03/12 07/04/41 07/05/151 08/03/13 08/04/47 08/05/192 09/03/14 09/04/54 09/05/245"},
    {898, "BT06", "00/03/7 00/04/16 00/05/19 01/03/8 01/04/21 01/05/31 02/03/9 02/04/27 02/05/47 03/03/10 03/04/35 03/05/71 04/03/11 04/04/36 04/05/102 05/03/12 05/04/47 05/05/140 06/03/13 06/04/45 07/03/14 07/04/54 07/05/233 08/03/15 08/04/59 08/05/290"},
    {924, "BT07", "00/03/9 00/04/27 00/05/41 01/03/10 01/04/30 01/05/64 02/03/12 02/04/40 02/05/91 03/03/12 03/04/40 03/05/129 04/03/13 04/04/44 04/05/171 05/03/14 05/04/53 05/05/222 06/03/15 06/04/58 06/05/279 07/03/16 07/04/63 07/05/342"},
    {948, "BT08", "00/03/11 00/04/38 00/05/80 01/03/12 01/04/40 01/05/118 02/03/13 02/04/49 02/05/160"},
    {957, "BT02", "12/05/149"},
    {958, "BT08", "03/03/14 03/04/64 03/05/171 04/03/15 04/04/58 04/05/263 05/03/16 05/04/62 05/05/327 06/03/17 06/04/71 06/05/392"},
    {970, "BT09", "00/03/13 00/04/46 00/05/149 01/03/14 01/04/55 01/05/198 02/03/15 02/04/58 02/05/252 03/03/16 03/04/65 03/05/315 04/03/17 04/04/69 04/05/385"},
    {985, "AT00", "02/00/2"},
    {986, "AT10", "04/00/52488"},
    {987, "AT13", "00/00/59049"},
};

// Builds the names on the first call and returns the same array from then on, so references and
// views into it stay valid. Slots count from 1, and index 0 is left empty.
const std::array<std::string, kReducedCatalogueSlots + 1>& Catalogue() {
    static const auto slots = [] {
        std::array<std::string, kReducedCatalogueSlots + 1> s;
        for (const auto& run : kCatalogueRuns) {
            int slot = run.firstSlot;
            std::string_view rest = run.entries;
            while (!rest.empty()) {
                // The last entry has no blank after it: find then gives npos, and the minimum
                // turns that into the rest of the text.
                const auto end = std::min(rest.find(' '), rest.size());
                const std::string_view entry = rest.substr(0, end);
                // Drops the entry and its blank, but no more than is left, because removing more
                // than the view holds is undefined.
                rest.remove_prefix(std::min(end + 1, rest.size()));
                // An empty slot gets no name but still uses up its number, or all later slots of
                // the run would shift.
                if (entry != "empty") {
                    // "03/00/48" -> "<prefix>D03E00N48.cna"
                    std::string name = run.prefix;
                    name += 'D';
                    name += entry.substr(0, 2);
                    name += 'E';
                    name += entry.substr(3, 2);
                    name += 'N';
                    // The column count has no fixed width, so everything from position 6 on is
                    // taken. In run AT01, "04/00/8" becomes "AT01D04E00N8.cna".
                    name += entry.substr(6);
                    name += ".cna";
                    s[slot] = std::move(name);
                }
                ++slot;
            }
        }
        return s;
    }();
    return slots;
}

// Pads 7 to "07" and leaves 12 as it is. A value of 100 or more keeps its three digits, and a
// negative one its sign.
std::string TwoDigits(int value) {
    const std::string digits = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + digits : digits;
}

// Accepts digits alone and refuses an empty text. It does not look out for overflow: callers pass
// short pieces, at most five digits from ParseReducedSystemName. On false, value may already have
// been changed.
[[nodiscard]] bool ReadDigits(std::string_view text, int& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The sign mask of a file character: bit 0 the first sign, bit 1 the second, bit 2 the third, or
// several at once as in the forecast's sign bits. 0 for a character that the row's kind does not list.
std::uint8_t CellMask(char c, bool tripleRow) {
    // The digits 3, 5, 6 and 7 equal their masks, but 2 does not: it is the third sign, mask 4,
    // while x has mask 2. A double row has two signs, so characters that need the third one give 0
    // there.
    switch (c) {
    case '1': return 1;
    case 'x': return 2;
    case '3': return 3;
    case '2': return tripleRow ? 4 : 0;
    case '5': return tripleRow ? 5 : 0;
    case '6': return tripleRow ? 6 : 0;
    case '7': return tripleRow ? 7 : 0;
    default: return 0;
    }
}

// Checks the rows as a whole; empty when they make a system the program can expand.
std::string RowFault(std::span<const std::string> tripleRows, std::span<const std::string> doubleRows) {
    // npos stands for "no row seen yet". The first row sets the length, and triple and double rows
    // alike must match it, since each character position is one column of the system.
    std::size_t length = std::string::npos;
    for (int kind = 0; kind < 2; ++kind) {
        const auto rowsOfKind = kind == 0 ? tripleRows : doubleRows;
        for (std::size_t r = 0; r < rowsOfKind.size(); ++r) {
            const std::string& row = rowsOfKind[r];
            const std::string where = std::string(kind == 0 ? "riga tripla " : "riga doppia ") + std::to_string(r + 1);
            if (length == std::string::npos) length = row.size();
            if (row.size() != length)
                return where + ": " + std::to_string(row.size()) + " caratteri invece di " + std::to_string(length);
            for (std::size_t c = 0; c < row.size(); ++c) {
                // Must come before the CellMask test, which answers 0 for this character too and
                // would report it as an unexpected one.
                if (row[c] == '0')
                    return where + ", colonna " + std::to_string(c + 1) + ": cella \"0\" senza segni";
                if (CellMask(row[c], kind == 0) == 0)
                    return where + ", colonna " + std::to_string(c + 1) + ": carattere \"" + std::string(1, row[c]) +
                           "\" non previsto";
            }
        }
    }
    // No rows at all also count as faultless, so callers must cope with a system of zero columns.
    return {};
}

}  // namespace

// Reads a name by fixed positions. "AT03D04E00N48" gives class A, 3 triples, 4 doubles, errors
// from 0 to 0 and 48 columns. The ".cna" ending may be there or not, and a name that breaks the
// pattern gives no value.
std::optional<ReducedSystemName> ParseReducedSystemName(std::string_view name) {
    if (name.ends_with(".cna")) name.remove_suffix(4);
    // The fixed part takes 11 characters, so a length of 12 to 16 leaves one to five digits for
    // the columns. The length is tested first, which keeps the indexes that follow inside the
    // name.
    if (name.size() < 12 || (name[0] != 'A' && name[0] != 'B') || name[1] != 'T' || name[4] != 'D' || name[7] != 'E' ||
        name[10] != 'N' || name.size() > 16)
        return std::nullopt;
    ReducedSystemName n;
    n.guaranteeClass = name[0];
    if (!ReadDigits(name.substr(2, 2), n.triples) || !ReadDigits(name.substr(5, 2), n.doubles) ||
        !ReadDigits(name.substr(8, 1), n.errorsLow) || !ReadDigits(name.substr(9, 1), n.errorsHigh) ||
        !ReadDigits(name.substr(11), n.columns))
        return std::nullopt;
    // The row limit holds for triples and doubles together, as they share the positions of one
    // system.
    if (n.triples + n.doubles > kReducedMaxRows || n.errorsLow > n.errorsHigh) return std::nullopt;
    return n;
}

// A number out of range and an empty slot both give an empty view. Other views point into the
// catalogue, which lives as long as the program.
std::string_view ReducedCatalogueSlot(int slot) {
    if (slot < 1 || slot > kReducedCatalogueSlots) return {};
    return Catalogue()[slot];
}

// Compares the start of each name without regard to case and returns the lowest slot that fits, or
// 0. The key may stop before the column count: "BT02D12E05N" finds slot 957, which lies apart from
// the other BT02 runs.
int FindReducedCatalogueSlot(std::string_view key) {
    const std::string wanted = text::AsciiLower(key);
    const auto& slots = Catalogue();
    for (int s = 1; s <= kReducedCatalogueSlots; ++s) {
        if (slots[s].empty() || text::AsciiLower(slots[s]).compare(0, wanted.size(), wanted) != 0) continue;
        return s;
    }
    return 0;
}

ReducedSchemeLines SplitReducedSchemeLines(std::string_view text, int triples, ReducedLineRule rule) {
    std::vector<std::string> lines;
    if (rule == ReducedLineRule::Items) {
        text::Reader reader{std::string(text)};
        // Stops at the most rows a system can have, so a long file is not read to its end.
        while (static_cast<int>(lines.size()) < kReducedMaxRows && !reader.AtEnd()) {
            auto item = reader.Item();
            if (!item) break;
            lines.push_back(std::move(*item));
        }
    } else {
        // Only the rows a scheme can have are taken: whatever follows them costs nothing.
        for (std::string_view line : text::FirstLines(text, kReducedMaxRows)) {
            // A trailing blank is no scheme column.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
            lines.emplace_back(line);
        }
    }
    ReducedSchemeLines out;
    // Position alone decides the kind: with 3 triples, the first 3 of 7 lines are triple rows and
    // the other 4 double rows. With fewer lines than triples no double rows are left, which
    // CheckReducedSystem reports as a wrong count.
    for (std::size_t i = 0; i < lines.size(); ++i)
        (static_cast<int>(i) < triples ? out.triples : out.doubles).push_back(std::move(lines[i]));
    return out;
}

// Keeps slot numbers as list indexes. Index 0 and the places of empty slots stay as the caller had
// them, and a shorter list takes just the slots that fit.
void FillReducedSystemCatalogue(std::span<std::string> list) {
    const auto& slots = Catalogue();
    for (int s = 1; s <= kReducedCatalogueSlots && s < static_cast<int>(list.size()); ++s)
        if (!slots[s].empty()) list[s] = slots[s];
}

// Loads one file and returns its number of columns, or 0 with the reason in message if the caller
// gave one. The name comes without its ending. The rows are checked before any is stored, so a
// failed load leaves the caller's rows as they were.
int ReadReducedSystemFile(const std::filesystem::path& programFolder, std::string_view name, int triples,
                          ReadyReducedSystem& rows, std::string* message) {
    const std::string fileName = std::string(name) + ".cna";
    const std::string shown = std::string(paths::kRidotti) + "\\" + fileName;
    auto fail = [&](const std::string& why) {
        if (message) *message = why.empty() ? std::string() : shown + ": " + why;
        return 0;
    };
    // Must precede the read, because the name becomes part of the path.
    if (!paths::IsSafeFileName(fileName)) return fail("nome non valido");
    const auto text =
        files::ReadText(paths::Resolve(programFolder, std::string(paths::kRidotti) + "/" + fileName), files::ReadBounds::ReadyReduced);
    if (!text) return fail("file mancante o illeggibile");

    auto [tripleRows, doubleRows] = SplitReducedSchemeLines(*text, triples, ReducedLineRule::Items);
    if (const std::string fault = RowFault(tripleRows, doubleRows); !fault.empty()) return fail(fault);

    // Rows are stored from index 1, so the first line of the file lands in place 1.
    for (std::size_t k = 0; k < tripleRows.size(); ++k) rows.ReadyReducedTriples[k + 1] = tripleRows[k];
    for (std::size_t k = 0; k < doubleRows.size(); ++k) rows.ReadyReducedDoubles[k + 1] = doubleRows[k];
    // RowFault has made sure that all rows have the same length, so any of them gives the column
    // count; the double rows serve when there are no triples.
    const std::string& first = !rows.ReadyReducedTriples[1].empty() ? rows.ReadyReducedTriples[1] : rows.ReadyReducedDoubles[1];
    if (message) message->clear();
    return static_cast<int>(first.size());
}

// Builds the start of a file name, looks it up and loads the file. For guarantee 13 with 3 triples
// and 4 doubles the key is "AT03D04E00N", which finds slot 44 and "AT03D04E00N48.cna". Any
// guarantee other than 13 searches the BT names.
int FindAndLoadReducedSystem(const std::filesystem::path& programFolder, int guarantee, int triples, int doubles,
                             ReadyReducedSystem& rows, std::string* message) {
    // Only plain reductions ("E00") have an 11-character key; counts of 100 or more never match.
    const std::string key = std::string(guarantee == 13 ? "AT" : "BT") + TwoDigits(triples) + "D" + TwoDigits(doubles) + "E00N";
    // Cleared before the search, so that a failure leaves no rows of an earlier system.
    rows.Clear();
    if (message) message->clear();
    const int slot = FindReducedCatalogueSlot(key);
    // Not being in the catalogue is no error: the result is 0 with an empty message, whereas a
    // file that cannot be loaded gives 0 with a reason.
    if (slot == 0) return 0;
    const std::string_view listed = ReducedCatalogueSlot(slot);
    // Takes off the four characters of ".cna", because the reader adds them again.
    return ReadReducedSystemFile(programFolder, listed.substr(0, listed.size() - 4), triples, rows, message);
}

// ---- the guarantee of a file ---------------------------------------------------------------------

ReducedCoverage::ReducedCoverage(int triples, int doubles, int radius, int errorsLow, int errorsHigh)
    : triples_(std::clamp(triples, 0, kReducedMaxRows)),
      doubles_(std::clamp(doubles, 0, kReducedMaxRows - triples_)),
      positions_(triples_ + doubles_),
      radius_(radius),
      low_(errorsLow),
      high_(errorsLow == 0 && errorsHigh == 0 ? positions_ : errorsHigh) {
    // Gives each position the weight of its digit in the outcome index, base 3 for triples and
    // base 2 for doubles. One triple and two doubles get weights 1, 3 and 6, and space_ ends at
    // 12, the number of outcomes.
    for (int p = 0; p < positions_; ++p) {
        weight_[p] = space_;
        space_ *= p < triples_ ? 3 : 2;
    }
    weight_[positions_] = space_;
    // One bit for each outcome, rounded up to whole words of 64: 12 outcomes need one word, 65
    // need two.
    covered_.assign((space_ + 63) / 64, 0);
}

ReducedCoverage::ReducedCoverage(const ReducedSystemName& name)
    : ReducedCoverage(name.triples, name.doubles, name.Radius(), name.errorsLow, name.errorsHigh) {}

// Marks the outcomes that differ from a column in at most budget positions, going one position
// deeper with each call and adding up the index on the way. With one triple, two doubles, single
// signs and a budget of 1, a column marks itself and 2 + 1 + 1 neighbours, 5 outcomes in all.
void ReducedCoverage::Mark(std::span<const std::uint8_t> cells, int pos, std::uint64_t index, int budget) {
    if (pos == positions_) {
        // Index 70 is bit 6 of word 1. An outcome reached by several columns sets the same bit
        // again, so it is not counted twice.
        covered_[index >> 6] |= std::uint64_t{1} << (index & 63);
        return;
    }
    const int base = pos < triples_ ? 3 : 2;
    const std::uint8_t cell = cells[pos];
    // A cell with several signs cannot take this path: even without budget it still branches into
    // each sign it covers, which the loop below does.
    if (budget == 0 && std::has_single_bit(cell)) {
        // Nothing left to change: the rest of the outcome follows the column where it is single.
        Mark(cells, pos + 1, index + std::countr_zero(cell) * weight_[pos], 0);
        return;
    }
    for (int digit = 0; digit < base; ++digit) {
        const bool inCell = (cell >> digit) & 1;
        // A sign the cell covers costs nothing; any other uses up one change.
        if (inCell || budget > 0) Mark(cells, pos + 1, index + digit * weight_[pos], inCell ? budget : budget - 1);
    }
}

void ReducedCoverage::AddColumn(std::span<const std::uint8_t> cells) {
    // A column shorter than the positions would be read past its end, so it marks nothing.
    if (static_cast<int>(cells.size()) < positions_) return;
    Mark(cells, 0, 0, radius_);
}

// Tells whether the system has to cover an outcome. The errors are the positions not on their
// first sign, found by taking the index apart digit by digit. With one triple and two doubles,
// index 7 gives the digits 1, 0 and 1, so 2 errors.
bool ReducedCoverage::IsTarget(std::uint64_t outcome) const {
    // The constructor widens an error range of 0 to 0 to all positions, so for such systems every
    // outcome is a target and needs no decoding.
    if (low_ == 0 && high_ >= positions_) return true;
    int errors = 0;
    for (int p = 0; p < positions_; ++p) {
        const int base = p < triples_ ? 3 : 2;
        errors += outcome % base != 0;
        outcome /= base;
    }
    return errors >= low_ && errors <= high_;
}

// Counts the target outcomes that no column reached.
std::uint64_t ReducedCoverage::Uncovered() const {
    std::uint64_t count = 0;
    if (low_ == 0 && high_ >= positions_) {
        std::uint64_t coveredCount = 0;
        // Marks lie below space_ only, so the set bits are exactly the covered outcomes.
        for (auto word : covered_) coveredCount += std::popcount(word);
        return space_ - coveredCount;
    }
    // Walk the outcomes as an odometer, keeping the errors count as digits turn over.
    std::array<int, kReducedMaxRows> digit{};
    int errors = 0;
    for (std::uint64_t o = 0; o < space_; ++o) {
        if (errors >= low_ && errors <= high_ && !((covered_[o >> 6] >> (o & 63)) & 1)) ++count;
        // Adds one to the digits, the first being the fastest as in the index. From 2, 0, 0 the
        // triple turns over to 0 and gives its error back, then the next digit goes to 1 and adds
        // one: 0, 1, 0 with 1 error. Decoding each outcome anew would cost a division for every
        // position.
        for (int p = 0; p < positions_; ++p) {
            const int base = p < triples_ ? 3 : 2;
            if (digit[p] == 0) ++errors;
            if (++digit[p] < base) break;
            digit[p] = 0;
            --errors;
        }
    }
    return count;
}

// Returns the digits of the lowest target outcome that is not covered, or no value when the
// guarantee holds. Taking o apart destroys the loop counter, which is harmless because the
// function returns right after.
std::optional<std::vector<int>> ReducedCoverage::FirstUncovered() const {
    for (std::uint64_t o = 0; o < space_; ++o) {
        if ((covered_[o >> 6] >> (o & 63)) & 1 || !IsTarget(o)) continue;
        std::vector<int> digits(positions_);
        for (int p = 0; p < positions_; ++p) {
            const int base = p < triples_ ? 3 : 2;
            digits[p] = static_cast<int>(o % base);
            o /= base;
        }
        return digits;
    }
    return std::nullopt;
}

// Translates the rows into masks laid out column after column, whereas the file has one row for
// each position. A whole column is then one unbroken span, as AddColumn wants it. Rows with a
// fault give no value.
std::optional<std::vector<std::uint8_t>> ReducedCells(std::span<const std::string> tripleRows,
                                                      std::span<const std::string> doubleRows) {
    if (!RowFault(tripleRows, doubleRows).empty()) return std::nullopt;
    const std::size_t positions = tripleRows.size() + doubleRows.size();
    // The first row stands for all, since unequal lengths have been refused above.
    const std::size_t columns = positions == 0 ? 0 : (tripleRows.empty() ? doubleRows[0] : tripleRows[0]).size();
    std::vector<std::uint8_t> cells(columns * positions);
    for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t p = 0; p < positions; ++p) {
            const bool triple = p < tripleRows.size();
            // With 7 positions, position 3 of column 2, both counted from 0, goes to 2 * 7 + 3 =
            // 17.
            cells[c * positions + p] = CellMask(triple ? tripleRows[p][c] : doubleRows[p - tripleRows.size()][c], triple);
        }
    }
    return cells;
}

// Proves or refutes the guarantee a name states. The number of rows and their characters are
// checked first, then all columns are marked and a target left over is sought. proven is set only
// at the very end; each earlier return explains itself in message.
ReducedCheck CheckReducedSystem(const ReducedSystemName& name, const ReadyReducedSystem& rows) {
    ReducedCheck check;
    std::vector<std::string> tripleRows, doubleRows;
    for (int k = 1; k <= 14; ++k) {
        if (!rows.ReadyReducedTriples[k].empty()) tripleRows.push_back(rows.ReadyReducedTriples[k]);
        if (!rows.ReadyReducedDoubles[k].empty()) doubleRows.push_back(rows.ReadyReducedDoubles[k]);
    }
    // The coverage takes its positions from the name and the cells take theirs from the rows, so
    // both must agree before columns are cut out of the cells.
    if (static_cast<int>(tripleRows.size()) != name.triples || static_cast<int>(doubleRows.size()) != name.doubles) {
        check.message = std::to_string(tripleRows.size()) + " righe triple e " + std::to_string(doubleRows.size()) +
                        " doppie invece di " + std::to_string(name.triples) + " e " + std::to_string(name.doubles);
        return check;
    }
    if (const std::string fault = RowFault(tripleRows, doubleRows); !fault.empty()) {
        check.message = fault;
        return check;
    }
    // RowFault has just passed the same rows, so a value is present and can be used below without
    // a test.
    const auto cells = ReducedCells(tripleRows, doubleRows);
    ReducedCoverage coverage(name);
    const std::size_t positions = static_cast<std::size_t>(coverage.Positions());
    // Without rows there are no positions to divide by, and the column count is 0.
    check.columns = positions == 0 ? 0 : static_cast<int>(cells->size() / positions);
    for (int c = 0; c < check.columns; ++c) coverage.AddColumn(std::span(*cells).subspan(c * positions, positions));
    if (const auto missed = coverage.FirstUncovered()) {
        std::string outcome;
        // Writes the digits as signs, triples first: with one triple and two doubles, the digits
        // 2, 0 and 1 read "21x".
        for (std::size_t p = 0; p < missed->size(); ++p) outcome += p < tripleRows.size() ? "1x2"[(*missed)[p]] : "1x"[(*missed)[p]];
        check.message = std::to_string(coverage.Uncovered()) + " esiti scoperti, il primo " + outcome;
        return check;
    }
    check.proven = true;
    return check;
}

}  // namespace core::Multiuso
