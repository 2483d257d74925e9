// Makes the ready-made reduced systems of the catalogue: for each name, a set of columns that covers
// every outcome it must cover within distance 1 (class A) or 2 (class B). Every file is proven by the
// program's own checker before it is written, and an existing file is replaced only by a smaller
// proven one. The methods, each in its own file, are described in README.md beside this one.
// Codes made earlier in OUT_DIR feed the derived ones, so a second run improves on the first.
// RIDOTTI_DEBUG=1 in the environment reports how close each matrix and block search came, and the
// columns of each matrix code found, in the form RIDOTTI_COLS reads;
// RIDOTTI_SPLIT="hamming 3 doubles" (a split's name as the debug report gives it) keeps one split only;
// RIDOTTI_TRACE=1 reports the block search's progress as it goes. With --matrix, RIDOTTI_RESTART=S
// draws fresh columns every S seconds (30 by default) and RIDOTTI_COLS fixes the columns instead
// (each column's digits in the group, ternary first, columns apart by ';').
//
// Usage: ridotti_gen OUT_DIR/Ridotti [--seconds S per file] [--shard I/K] [--only NAME]... [--seed N]
//        [--no-matrix] [--no-weighted] [--no-symmetry] [--symmetry-share F] [--matrix R/S: only the matrix method with
//        searched columns over Z3^R x Z2^S, for the whole time, its nearest miss polished by the weighted search at the end; with --matrix-mixed the doubles map into the whole group, with --matrix-extra E it allows E cosets more, with --matrix-free F the
//        columns are drawn as F unit vectors and distinct lines of the other ternary digits, and stay] [--blocks: only the block codes, for the whole time] [--report: list the files short of their size] [--repad: pad smaller files]

#include "blocks.h"
#include "colouring.h"
#include "core.h"
#include "core/app/Files.h"
#include "derive.h"
#include "joint_matrix.h"
#include "matrix.h"
#include "moving_colouring.h"
#include "symmetry.h"
#include "tabu.h"
#include "weighted.h"

#include <map>

using namespace ridotti;

