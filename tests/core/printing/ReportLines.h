#pragma once
// A report canvas that keeps each printed text as a line, for tests that read a report as printed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/printing/TabulatoReport.h"

namespace vrel_test {

class ReportLines : public core::StampaTabulato::ReportCanvas {
public:
    // How a line was drawn: bold, centred, its colour and its left edge.
    struct Style {
        bool bold = false;
        bool centred = false;
        uint32_t colour = 0;
        int left = 0;
        bool operator==(const Style&) const = default;
    };
    std::vector<std::string> texts;
    std::vector<Style> styles;  // one per line of `texts`
    int pages = 1;
    bool NewPage(int) override { ++pages; return true; }
    void SetFontName(const std::string&) override {}
    void SetFontSize(int) override {}
    void SetFontBold(bool on) override { bold_ = on; }
    void SetBackColor(uint32_t) override {}
    void DrawText(int left, int, int, int, const std::string& text, bool centred, uint32_t colour) override {
        texts.push_back(text);
        styles.push_back({bold_, centred, colour, left});
    }
    // The style of the first line equal to `line`; a default style when there is none.
    Style StyleOf(const std::string& line) const {
        const auto at = std::find(texts.begin(), texts.end(), line);
        return at == texts.end() ? Style{} : styles[static_cast<std::size_t>(at - texts.begin())];
    }
    void DrawRect(int, int, int, int, uint32_t, uint32_t) override {}
    bool Has(const std::string& line) const { return std::find(texts.begin(), texts.end(), line) != texts.end(); }
    // The first line that starts with `start`, or texts.size().
    std::size_t IndexOf(const std::string& start) const {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].rfind(start, 0) == 0) return i;
        return texts.size();
    }

private:
    bool bold_ = false;
};

}  // namespace vrel_test
