#pragma once
// A one-line label for a path or a name that may be longer than its room: it shows its whole text
// when it fits and the text with its middle left out when it does not, always at the width the
// layout gave it, and keeps the whole text in its tooltip. Its length never widens the window.
#include <QLabel>
#include <QResizeEvent>
#include <QString>

namespace ui {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    }
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        Elide();
    }
    const QString& fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) Elide();
    }

private:
    // Before the first layout the label has no width of its own yet: the whole text stands until it has.
    void Elide() {
        const int room = contentsRect().width() - 2 * margin();
        setText(room > 0 && testAttribute(Qt::WA_Resized) ? fontMetrics().elidedText(full_, Qt::ElideMiddle, room) : full_);
    }
    QString full_;
};

}  // namespace ui
