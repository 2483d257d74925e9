#include "core/forecast/PicchettoLoader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"
#include "core/forecast/Picchetto.h"
#include "core/system/CurrentSystem.h"

namespace core::CaricaSistema {
namespace {

// The picchetto file's items: numbers end at a blank, a comma or a line end; a text item runs to a
// comma or to the end of its line, and a text in double quotes may hold commas. Lines are cut by the
// one rule first, so a line ends at its LF alone here and a CR kept as data stays in its name.
class Items {
public:
    explicit Items(std::string_view text) : text_(text::WithUnifiedLineEnds(text)) {}
    bool AtEnd() {
        SkipSpace(true);
        return pos_ >= text_.size();
    }
    // A number, or nullopt at the end or where the item is not a number.
    std::optional<double> Number() {
        if (AtEnd()) return std::nullopt;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsBreak(text_[pos_]) && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
        std::string_view item(text_.data() + start, pos_ - start);
        EndItem();
        std::size_t i = (!item.empty() && (item[0] == '-' || item[0] == '+')) ? 1 : 0;
        if (i < item.size() && item[i] == '.') ++i;
        if (i >= item.size() || item[i] < '0' || item[i] > '9') return std::nullopt;
        return text::Val(item);
    }
    std::optional<std::string> Text() {
        if (AtEnd()) return std::nullopt;
        std::string item;
        if (text_[pos_] == '"') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') item += text_[pos_++];
            if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
            while (pos_ < text_.size() && !IsBreak(text_[pos_])) ++pos_;
        } else {
            while (pos_ < text_.size() && !IsBreak(text_[pos_])) item += text_[pos_++];
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
        }
        EndItem();
        return item;
    }

private:
    static bool IsBreak(char c) { return c == ',' || c == '\n'; }
    void SkipSpace(bool lineEnds) {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || (lineEnds && text_[pos_] == '\n'))) ++pos_;
    }
    void EndItem() {
        SkipSpace(false);
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        else if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    std::string text_;
    std::size_t pos_ = 0;
};

// Stored cut or padded to 20 characters, as every picchetto reader keeps them.
std::string TeamName(const std::string& name) { return PicchettoFile::FitName(name); }

// Reads as far as the file goes; returns the date label when the contest number and date were read.
std::string ReadPicchettoFile(const ProgramFolders& folders, const CurrentSystem& system, Picchetto& p, std::string* problem) {
    const int matches = std::clamp(system.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    auto text = files::ReadText(folders.PathOf(paths::DataFolderName(matches) + "/picchetto.qmg"), files::ReadBounds::Picchetto, problem);
    if (!text) return {};
    Items in(*text);
    for (int m = 0; m < matches; ++m)
        for (int sign = 0; sign < 3; ++sign) {
            auto v = in.Number();
            if (!v) return {};
            p.PicchettoValues[m][sign] = static_cast<double>(text::RoundHalfEven(*v));
        }
    for (auto* side : {&p.HomeTeams, &p.AwayTeams})
        for (int m = 0; m < matches; ++m) {
            auto name = in.Text();
            if (!name) return {};
            (*side)[m] = TeamName(*name);
        }
    auto contest = in.Number();
    if (!contest) return {};
    // The number stays even when the date that follows it is missing; the label needs both.
    p.PicchettoContestNumber = std::to_string(text::RoundHalfEven(*contest));
    auto date = in.Text();
    if (!date) return {};
    p.PicchettoDate = *date;
    return "Schedina del: " + *date + "  N°" + text::Str(text::RoundHalfEven(*contest));
}

}  // namespace

std::string LoadPicchetto(const ProgramFolders& folders, const CurrentSystem& system, Picchetto& picchetto, std::string* problem) {
    const std::string label = ReadPicchettoFile(folders, system, picchetto, problem);
    const int matches = std::clamp(system.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    for (int m = 0; m < matches; ++m) {
        auto& v = picchetto.PicchettoValues[m];
        v[0] = std::clamp(v[0], 1.0, 98.0);
        v[1] = std::clamp(v[1], 1.0, 98.0);
        v[2] = 100 - v[0] - v[1];
        if (v[0] + v[1] > 100) v = {34, 33, 33};
    }
    return label;
}

}  // namespace core::CaricaSistema
