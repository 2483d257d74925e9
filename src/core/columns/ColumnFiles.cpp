/*
 * Moves columns between files and the system. On import ImportColumnsFromText reads the bytes
 * under a size limit, ParseColumnFile hands them to the parser of the format, cells with several
 * signs are split into single-sign columns, repeats are dropped in small files, and the packed
 * rest is appended to the store. The system's columns, counts and forecast change only after the
 * steps that can refuse or cancel. In the other direction WriteColumns and BookmakerText build
 * text from the packed store, whose columns count from 1.
 */
#include "core/columns/ColumnFiles.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/system/CaricaSistema.h"
#include "core/system/SystemColumnStore.h"

namespace core::ComDialog {

namespace {

const Message kTooMany{"Troppe Colonne:", {"Max Colonne = 4782970"}};
const Message kWrongLength{"Sistema non Idoneo:",
                           {"Le colonne o qualche colonna memorizzata non sono valide:", "(Le colonne devono essere uguali al sistema in gioco",
                            "3,3   5,5   7,7   9,9   11,11   13,13"}};
const Message kWrongSign{"Sistema non Idoneo:",
                         {"Le colonne memorizzate non sono valide:", "(le colonne devono avere i segni ( 1 X 2 )", "Le colonne non possono essere caricate."}};
const Message kWrongDigit{"Sistema non Idoneo:",
                          {"Le colonne memorizzate non sono valide:", "(le colonne devono avere i segni ( 1 2 3 4 5 6 7)",
                           "Le colonne non possono essere caricate."}};
const Message kNoColumn{"Avviso:", {"Il sistema che si vuole caricare", "non contiene nessuna colonna..."}};
const Message kSameSystem{"Avviso:", {"Non si puo unire lo stesso sistema!"}};

// The SignBits of a sign character of the text layouts; 0 for anything else.
uint8_t TextSign(char c) {
    switch (c) {
    case '1': return 1;
    case 'X':
    case 'x': return 2;
    case '2': return 4;
    default: return 0;
    }
}

// Gives '\0' for an empty cell or one with several signs; the writers test for it and put nothing
// in the text.
char SignChar(uint8_t bits, char draw) { return bits == 1 ? '1' : bits == 2 ? draw : bits == 4 ? '2' : '\0'; }

// Clears what was parsed so far, so a refused file hands over no partial columns. The flag also
// keeps ParseColumnFile from adding the "no column" message on top of the real reason.
ParsedFile Refuse(ParsedFile parsed, const Message& why) {
    parsed.messages.push_back(why);
    parsed.columns.clear();
    parsed.refused = true;
    return parsed;
}

// The form's lines end at a CR (with the LF beside it, as the one rule takes it); an LF alone is
// part of its line, so a file of LF line ends is one long line in this form.
template <class Take> void ForEachCrLine(std::string_view bytes, Take&& take) { text::ForEachLine(bytes, text::LineEnds::Cr, take); }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Walks the text twice: the first pass only counts lines, so a file over the limit is refused
// before a column is stored; the second reads the signs.
ParsedFile ParseLines(std::string_view bytes, int n, int64_t held) {
    ParsedFile parsed;
    int64_t lines = 0;
    ForEachCrLine(bytes, [&](std::string_view) { return ++lines, true; });
    if (held + lines >= kColumnLimit) return Refuse(std::move(parsed), kTooMany);
    bool wrongSign = false;
    ForEachCrLine(bytes, [&](std::string_view raw) {
        const std::string_view line = TrimBlanks(raw);
        // A line of another length, an empty one included, ends the reading with a message but
        // without a refusal: the columns before it stay. A wrong sign, by contrast, drops them
        // all.
        if (static_cast<int>(line.size()) != n) {
            parsed.messages.push_back(kWrongLength);
            return false;
        }
        WideColumn column = 0;
        for (int m = 1; m <= n; ++m) {
            const uint8_t bits = TextSign(line[m - 1]);
            // Sets the flag and returns false to stop the walk; the refusal itself has to wait
            // until the walk is over, as this function can only answer go on or stop.
            if (!bits) return !(wrongSign = true);
            column = WithCell(column, m, bits);
        }
        parsed.columns.push_back(column);
        return true;
    });
    if (wrongSign) return Refuse(std::move(parsed), kWrongSign);
    return parsed;
}

ParsedFile ParseNtp(std::string_view bytes, int n, int64_t held) {
    ParsedFile parsed;
    // Every record begins at a 0x0E mark: whatever stands before the first mark is no record.
    if (!bytes.empty() && bytes.front() != kNtpRecordMark) return Refuse(std::move(parsed), kWrongDigit);
    std::vector<std::string_view> bodies;
    // Starts behind the first mark, so each body runs from one mark to the next or to the end of
    // the bytes. A mark as the very last byte still gives a body, an empty one, because pos may
    // equal the size.
    std::size_t pos = 1;
    while (pos <= bytes.size() && !bytes.empty()) {
        const std::size_t mark = bytes.find(kNtpRecordMark, pos);
        const std::size_t end = mark == std::string_view::npos ? bytes.size() : mark;
        bodies.push_back(bytes.substr(pos, end - pos));
        if (mark == std::string_view::npos) break;
        pos = mark + 1;
    }
    // The count record and the end record close the file; they carry no column.
    const std::size_t columns = bodies.size() > 2 ? bodies.size() - 2 : 0;
    if (held + static_cast<int64_t>(columns) + 1 > kColumnLimit) return Refuse(std::move(parsed), kTooMany);
    parsed.columns.reserve(columns);
    for (std::size_t r = 0; r < columns; ++r) {
        const std::string_view body = bodies[r];
        if (static_cast<int>(body.size()) != n) return Refuse(std::move(parsed), kWrongDigit);
        WideColumn column = 0;
        for (int m = 1; m <= n; ++m) {
            const char c = body[m - 1];
            // The digit is the sum of the sign bits 1, 2 and 4: '3' is 1 and X, '7' all three
            // signs. SplitMultiSignColumns later makes single-sign columns of them.
            if (c < '1' || c > '7') return Refuse(std::move(parsed), kWrongDigit);
            column = WithCell(column, m, static_cast<uint8_t>(c - '0'));
        }
        parsed.columns.push_back(column);
    }
    return parsed;
}

ParsedFile ParseTxt2(std::string_view bytes, int n, int64_t held) {
    ParsedFile parsed;
    // A record is n signs and one separator byte, which is skipped unread. Rounding lets the last
    // record lack its separator: two records of 13 signs in 27 bytes give 27 / 14 = 1.93, so 2.
    const int64_t count = text::RoundHalfEven(static_cast<double>(bytes.size()) / (n + 1));
    if (held + count + 1 > kColumnLimit) return Refuse(std::move(parsed), kTooMany);
    parsed.columns.reserve(static_cast<std::size_t>(std::max<int64_t>(count, 0)));
    for (int64_t r = 0; r < count; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * (n + 1);
        WideColumn column = 0;
        for (int m = 1; m <= n; ++m) {
            // A last record cut short has signs missing: they are no signs.
            const uint8_t bits = at + m - 1 < bytes.size() ? TextSign(bytes[at + m - 1]) : 0;
            if (!bits) return Refuse(std::move(parsed), kWrongSign);
            column = WithCell(column, m, bits);
        }
        parsed.columns.push_back(column);
    }
    return parsed;
}

// Puts match m in the two bits from 2 * (m - 1) up, so 14 matches take 28 bits. Two bits have no
// room for all the sign combinations, so SplitMultiSignColumns has to run first.
uint32_t PackSingle(WideColumn column, int n) {
    uint32_t packed = 0;
    for (int m = 1; m <= n; ++m) packed |= SystemColumnStore::PackSign(WideCell(column, m)) << (2 * (m - 1));
    return packed;
}

// A set of packed columns (never 0: every column of at least one match has a sign), open addressing.
class PackedSet {
public:
    // The capacity is a power of two, so the mask in Slot and in the probing works as a remainder,
    // and at least twice the expected number: 100 columns get 256 slots. The set never grows; the
    // free slots are what ends a probe, so callers must not insert more distinct columns than they
    // announced.
    explicit PackedSet(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        slots_.assign(cap, 0);
    }
    // True when the column was not there yet.
    bool Insert(uint32_t key) {
        // Walks on from the key's slot, past the last slot back to the first, until it meets the
        // key or a free slot. As 0 means free, a key of 0 could not be stored.
        std::size_t i = Slot(key);
        while (slots_[i] != 0) {
            if (slots_[i] == key) return false;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = key;
        return true;
    }
    // May stop at the first free slot because nothing is ever removed: a stored key has no gap
    // between its own slot and its place.
    bool Contains(uint32_t key) const {
        std::size_t i = Slot(key);
        while (slots_[i] != 0) {
            if (slots_[i] == key) return true;
            i = (i + 1) & (slots_.size() - 1);
        }
        return false;
    }

private:
    std::size_t Slot(uint32_t key) const { return (key * 0x9E3779B1u) & (slots_.size() - 1); }
    std::vector<uint32_t> slots_;
};

}  // namespace

std::string WriteColumns(const SystemColumnStore& store, int64_t count, int n, ColumnFileFormat format) {
    // Keeps the loops inside the store even when the caller's count is larger or negative.
    count = std::clamp<int64_t>(count, 0, static_cast<int64_t>(store.Count()));
    std::string out;
    if (format == ColumnFileFormat::Ntp) {
        out.reserve(static_cast<std::size_t>(count + 1) * (n + 1) + 16);
        for (int64_t c = 1; c <= count; ++c) {
            const uint32_t packed = store.Packed(static_cast<std::size_t>(c));
            out.push_back(kNtpRecordMark);
            for (int m = 1; m <= n; ++m) out.push_back(static_cast<char>('0' + SystemColumnStore::UnpackSign(packed, m)));
        }
        std::string number = std::to_string(count);
        // Pads the count on the left to the length of a column record: 250 with n = 13 gets ten
        // blanks. This record and the "0" record after it are the two that ParseNtp leaves out.
        if (static_cast<int>(number.size()) < n) number.insert(0, n - number.size(), ' ');
        out.push_back(kNtpRecordMark);
        out += number;
        out.push_back(kNtpRecordMark);
        out += "0             ";
        return out;
    }
    out.reserve(static_cast<std::size_t>(count) * (n + 2));
    for (int64_t c = 1; c <= count; ++c) {
        const uint32_t packed = store.Packed(static_cast<std::size_t>(c));
        for (int m = 1; m <= n; ++m)
            if (const char s = SignChar(SystemColumnStore::UnpackSign(packed, m), 'X')) out.push_back(s);
        out += "\r\n";
    }
    return out;
}

// The importer uses this twice: as the limit for reading the file, and to tell a file that is too
// large from one that cannot be read.
uint64_t MaxFileBytes(int n, ColumnFileFormat format) {
    const uint64_t record = static_cast<uint64_t>(n) + 1;
    // Leaves room beyond the columns for the count record and for the closing record, whose length
    // does not depend on n.
    if (format == ColumnFileFormat::Ntp) return (kColumnLimit + 2) * record + 15;
    if (format == ColumnFileFormat::Txt2) return kColumnLimit * record;
    // A line may carry blanks around its signs; the limit still bounds what is read.
    return files::ReadBounds::ColumnFile.Bytes();
}

ParsedFile ParseColumnFile(std::string_view bytes, int n, ColumnFileFormat format, int64_t held) {
    ParsedFile parsed;
    switch (format) {
    case ColumnFileFormat::Txt:
    case ColumnFileFormat::Asc: parsed = ParseLines(bytes, n, held); break;
    case ColumnFileFormat::Ntp: parsed = ParseNtp(bytes, n, held); break;
    case ColumnFileFormat::Txt2: parsed = ParseTxt2(bytes, n, held); break;
    }
    // Also reached when the very first line had a wrong length: the file then carries both that
    // message and this one.
    if (!parsed.refused && parsed.columns.empty()) return Refuse(std::move(parsed), kNoColumn);
    return parsed;
}

// Splits in place. The column keeps the first sign of the cell, and a copy for each other sign
// goes to the end of the vector, where the growing outer loop reaches it and splits its remaining
// cells. A column with 1X in match 1 and 1X2 in match 2 ends as 2 * 3 = 6 columns. A false return
// leaves the vector half split, so the caller must discard it.
bool SplitMultiSignColumns(std::vector<WideColumn>& columns, int n, int64_t limit) {
    // The first sign held by each bit sum, in the order 1, X, 2: 5 (1 and 2) gives 1, 6 (X and 2)
    // gives 2.
    static constexpr uint8_t kFirst[8] = {0, 1, 2, 1, 4, 1, 2, 1};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        for (int m = 1; m <= n; ++m) {
            const uint8_t cell = WideCell(columns[i], m);
            if (cell == 1 || cell == 2 || cell == 4) continue;
            // A copy, not a reference: push_back below may move the vector's storage.
            const WideColumn base = columns[i];
            columns[i] = WithCell(base, m, kFirst[cell]);
            // The copies take the other signs of the cell in the order X, 2.
            for (uint8_t sign : {uint8_t{2}, uint8_t{4}}) {
                if (!(cell & sign) || sign == kFirst[cell]) continue;
                // Stops before the size would reach the limit, so the vector always ends below it.
                if (static_cast<int64_t>(columns.size()) + 1 >= limit) return false;
                columns.push_back(WithCell(base, m, sign));
            }
        }
    }
    return true;
}

bool IsSameSystemFile(std::string_view path, std::string_view name) {
    // Compares the characters just before the last four, taken as a dot and three letters: for
    // "abc.txt" and the name "abc" it looks at the 3 characters that start 7 from the end.
    const std::size_t take = name.size() + 4;
    if (name.empty() || path.size() < take) return false;
    return path.substr(path.size() - take, name.size()) == name;
}

void DeriveForecastFromColumns(Program& program) {
    auto& s = program.system;
    const int n = std::clamp(s.MatchCount, 1, 14);
    // Collects for each match the signs that occur in its columns, one bit a sign. A match that
    // shows 1 in one column and 2 in another gets 1 | 4 = 5, which the table turns into OneTwo;
    // with no columns the 0 gives Triple.
    std::array<uint8_t, 15> seen{};
    s.SystemColumns.ForEach([&](std::size_t c, uint32_t) {
        if (c > static_cast<std::size_t>(s.SystemColumnCount)) return;
        for (int m = 1; m <= n; ++m) seen[m] |= SystemColumnStore::UnpackSign(s.SystemColumns.Packed(c), m);
    });
    static constexpr ForecastCode kCode[8] = {ForecastCode::Triple, ForecastCode::One,     ForecastCode::Draw,    ForecastCode::OneDraw,
                                              ForecastCode::Two,    ForecastCode::OneTwo,  ForecastCode::DrawTwo, ForecastCode::Triple};
    for (int m = 1; m <= n; ++m) s.Forecast[m - 1] = kCode[seen[m] & 7];
}

// The checks, the parsing and the dropping of repeats work on local data, and the columns are
// appended at the end. addToSystem decides only the test for the same name: the columns within
// SystemColumnCount are kept either way and count against the limit.
ImportResult ImportColumnsFromText(Program& program, const std::filesystem::path& path, ColumnFileFormat format, bool addToSystem,
                                   const ImportHooks& hooks) {
    ImportResult result;
    auto tell = [&](const Message& m) {
        if (hooks.tell) hooks.tell(m);
    };
    auto& s = program.system;
    const int n = std::clamp(s.MatchCount, 3, 14);
    if (addToSystem && IsSameSystemFile(path.string(), s.SystemName)) {
        tell(kSameSystem);
        return result;
    }
    const int64_t held = std::max<int32_t>(s.SystemColumnCount, 0);
    const auto bytes = files::ReadBytes(path, files::ReadBounds::ColumnFile.AtMost(MaxFileBytes(n, format)));
    if (!bytes) {
        // A failed read does not say why, so the size is asked for: a file over the limit is told
        // as too many columns, one that is missing or unreadable as having none.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        tell(!ec && size > MaxFileBytes(n, format) ? kTooMany : kNoColumn);
        return result;
    }
    ParsedFile parsed = ParseColumnFile(*bytes, n, format, held);
    for (const auto& m : parsed.messages) tell(m);
    if (parsed.refused) return result;

    const int64_t fileCount = static_cast<int64_t>(parsed.columns.size());
    program.systemRun.ProgressBusy = -1;
    // Resets the busy flag on every way out from here on, the refusal and the cancel included.
    struct Idle {
        Program& p;
        ~Idle() { p.systemRun.ProgressBusy = 0; }
    } idle{program};
    // held + fileCount is tested first, so the split starts only when the unsplit columns fit; its
    // own limit is what the held columns leave free.
    if (held + fileCount + 1 > kColumnLimit || !SplitMultiSignColumns(parsed.columns, n, kColumnLimit - held)) {
        tell(kTooMany);
        return result;
    }

    // Columns the system already holds and columns repeated in the file are dropped (small files
    // only), comparing whole columns: a column is never lost because another agrees with it in part.
    const bool dropEqual = fileCount < kEqualTestLimit;
    const int64_t rhythm = dropEqual ? 51 : 10001;
    std::vector<uint32_t> kept;
    kept.reserve(parsed.columns.size());
    std::unique_ptr<PackedSet> heldSet, taken;
    if (dropEqual) {
        // Must be filled before the held columns are looked up in it. As heldSet takes only
        // columns found here, a size based on the file is enough for it, however many columns the
        // system holds.
        PackedSet inFile(parsed.columns.size());
        for (WideColumn c : parsed.columns) inFile.Insert(PackSingle(c, n));
        // Only the file's own columns can be dropped: the held ones are looked up in the file's set.
        heldSet = std::make_unique<PackedSet>(parsed.columns.size());
        s.SystemColumns.ForEach([&](std::size_t c, uint32_t packed) {
            // The mark bit is no part of the signs; left in, a marked column would not match the
            // same column from the file.
            const uint32_t column = packed & ~SystemColumnStore::kMarkBit;
            if (c <= static_cast<std::size_t>(held) && inFile.Contains(column)) heldSet->Insert(column);
        });
        taken = std::make_unique<PackedSet>(parsed.columns.size());
    }
    for (std::size_t r = 0; r < parsed.columns.size(); ++r) {
        const uint32_t packed = PackSingle(parsed.columns[r], n);
        // The first of equal columns stays. With B already held, a file of A, B, A keeps one A and
        // counts 2 dropped.
        if (dropEqual && (heldSet->Contains(packed) || !taken->Insert(packed)))
            ++result.equalDropped;
        else
            kept.push_back(packed);
        // The counters move as the columns are taken, and "Annulla" is heard between them.
        if (hooks.progress && (r + 1) % rhythm == 0 &&
            !hooks.progress(static_cast<int64_t>(r + 1), static_cast<int64_t>(parsed.columns.size()), held + static_cast<int64_t>(kept.size()),
                            result.equalDropped)) {
            result.cancelled = true;
            return result;
        }
    }
    parsed.columns = {};

    // Nothing of the system changed until here: a refusal or a cancel leaves it as it was.
    s.SystemColumns.RedimPreserve(static_cast<std::size_t>(held));
    // Raises the row count when the file needs more, but never lowers it.
    s.SystemColumns.SetRows(std::max(s.SystemColumns.Rows(), n));
    for (uint32_t packed : kept) s.SystemColumns.Append(packed);
    // Read back after the last Append; DeriveForecastFromColumns and the counts below depend on
    // the new value.
    s.SystemColumnCount = static_cast<int32_t>(s.SystemColumns.Count());
    // Added columns make the win distribution, the win graph and the statistics of the columns held
    // before wrong: they go, as after any change of the columns.
    CaricaSistema::DiscardDerivedResults(s);
    // The last report shows done equal to total, for example 40 kept and 10 dropped as 50 of 50.
    // Its answer is ignored, since the columns are already in the system.
    if (hooks.progress) hooks.progress(static_cast<int64_t>(kept.size()) + result.equalDropped, static_cast<int64_t>(kept.size()) + result.equalDropped,
                                       s.SystemColumnCount, result.equalDropped);
    DeriveForecastFromColumns(program);
    s.SystemDescription = "Sistema Caricato";
    s.SystemModified = true;
    s.GuaranteePoints = n;
    s.ReducedColumnCount = s.AcceptedColumnCount = s.SystemColumnCount;
    program.systemRun.ColumnFileRowCount = s.SystemColumnCount;
    s.StoredMergedRowCount = 0;
    s.MergedRowCount = 0;
    program.systemRun.ExpandFromColumnFile = 1;
    s.ColumnsUnsaved = true;
    s.ColumnsPresent = true;
    // Counts the columns as they stood in the file, before splitting and dropping: a single 1X
    // column counts as 1 although it can add two.
    result.count = fileCount;
    return result;
}

std::string BookmakerText(const SystemColumnStore& store, int64_t count, int n) {
    count = std::clamp<int64_t>(count, 0, static_cast<int64_t>(store.Count()));
    std::string out;
    // A full line takes n signs, n - 1 commas and the two line-end characters, so 2 * n + 1.
    out.reserve(static_cast<std::size_t>(count) * (2 * n + 1));
    for (int64_t c = 1; c <= count; ++c) {
        const uint32_t packed = store.Packed(static_cast<std::size_t>(c));
        for (int m = 1; m <= n; ++m) {
            const char s = SignChar(SystemColumnStore::UnpackSign(packed, m), 'x');
            if (!s) continue;
            out.push_back(s);
            // The comma goes between signs and not after the last match: three matches read 1,x,2.
            if (m < n) out.push_back(',');
        }
        out += "\r\n";
    }
    return out;
}

bool IsBookmakerNameChar(char c) {
    // Compares plain character ranges, so the locale has no influence; blanks, dots, path
    // separators and accented letters are refused.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '%' || c == '\'' || c == '-' || c == '_';
}

}  // namespace core::ComDialog