namespace {

struct Job {
    std::string name;  // without ".cna"
    ReducedSystemName n;
};

std::string KeyOf(char cls, int t, int d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%cT%02dD%02dE00N", cls, t, d);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ridotti_gen OUT_DIR [--seconds S] [--shard I/K] [--only NAME]... [--report]\n");
        return 2;
    }
    const fs::path out = argv[1];
    double seconds = 10;
    int shard = 0, shards = 1;
    bool report = false, noMatrix = false, repad = false, weightedOff = false, noSymmetry = false;
    double symmetryShare = 0.6;
    int matrixR = -1, matrixS = -1, matrixExtra = 0;
    bool matrixMixed = false, matrixSymmetric = false, blocksOnly = false;
    int matrixFree = -1;
    std::vector<std::string> only;
    u64 seed = 12345;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--shard" && i + 1 < argc) std::sscanf(argv[++i], "%d/%d", &shard, &shards);
        else if (a == "--only" && i + 1 < argc) only.push_back(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--report") report = true;
        else if (a == "--repad") report = repad = true;
        else if (a == "--no-matrix") noMatrix = true;
        else if (a == "--no-weighted") weightedOff = true;
        else if (a == "--no-symmetry") noSymmetry = true;
        else if (a == "--symmetry-share" && i + 1 < argc) symmetryShare = std::atof(argv[++i]);
        else if (a == "--matrix" && i + 1 < argc) std::sscanf(argv[++i], "%d/%d", &matrixR, &matrixS);
        else if (a == "--matrix-extra" && i + 1 < argc) matrixExtra = std::atoi(argv[++i]);
        else if (a == "--matrix-mixed") matrixMixed = true;
        else if (a == "--matrix-symmetric") matrixSymmetric = true;
        else if (a == "--matrix-free" && i + 1 < argc) matrixFree = std::atoi(argv[++i]);
        else if (a == "--blocks") blocksOnly = true;
    }
    fs::create_directories(out);

    std::vector<Job> jobs;
    std::map<std::string, std::string> byKey;
    for (int s = 1; s <= core::Multiuso::kReducedCatalogueSlots; ++s) {
        std::string name(core::Multiuso::ReducedCatalogueSlot(s));
        if (name.empty()) continue;
        name.resize(name.size() - 4);
        byKey[name.substr(0, 11)] = name;
        auto parsed = core::Multiuso::ParseReducedSystemName(name);
        jobs.push_back({name, *parsed});
    }
    // Plain ones first, smaller spaces first: larger ones are built from them.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        if (a.n.Plain() != b.n.Plain()) return a.n.Plain();
        return a.n.triples * 1.585 + a.n.doubles < b.n.triples * 1.585 + b.n.doubles;
    });

    auto loadByKey = [&](char cls, int t, int d) -> std::optional<Code> {
        if (t < 0 || d < 0) return std::nullopt;
        auto it = byKey.find(KeyOf(cls, t, d));
        if (it == byKey.end()) return std::nullopt;
        auto parsed = core::Multiuso::ParseReducedSystemName(it->second);
        return LoadCode(out, it->second, *parsed);
    };

    // The codes of (cls, t, d) with a range of errors that holds `like`'s: a plain code holds every
    // range, and only a plain code serves a plain name.
    auto loadWider = [&](char cls, int t, int d, const ReducedSystemName& like) {
        std::vector<Code> codes;
        if (t < 0 || d < 0) return codes;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%cT%02dD%02dE", cls, t, d);
        for (auto it = byKey.lower_bound(prefix); it != byKey.end() && it->first.rfind(prefix, 0) == 0; ++it) {
            auto parsed = core::Multiuso::ParseReducedSystemName(it->second);
            if (!parsed) continue;
            const bool holds = parsed->Plain() || (!like.Plain() && parsed->errorsLow <= like.errorsLow && parsed->errorsHigh >= like.errorsHigh);
            if (!holds) continue;
            if (auto c = LoadCode(out, it->second, *parsed)) codes.push_back(std::move(*c));
        }
        return codes;
    };

    int atSize = 0, total = 0;
    std::mt19937_64 rng(seed + shard);
    int index = -1;
    for (const Job& job : jobs) {
        ++index;
        if (!only.empty() && std::find(only.begin(), only.end(), job.name) == only.end()) continue;
        if (only.empty() && index % shards != shard) continue;
        ++total;
        const auto& n = job.n;
        std::optional<Code> best = LoadCode(out, job.name, n);
        auto offer = [&](std::optional<Code> c, const char* how) {
            if (!c || c->words.empty()) return;
            if (best && best->words.size() <= c->words.size()) return;
            if (!Proves(n, *c)) {
                std::fprintf(stderr, "%s: %s gave an unproven code\n", job.name.c_str(), how);
                return;
            }
            best = std::move(c);
            std::fprintf(stderr, "%s: %s -> %zu\n", job.name.c_str(), how, best->words.size());
        };
        auto done = [&]() { return best && static_cast<int>(best->words.size()) <= n.columns; };
        if (repad && best && static_cast<int>(best->words.size()) < n.columns) {
            std::printf("%s padded from %zu\n", job.name.c_str(), best->words.size());
            if (!core::files::WriteAtomic(out / (job.name + ".cna"), FileText(PadTo(n, *best, rng)))) std::printf("%s not written\n", job.name.c_str());
        }
        if (report) {
            if (done()) ++atSize;
            else std::printf("%s %d %zu\n", job.name.c_str(), n.columns, best ? best->words.size() : 0);
            continue;
        }
        const auto t0 = Clock::now();
        // The symmetric search gets the larger share: the searches before it have had their turns.
        const double symShare = noSymmetry ? 0.0 : std::clamp(symmetryShare, 0.0, 1.0);
        auto elapsed = [&]() { return std::chrono::duration<double>(Clock::now() - t0).count(); };
        auto left = [&]() { return seconds * (1.0 - symShare) - elapsed(); };
        auto symLeft = [&]() { return seconds - elapsed(); };

        if (blocksOnly) {  // block codes only, for the whole time
            BlockSearch(job.name, n, seconds, rng, best ? best->words.size() : SIZE_MAX, [&](Code c, const char* how) {
                const size_t before = best ? best->words.size() : SIZE_MAX;
                offer(std::move(c), how);
                if (best && best->words.size() < before) {  // keep each proven step: a long run may be cut short
                    Code padded = static_cast<int>(best->words.size()) < n.columns ? PadTo(n, *best, rng) : *best;
                    if (!core::files::WriteAtomic(out / (job.name + ".cna"), FileText(padded))) std::printf("%s not written\n", job.name.c_str());
                }
            });
            if (done()) ++atSize;
            continue;
        }
        if (matrixR >= 0) {  // one syndrome group only, for the whole time
            // Fresh columns every half minute unless RIDOTTI_RESTART says otherwise (seconds).
            const double restart = std::max(0.5, std::getenv("RIDOTTI_RESTART") ? std::atof(std::getenv("RIDOTTI_RESTART")) : 30.0);
            const size_t before = best ? best->words.size() : SIZE_MAX;
            if (matrixFree >= 0 && !JointMatrix::FreeDigitsApply(n, matrixR, matrixMixed, matrixFree))
                std::fprintf(stderr, "%s: --matrix-free %d needs plain doubles and at most %d free digits; the columns move\n",
                             job.name.c_str(), matrixFree, std::min(matrixR, n.triples));
            // Once a near miss is held, the last fifth of the time polishes it: a few syndromes short of
            // the name, the weighted search may complete it below the file.
            bool found = false;
            NearMiss near;
            auto searchEnd = [&]() { return near.code && !weightedOff ? seconds * 0.8 : seconds; };
            while (!found && !done() && elapsed() < searchEnd()) {
                JointMatrix jm(n, matrixR, matrixS, matrixMixed, matrixSymmetric, matrixFree);
                auto c = jm.Run(std::min(searchEnd() - elapsed(), restart), rng, matrixExtra);
                found = c.has_value();  // a second run would find a code of the same size
                offer(std::move(c), "joint matrix");
                if (!found) near.Keep(jm);
            }
            if (!found && !done() && near.code && !weightedOff && elapsed() < seconds)
                offer(near.Polish(n, seconds - elapsed(), rng), "joint matrix polished");
            // A polished cover may keep columns that others have come to cover.
            if (best && best->words.size() < before && !done()) offer(Prune(n, *best), "pruned");
            // Only a code found here is written: another run on the same folder may have bettered the
            // file since it was read.
            if (best && best->words.size() < before) {
                if (static_cast<int>(best->words.size()) < n.columns) best = PadTo(n, *best, rng);
                if (!core::files::WriteAtomic(out / (job.name + ".cna"), FileText(*best))) std::printf("%s not written\n", job.name.c_str());
            }
            continue;
        }
        if (!done() && n.triples == 11 && n.doubles == 0 && n.guaranteeClass == 'B') offer(Golay(), "golay");
        // Codes derived from neighbours already made.
        if (!done()) {
            const char cls = n.guaranteeClass;
            // The neighbours of this name's range of errors or a wider one: what they derive may cover
            // more than this name needs, and pruning sheds the rest.
            if (!n.Plain())
                for (const auto& c : loadWider(cls, n.triples, n.doubles, n)) offer(Prune(n, c), "wider range pruned");
            for (const auto& c : loadWider(cls, n.triples, n.doubles - 1, n)) offer(Prune(n, Widen(c, false)), "widen binary");
            for (const auto& c : loadWider(cls, n.triples - 1, n.doubles, n)) offer(Prune(n, Widen(c, true)), "widen ternary");
            for (const auto& c : loadWider(cls, n.triples + 1, n.doubles - 1, n)) offer(Prune(n, TernaryToBinary(c)), "ternary as double");
            // Doubles made triples one at a time; a range of errors goes through sizes the catalogue
            // does not hold (a plain name's steps are names of their own, made before it).
            for (int k = 1; k <= (n.Plain() ? 1 : n.triples); ++k)
                for (auto c : loadWider(cls, n.triples - k, n.doubles + k, n)) {
                    for (int i = 0; i < k; ++i) {
                        c = BinaryToTernary(c, n.Plain());
                        ReducedSystemName step = n;
                        step.triples = c.t;
                        step.doubles = c.d;
                        c = Prune(step, c);
                    }
                    offer(std::move(c), "double as triple");
                }
            if (cls == 'B') {
                if (auto c = loadByKey('A', n.triples, n.doubles)) offer(Prune(n, *c), "class A pruned");
                // A one-point code on a free coordinate joined to a class A code of the rest.
                Code one;
                one.words.push_back({0});
                one.t = 1;
                if (auto c = loadByKey('A', n.triples - 1, n.doubles)) offer(DirectSum(one, *c), "pad ternary");
                one.t = 0;
                one.d = 1;
                if (auto c = loadByKey('A', n.triples, n.doubles - 1)) offer(DirectSum(*c, one), "pad binary");
                for (const Extension& e : Extensions()) {
                    const auto c = n.Plain() ? loadByKey('A', n.triples - e.triples, n.doubles - e.doubles) : std::nullopt;
                    const size_t per = e.endings[0].size();
                    if (!c || (best && per * c->words.size() >= best->words.size())) continue;
                    const double slice = std::clamp(seconds / 4, 1.0, 60.0);
                    const auto coloured = ColourWords(*c, static_cast<int>(e.endings.size()), slice, rng);
                    if (!coloured) continue;
                    Code grown = Extend(*c, e, coloured->first);
                    // A colouring that misses a few outcomes leaves a near cover, which the weighted
                    // search completes and sheds.
                    if (coloured->second == 0) offer(std::move(grown), e.how);
                    else if (!weightedOff) offer(WeightedSearch(n, slice, rng, grown), e.how);
                    // A fixed code may leave the same outcomes short under every colouring; its words
                    // may move too, and each outcome still short then costs a column or two. A word
                    // more gives the moves room, and may still beat the file.
                    Code base = *c;
                    std::vector<std::uint8_t> colour = coloured->first;
                    for (int more = 0; more <= 1 && !done(); ++more) {
                        if (more) {
                            std::vector<std::uint8_t> w(base.t + base.d);
                            do {
                                for (int p = 0; p < base.t + base.d; ++p) w[p] = static_cast<std::uint8_t>(rng() % (p < base.t ? 3 : 2));
                            } while (std::find(base.words.begin(), base.words.end(), w) != base.words.end());
                            base.words.push_back(std::move(w));
                            colour.push_back(static_cast<std::uint8_t>(rng() % e.endings.size()));
                        }
                        if (best && per * base.words.size() >= best->words.size()) break;
                        const auto moved = ColourMovingWords(base, static_cast<int>(e.endings.size()), std::clamp(seconds / 6, 1.0, 900.0), rng, &colour);
                        if (!moved) continue;
                        if (std::getenv("RIDOTTI_DEBUG"))
                            std::fprintf(stderr, "%s: moving %zu words on a colouring leave %zu outcomes short\n", job.name.c_str(),
                                         base.words.size(), moved->bad);
                        const Code completed = CompleteGreedily(n, Extend(moved->code, e, moved->colour));
                        offer(Prune(n, completed), "moving words on a colouring");
                        if (!done() && !weightedOff) offer(WeightedSearch(n, slice, rng, completed), "moving words on a colouring");
                    }
                }
                if (n.Plain())
                    for (int t1 = 0; t1 <= n.triples; ++t1)
                        for (int d1 = 0; d1 <= n.doubles; ++d1) {
                            const int t2 = n.triples - t1, d2 = n.doubles - d1;
                            if (t1 + d1 < 2 || t2 + d2 < 2 || t1 * 16 + d1 > t2 * 16 + d2) continue;
                            auto a = loadByKey('A', t1, d1);
                            auto b = a ? loadByKey('A', t2, d2) : std::nullopt;
                            if (a && b && (!best || a->words.size() * b->words.size() < best->words.size()))
                                offer(DirectSum(*a, *b), "direct sum");
                        }
            }
            if (best && !done()) offer(Prune(n, *best), "pruned");
        }
        // The lexicographic greedy cover is cheap and, for a range of errors, often close.
        if (!done()) offer(Greedy(n), "greedy");
        // Matrix method with searched columns, over syndrome groups of growing size.
        if (!done() && n.Plain() && !noMatrix) {
            const Space space(n.triples, n.doubles);
            const double ball = n.Radius() == 1 ? 1.0 + 2 * n.triples + n.doubles
                                                : 1.0 + 2 * n.triples + n.doubles + 2.0 * n.triples * (n.triples - 1) +
                                                      2.0 * n.triples * n.doubles + n.doubles * (n.doubles - 1) / 2.0;
            struct MatrixGroup { int r, s; bool mixed, symmetric; };
            std::vector<MatrixGroup> groups;
            for (int r = 0; r <= n.triples; ++r)
                for (int sb = 0; sb <= n.doubles; ++sb) {
                    const Space g(r, sb);
                    if (g.size > 6000 || g.size * 8 > space.size) continue;
                    const double k = std::floor(n.columns * static_cast<double>(g.size) / static_cast<double>(space.size) + 1e-9);
                    if (k < 1 || k * std::min<double>(ball, g.size) < static_cast<double>(g.size)) continue;
                    // The doubles may also map into the ternary part, their sign deciding the direction; and S
                    // may be closed under negation.
                    for (int sym = 0; sym < (r > 0 ? 2 : 1); ++sym) {
                        groups.push_back({r, sb, false, sym == 1});
                        if (r > 0 && n.doubles >= 1 && n.doubles <= 5) groups.push_back({r, sb, true, sym == 1});
                    }
                }
            std::stable_sort(groups.begin(), groups.end(), [](auto a, auto b) { return Space(a.r, a.s).size < Space(b.r, b.s).size; });
            const double share = left() * 0.4 / std::max<size_t>(1, groups.size());
            NearMiss near;
            for (const MatrixGroup& mg : groups) {
                if (done() || left() <= 0) break;
                JointMatrix jm(n, mg.r, mg.s, mg.mixed, mg.symmetric);
                offer(jm.Run(std::min(left(), std::max(2.0, share)), rng), "joint matrix");
                if (!done()) near.Keep(jm);
            }
            // Failing the name, one or two cosets more may still beat the file.
            for (int extra = 1; extra <= 2 && !done(); ++extra)
                for (const MatrixGroup& mg : groups) {
                    if (left() <= 0 || !best) break;
                    const Space g(mg.r, mg.s);
                    const double k = extra + std::floor(n.columns * static_cast<double>(g.size) / static_cast<double>(space.size) + 1e-9);
                    if (k * static_cast<double>(space.size) / static_cast<double>(g.size) >= static_cast<double>(best->words.size())) continue;
                    JointMatrix jm(n, mg.r, mg.s, mg.mixed, mg.symmetric);
                    offer(jm.Run(std::min(left(), std::max(2.0, share)), rng, extra), "joint matrix, more cosets");
                }
            if (!done() && near.code && left() > 0 && !weightedOff) offer(near.Polish(n, left() * 0.3, rng), "joint matrix polished");
        }
        if (!done() && n.Plain() && !noMatrix && left() > 0)
            BlockSearch(job.name, n, left() * 0.3, rng, best ? best->words.size() : SIZE_MAX, [&](Code c, const char* how) { offer(std::move(c), how); });
        if (!done() && left() > 0 && best && !weightedOff) offer(WeightedSearch(n, left() * 0.7, rng, *best), "weighted");
        if (!done() && left() > 0 && Space(n.triples, n.doubles).size <= 200000) {
            const Code* start = best ? &*best : nullptr;
            offer(DirectSearch(n, n.columns, left() * 0.4, rng, start), "tabu");
        }
        // Matrix method over syndrome groups of growing size.
        if (!done() && n.Plain() && !noMatrix) {
            struct Opt { int r, s; double slack; u64 size; };
            std::vector<Opt> opts;
            const Space space(n.triples, n.doubles);
            for (int r = 0; r <= n.triples; ++r)
                for (int s = 0; s <= n.doubles; ++s) {
                    const Space g(r, s);
                    if (g.size > 200000 || (r == n.triples && s == n.doubles)) continue;
                    const double k = std::floor(n.columns * static_cast<double>(g.size) / static_cast<double>(space.size) + 1e-9);
                    if (k < 1) continue;
                    // The widest reach the columns could have.
                    double reach = 0, choose = 1;
                    for (int j = 0; j <= n.Radius(); ++j) {
                        reach += choose * std::pow(2.0, j);
                        choose = choose * (n.triples + n.doubles - j) / (j + 1);
                    }
                    reach = std::min<double>(reach, static_cast<double>(g.size));
                    const double slack = k * reach / static_cast<double>(g.size);
                    if (slack < 1.0) continue;
                    opts.push_back({r, s, slack, g.size});
                }
            std::sort(opts.begin(), opts.end(), [](const Opt& a, const Opt& b) { return a.size < b.size; });
            for (const Opt& o : opts) {
                if (done() || left() <= 0) break;
                offer(MatrixSearch(n, o.r, o.s, std::min(left(), std::max(0.5, seconds / 6)), rng), "matrix");
            }
        }
        if (!done() && left() > 0) {
            const Code* start = best ? &*best : nullptr;
            offer(DirectSearch(n, n.columns, left(), rng, start), "tabu");
        }
        if (!done() && !noSymmetry && best) {
            const auto groups = GroupsFor(n, rng);
            for (size_t gi = 0; gi < groups.size() && !done() && symLeft() > 0.5; ++gi) {
                const double slice = std::min(symLeft(), std::max(2.0, seconds * symShare / 8));
                const auto gt = Clock::now();
                // Every other group starts from the best code's orbits, the rest from nothing.
                auto u = SymmetricSearch(n, groups[gi], static_cast<u64>(n.columns), slice * 0.6, rng, gi % 2 == 0 ? &*best : nullptr);
                if (!u) continue;
                std::fprintf(stderr, "%s: group %s (order %d)%s: union of %zu in %.1fs\n", job.name.c_str(), groups[gi].Text().c_str(),
                             groups[gi].Order(), gi % 2 == 0 ? " from best" : "", u->words.size(),
                             std::chrono::duration<double>(Clock::now() - gt).count());
                const bool near = u->words.size() * 20 <= best->words.size() * 23;
                offer(u, "symmetric");
                if (!done() && near && !weightedOff)
                    offer(WeightedSearch(n, std::min(symLeft(), slice * 0.4), rng, *u), "symmetric polished");
            }
        }
        if (!best) offer(Greedy(n), "greedy");
        if (!best) {
            std::fprintf(stderr, "%s: nothing found\n", job.name.c_str());
            continue;
        }
        if (done()) ++atSize;
        if (static_cast<int>(best->words.size()) < n.columns) best = PadTo(n, *best, rng);
        std::string error;
        if (!core::files::WriteAtomic(out / (job.name + ".cna"), FileText(*best), &error))
            std::fprintf(stderr, "%s: %s\n", job.name.c_str(), error.c_str());
        std::printf("%s %d %zu %.1fs%s\n", job.name.c_str(), n.columns, best->words.size(), elapsed(), done() ? "" : " SHORT");
        std::fflush(stdout);
    }
    std::printf("at named size: %d of %d\n", atSize, total);
    return 0;
}
