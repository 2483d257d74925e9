#pragma once
// A text's measures in a font, kept: the walk measures the same captions and cells in the same fonts
// after each of thousands of steps, and laying a text out costs far more than looking it up. The
// measures are QFontMetrics' own (a widget's fontMetrics() is QFontMetrics(font())), taken once for
// each font, resolution, text, box and flags.
#include <QFont>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QRect>
#include <QString>
#include <unordered_map>

namespace test {

class TextMeasures {
public:
    explicit TextMeasures(const QFont& font) : font_(font), fm_(font) {}
    int horizontalAdvance(const QString& text) const { return Measure(Kind::Advance, {}, 0, text).width(); }
    QRect boundingRect(const QRect& box, int flags, const QString& text) const { return Measure(Kind::Bounding, box, flags, text); }
    QRect tightBoundingRect(const QString& text) const { return Measure(Kind::Tight, {}, 0, text); }
    int ascent() const { return Measure(Kind::Ascent, {}, 0, {}).height(); }
    int maxWidth() const { return Measure(Kind::MaxWidth, {}, 0, {}).width(); }

private:
    enum class Kind { Advance, Bounding, Tight, Ascent, MaxWidth };
    struct Key {
        QFont font;
        qreal dpi;  // fonts compare equal whatever the screen they were resolved for
        Kind kind;
        QRect box;
        int flags;
        QString text;
        bool operator==(const Key& o) const { return kind == o.kind && flags == o.flags && box == o.box && text == o.text && dpi == o.dpi && font == o.font; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return qHashMulti(0, k.font, k.dpi, static_cast<int>(k.kind), k.box.x(), k.box.y(), k.box.width(), k.box.height(), k.flags, k.text);
        }
    };
    QRect Measure(Kind kind, const QRect& box, int flags, const QString& text) const {
        static std::unordered_map<Key, QRect, KeyHash> kept;
        Key key{font_, fm_.fontDpi(), kind, box, flags, text};
        if (auto it = kept.find(key); it != kept.end()) return it->second;
        QRect r;
        switch (kind) {
            case Kind::Advance: r = QRect(0, 0, fm_.horizontalAdvance(text), 0); break;
            case Kind::Bounding: r = fm_.boundingRect(box, flags, text); break;
            case Kind::Tight: r = fm_.tightBoundingRect(text); break;
            case Kind::Ascent: r = QRect(0, 0, 0, fm_.ascent()); break;
            case Kind::MaxWidth: r = QRect(0, 0, fm_.maxWidth(), 0); break;
        }
        // A walk of every window meets some hundred thousand texts; past that many, start afresh.
        if (kept.size() > 500'000) kept.clear();
        kept.emplace(std::move(key), r);
        return r;
    }
    QFont font_;
    QFontMetrics fm_;
};

}  // namespace test
