#pragma once
// The largest file each kind of file may be, in one table: a whole-file read names the kind of file
// it reads (files::ReadText, files::ReadBytes take nothing else), so every reader has a bound that
// fits what its file can hold, and a file larger than that is refused before a byte is read. A
// reader splits into lines or items what it read, which costs many times the file's size: a bound
// near what the file can really hold keeps that in hand whatever the file looks like.
#include <cstdint>
#include <string_view>

namespace core::files {

// Kind, what it is in the user's words, bytes.
#define VREL_READ_BOUNDS(X)                                                                                       \
    /* a few lines of settings, state or choices: a name, colours, slip order, counters, calibrations */      \
    X(SmallState, "file di impostazioni", 64ull << 10)                                                            \
    /* the settings files read at start-up: a few hundred short lines */                                      \
    X(Settings, "file di impostazioni", 1ull << 20)                                                               \
    /* a commit record of a group save: a line for each file of the group */                                  \
    X(CommitRecord, "registro di salvataggio", 64ull << 10)                                                       \
    /* ter.ter: the sign ranks of the picchetto, a few hundred numbers */                                     \
    X(Ter, "ter.ter", 1ull << 20)                                                                                  \
    /* picchetto.qmg, its dated copies and the published picchetti: percentages and names of 20 matches */    \
    X(Picchetto, "picchetto", 1ull << 20)                                                                          \
    /* the tables ranked from a picchetto */                                                                  \
    X(RankFile, "graduatoria del picchetto", 1ull << 20)                                                           \
    /* the Top Picchetti tables: rankings per slot, conditions, excluded formulas, delays */                 \
    X(TopTables, "tabella Top Picchetti", 1ull << 20)                                                              \
    /* an archive of contests: kMaxLines lines of kMaxLineBytes at most */                                   \
    X(Archive, "archivio", 100'000ull * 256)                                                                       \
    /* a system's .sse: its settings and condition tables */                                                 \
    X(SystemFile, "file del sistema", 64ull << 20)                                                                 \
    /* a column file (.cna and the imported forms) of the largest system, blanks between signs included */   \
    X(ColumnFile, "file di colonne", 160ull << 20)                                                                 \
    /* the register of the columns played in a contest (giocate\c<contest>.cna), appended to */              \
    X(PlayedRegister, "registro delle giocate", 256ull << 20)                                                      \
    /* the columns, forecasts and check lists written by a split or counter system (giocate\) */             \
    X(GeneratedPlay, "file delle giocate", 128ull << 20)                                                           \
    /* a ready-made reduced system of the catalogue (Ridotti\) */                                             \
    X(ReadyReduced, "sistema ridotto", 4ull << 20)                                                                 \
    /* a personal reduced or split system */                                                                  \
    X(SplitSystem, "sistema ridotto personale", 1ull << 20)                                                        \
    /* a crossword scheme */                                                                                  \
    X(Scheme, "schema", 1ull << 20)                                                                                \
    /* the rows developed from a system (.ss2) or the columns counted for a check */                         \
    X(Store, "righe sviluppate", 160ull << 20)                                                                     \
    /* a file the user picks to import: a picchetto, a championship export, a saved forecast */              \
    X(Import, "file da importare", 4ull << 20)                                                                     \
    /* the presets exported from the filter columns */                                                        \
    X(PresetExport, "impostazioni esportate", 16ull << 20)

class ReadBound {
public:
    constexpr std::string_view What() const { return what_; }
    constexpr std::uintmax_t Bytes() const { return bytes_; }
    // The same kind, held below `bytes` where the reader knows its file smaller still (a store of
    // a known number of rows).
    constexpr ReadBound AtMost(std::uintmax_t bytes) const { return {name_, what_, bytes < bytes_ ? bytes : bytes_}; }
    constexpr std::string_view Name() const { return name_; }

private:
    friend struct ReadBounds;
    constexpr ReadBound(std::string_view name, std::string_view what, std::uintmax_t bytes) : name_(name), what_(what), bytes_(bytes) {}
    std::string_view name_, what_;
    std::uintmax_t bytes_;
};

// Every bound there is; a reader names one (`ReadBounds::Ter`), a test walks `All`.
struct ReadBounds {
#define VREL_READ_BOUND_MEMBER(kind, what, bytes) static constexpr ReadBound kind{#kind, what, bytes};
    VREL_READ_BOUNDS(VREL_READ_BOUND_MEMBER)
#undef VREL_READ_BOUND_MEMBER
#define VREL_READ_BOUND_ENTRY(kind, what, bytes) kind,
    static constexpr ReadBound All[] = {VREL_READ_BOUNDS(VREL_READ_BOUND_ENTRY)};
#undef VREL_READ_BOUND_ENTRY
};

}  // namespace core::files
