// The walk's kept text measures read as the font's own metrics do, whichever font, text, box or flags
// came before: a measure kept for one never answers for another.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "TextMeasures.h"

namespace {

TEST(TextMeasures, EachFontTextBoxAndFlagsReadsAsTheFontsOwnMetrics) {
    const QFont plain = QApplication::font();
    QFont bold = plain, larger = plain, italic = plain, spaced = plain;
    bold.setBold(true);
    larger.setPointSizeF(plain.pointSizeF() * 2);
    italic.setItalic(true);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    const QString texts[] = {"Sistema Condizionato", "Rit.Max", "1 X 2", "Statistiche sulle colonne in archivio", ""};
    const QRect boxes[] = {QRect(0, 0, 80, 1000), QRect(5, 7, 400, 20)};
    const int flags[] = {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::TextWordWrap), int(Qt::AlignRight | Qt::TextShowMnemonic)};
    // The fonts differ in what they measure, so a kept measure answering for the wrong one shows.
    ASSERT_NE(QFontMetrics(larger).horizontalAdvance(texts[0]), QFontMetrics(plain).horizontalAdvance(texts[0]));
    ASSERT_NE(QFontMetrics(spaced).horizontalAdvance(texts[0]), QFontMetrics(plain).horizontalAdvance(texts[0]));
    // Twice over: the first round measures, the second reads what was kept.
    for (int round = 0; round < 2; ++round)
        for (const QFont& font : {plain, bold, larger, italic, spaced})
            for (const QString& text : texts) {
                SCOPED_TRACE(QString("%1, \"%2\", round %3").arg(font.toString(), text).arg(round).toStdString());
                const QFontMetrics fm(font);
                const test::TextMeasures kept(font);
                EXPECT_EQ(kept.horizontalAdvance(text), fm.horizontalAdvance(text));
                EXPECT_EQ(kept.tightBoundingRect(text), fm.tightBoundingRect(text));
                EXPECT_EQ(kept.ascent(), fm.ascent());
                EXPECT_EQ(kept.maxWidth(), fm.maxWidth());
                for (const QRect& box : boxes)
                    for (int f : flags) EXPECT_EQ(kept.boundingRect(box, f, text), fm.boundingRect(box, f, text)) << f;
            }
}

}  // namespace
