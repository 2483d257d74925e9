#pragma once
// A record of what the windows show of their frames: each window's size and size limits and the place
// and size of every visible control, as it opens and after each thing the walk does in it. Written
// sorted, one fact a line, so that `diff` of the records of two commits shows exactly what moved.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QScrollBar>
#include <QTabBar>
#include <QTextStream>
#include <QWidget>
#include <algorithm>
#include <map>

#include "Covered.h"

namespace test {

// The controls of `w` a user sees as such: every visible widget but the parts Qt builds inside a list,
// a spin box, a combo box or a tab bar; the controls a scroll area holds count as the window's own.
inline std::vector<QWidget*> VisibleControls(QWidget& w) {
    std::vector<QWidget*> out;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&w) || c->isWindow() || c->objectName().startsWith("qt_") || qobject_cast<QScrollBar*>(c)) continue;
        bool inner = false;
        for (QWidget* p = c->parentWidget(); p && p != &w && !inner; p = p->parentWidget())
            inner = qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
                    qobject_cast<QTabBar*>(p) || qobject_cast<QLineEdit*>(p);
        if (!inner) out.push_back(c);
    }
    return out;
}

// What a control is called in the record: its class and its object name, or its caption where it has
// no name; an ordinal tells apart the ones that share both.
inline QString CaptionOf(const QWidget* c) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(c)) text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(c)) text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(c)) text = g->title();
    text = text.simplified();
    if (text.size() > 40) text = text.left(40) + "...";
    return text;
}

// Every fact of `w`'s frame, keyed: "window size", "window min", "window max", and one per control.
inline std::map<QString, QString> FrameFacts(QWidget& w) {
    std::map<QString, QString> facts;
    const auto size = [](QSize s) {
        const auto side = [](int v) { return v >= QWIDGETSIZE_MAX ? QString("any") : QString::number(v); };
        return side(s.width()) + "x" + side(s.height());
    };
    facts["window size"] = size(w.size());
    facts["window min"] = size(w.minimumSize());
    facts["window max"] = size(w.maximumSize());
    std::map<QString, int> seen;
    std::map<const QWidget*, QString> keys;
    const auto keyOf = [](const QWidget* c) {
        return QString(c->metaObject()->className()) + " " + (c->objectName().isEmpty() ? "'" + CaptionOf(c) + "'" : c->objectName());
    };
    const std::vector<QWidget*> controls = VisibleControls(w);
    for (QWidget* c : controls) {
        QString key = keyOf(c);
        if (const int n = ++seen[key]; n > 1) key += QString(" #%1").arg(n);
        keys[c] = key;
        const QPoint at = c->mapTo(&w, QPoint(0, 0));
        facts[key] = QString("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(c->width()).arg(c->height());
    }
    // What stands over a control or cuts it, and the part it takes.
    for (const Covering& c : Coverings(w, controls)) {
        const auto by = keys.find(c.by);
        const QString how = c.kind == Covering::Kind::Under ? " under " : c.kind == Covering::Kind::Clipped ? " cut by " : " out of reach of ";
        facts["covered " + keys.at(c.control) + how + (by != keys.end() ? by->second : keyOf(c.by))] =
            QString("%1,%2 %3x%4").arg(c.lost.x()).arg(c.lost.y()).arg(c.lost.width()).arg(c.lost.height());
    }
    return facts;
}

// The record of one walk, at one match count. Nothing is kept unless VREL_FRAME_RECORD names a file;
// then the walk's lines replace the lines of the windows it took at that count, the rest of the file
// (other counts and windows, written by other shards) kept, under a lock.
class FrameRecord {
public:
    explicit FrameRecord(int matches) : file_(qEnvironmentVariable("VREL_FRAME_RECORD")), prefix_(QString("%1 ").arg(matches, 2, 10, QChar('0'))) {}
    FrameRecord(const FrameRecord&) = delete;
    FrameRecord& operator=(const FrameRecord&) = delete;
    ~FrameRecord() { Write(); }

    bool on() const { return !file_.isEmpty(); }

    // The window as it opens: every fact.
    void Opened(const QString& window, QWidget& w) {
        if (!on()) return;
        opening_[window] = FrameFacts(w);
        steps_[window].clear();
        for (const auto& [key, value] : opening_[window]) Add(window, "open", key, value);
    }
    // After a step: the window's size and limits, and each control whose place or size differs from the
    // opening, or that came or went.
    void After(const QString& window, const QString& step, QWidget& w) {
        if (!on()) return;
        QString name = "after " + step;
        if (const int n = ++steps_[window][step]; n > 1) name += QString(" #%1").arg(n);
        const auto now = FrameFacts(w);
        const auto& open = opening_[window];
        for (const auto& [key, value] : now)
            if (key.startsWith("window ") || !open.count(key) || open.at(key) != value) Add(window, name, key, value);
        for (const auto& [key, value] : open)
            if (!now.count(key)) Add(window, name, key, "hidden");
    }

private:
    void Add(const QString& window, const QString& step, const QString& key, const QString& value) {
        lines_ << prefix_ + window + " | " + step + " | " + key + " = " + value;
    }
    void Write() {
        if (!on()) return;
        QLockFile lock(file_ + ".lock");
        lock.lock();
        QStringList all;
        if (QFile in(file_); in.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts))
                if (!Walked(line)) all << line;
        all << lines_;
        all.removeDuplicates();
        std::sort(all.begin(), all.end());
        QFile out(file_);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) out.write((all.join('\n') + '\n').toUtf8());
    }
    // A line of a window this walk took again: the walk's own line replaces it.
    bool Walked(const QString& line) const {
        if (!line.startsWith(prefix_)) return false;
        const QString window = line.mid(prefix_.size()).section(" | ", 0, 0);
        return opening_.count(window) > 0;
    }
    QString file_;
    QString prefix_;
    QStringList lines_;
    std::map<QString, std::map<QString, QString>> opening_;
    std::map<QString, std::map<QString, int>> steps_;
};

}  // namespace test
