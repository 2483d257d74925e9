#pragma once
// An option button whose caption wraps at its words, as a long option in a narrow panel does: it
// asks for the width of its longest word and the height its lines take at the width it is given,
// so the panel never widens for one long caption and no word is cut.
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace ui {

class WrappedOption : public QRadioButton {
public:
    WrappedOption(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QRect lines = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - textLeft()), 1 << 20), Qt::TextWordWrap, text());
        return std::max(indicator().height(), lines.height()) + 2;
    }
    QSize minimumSizeHint() const override {
        int longestWord = 0;
        for (const QString& word : text().split(' ', Qt::SkipEmptyParts)) longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
        const int width = textLeft() + longestWord + 2;
        return {width, heightForWidth(width)};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.rect = QRect(QPoint(0, 0), indicator());
        style()->drawControl(QStyle::CE_RadioButton, &option, &painter, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect().adjusted(textLeft(), 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QSize indicator() const {
        return {style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this),
                style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this)};
    }
    int textLeft() const { return indicator().width() + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this); }
};

}  // namespace ui
