// The message box driven as a user drives it: keys and buttons give the documented answers, the
// box is as wide as its rule says, and nothing of one showing leaks into the next.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"

namespace {
// Shows one box and lets `act` answer it; returns the code the caller reads back.
int ShowWith(int style, const QStringList& lines, const std::function<void(ui::Avviso&)>& act) {
    ui::Avviso::SetAnswerProvider(act);
    const int code = ui::Avviso::Ask(nullptr, style, lines, QString("Prova:"));
    ui::Avviso::SetAnswerProvider({});
    return code;
}
void ShowWithOwner(QWidget* owner, const std::function<void(ui::Avviso&)>& act) {
    ui::Avviso::SetAnswerProvider(act);
    ui::Avviso::Ask(owner, 113, {"Una riga lunga quanto basta per un box più largo della finestra che lo apre"}, QString("Prova:"));
    ui::Avviso::SetAnswerProvider({});
}
}  // namespace

TEST(Avviso, OpensOverItsOwnerAndWholeOnTheScreen) {
    struct Case { const char* name; QRect owner; QPoint place; };
    const QRect screen(0, 0, 1600, 1000);
    const QSize box(400, 160);
    const Case cases[] = {
        {"owner in the middle", {600, 400, 400, 200}, {599, 419}},
        {"owner at the top left corner", {0, 0, 300, 200}, {0, 19}},
        {"owner past the right edge", {1400, 900, 400, 200}, {1200, 840}},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::BoxPlace(c.owner, box, screen), c.place) << c.name;

    QWidget owner;
    owner.setGeometry(0, 0, 200, 100);
    owner.show();
    QPoint shown;
    ShowWithOwner(&owner, [&](ui::Avviso& b) {
        shown = b.pos();
        QTest::keyClick(&b, Qt::Key_Escape);
    });
    EXPECT_GE(shown.x(), owner.screen()->availableGeometry().left());
    EXPECT_GE(shown.y(), owner.screen()->availableGeometry().top());
}

TEST(Avviso, KeysAnswerAsEachStyleSays) {
    struct Case { int style; int esc; int enter; };
    const Case cases[] = {
        {100, 3, 1}, {101, 2, 1}, {103, 2, 2}, {105, 2, 2}, {106, 2, 1}, {109, 2, 2},
        {111, 2, 2}, {112, 2, 2}, {113, 2, 2}, {114, 2, 1}, {115, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowWith(c.style, {"riga"}, [](ui::Avviso& b) { QTest::keyClick(&b, Qt::Key_Escape); }), c.esc) << c.style;
        EXPECT_EQ(ShowWith(c.style, {"riga"}, [](ui::Avviso& b) { QTest::keyClick(&b, Qt::Key_Return); }), c.enter) << c.style;
    }
}

TEST(Avviso, ButtonsAnswerTheirIndexWhateverTheirCaption) {
    // "Annulla" is button 3 in style 100 but button 2 in style 115; "OK" is always button 2.
    EXPECT_EQ(ShowWith(100, {}, [](ui::Avviso& b) { EXPECT_EQ(b.button(3)->text(), "Annulla"); b.button(3)->click(); }), 3);
    EXPECT_EQ(ShowWith(115, {}, [](ui::Avviso& b) { EXPECT_EQ(b.button(2)->text(), "Annulla"); b.button(2)->click(); }), 2);
    EXPECT_EQ(ShowWith(113, {}, [](ui::Avviso& b) {
                  EXPECT_EQ(b.button(2)->text(), "OK");
                  EXPECT_TRUE(b.button(1)->isHidden());
                  EXPECT_EQ(b.visibleIcon(), 1);
                  b.button(2)->click();
              }), 2);
}

TEST(Avviso, ClosedWithoutAButtonLeavesTheStyleCode) {
    EXPECT_EQ(ShowWith(100, {"riga"}, [](ui::Avviso& b) { b.close(); }), 100);
    // A code without a style shows no button: only the title bar closes it, and Esc does nothing.
    for (int code : {102, 116}) {
        EXPECT_EQ(ShowWith(code, {"riga"}, [](ui::Avviso& b) {
                      for (int i = 1; i <= 3; ++i) EXPECT_TRUE(b.button(i)->isHidden());
                      EXPECT_EQ(b.visibleIcon(), -1);
                      QTest::keyClick(&b, Qt::Key_Escape);
                  }), code);
    }
}

TEST(Avviso, WidthFollowsTheWidestLineAndLinesAreCentred) {
    int shortBox = 0;
    ShowWith(113, {"a", "bb", "ccc", "dddd"}, [&](ui::Avviso& b) {
        shortBox = b.boxWidthTwips();
        b.press(2);
    });
    EXPECT_EQ(shortBox, 5040);

    const QString longLine(50, QChar('W'));
    ShowWith(113, {"corta", longLine}, [&](ui::Avviso& b) {
        const double w = b.lineWidthTwips(2);
        ASSERT_GT(w, 4800);
        EXPECT_NEAR(b.boxWidthTwips(), w + 240, 0.5);
        for (int line = 1; line <= 4; ++line) {
            const double centre = b.lineLeftTwips(line) + b.lineWidthTwips(line) / 2;
            EXPECT_NEAR(centre, b.boxWidthTwips() / 2.0, 15) << line;  // within a pixel
        }
        EXPECT_EQ(b.width(), qRound(b.boxWidthTwips() / 15.0));
        b.press(2);
    });
}

TEST(Avviso, ALineWiderThanTheScreenWrapsAndTheButtonsStayInside) {
    // A path of 300 characters without a blank, then words: the box keeps to the screen, every
    // character still shows, and the lines and the "OK" below move down instead of off the box.
    const QString path = "/home/utente/.local/share/vrel/qmr/" + QString(300, 'a') + ".sse.tmp";
    const QString words = QString("parola ").repeated(80).trimmed();
    QWidget owner;
    owner.show();
    const int screenPx = owner.screen()->availableGeometry().width();
    ui::Avviso::SetAnswerProvider([&](ui::Avviso& b) {
        EXPECT_LE(b.width(), screenPx);
        EXPECT_EQ(b.lineText(3), path) << "callers read back the line as given";
        EXPECT_EQ(b.lineText(4), words);
        const auto* third = b.findChild<QLabel*>("LabAvviso1_3");
        const auto* fourth = b.findChild<QLabel*>("LabAvviso1_4");
        ASSERT_NE(third, nullptr);
        ASSERT_NE(fourth, nullptr);
        EXPECT_EQ(third->text().remove('\n'), path);
        EXPECT_GT(third->text().count('\n'), 0);
        EXPECT_EQ(fourth->text().split('\n').join(' '), words) << "words wrap at their blanks";
        EXPECT_GE(fourth->y(), third->y() + third->height() - 2) << "the next line moves down";
        QPushButton* ok = b.button(2);
        EXPECT_GE(ok->y(), fourth->y() + fourth->height());
        EXPECT_LE(ok->x() + ok->width(), b.width());
        EXPECT_LE(ok->y() + ok->height(), b.height());
        for (const QLabel* l : {third, fourth}) EXPECT_LE(l->x() + l->width(), b.width() + 2);
        b.press(2);
    });
    EXPECT_EQ(ui::Avviso::Ask(&owner, 113, {"", "Il sistema non è stato salvato:", path, words}, QString("Avviso:")), 2);
    ui::Avviso::SetAnswerProvider({});
}

TEST(Avviso, NothingOfOneShowingLeaksIntoTheNext) {
    ShowWith(100, {"uno", "due", "tre", "quattro"}, [](ui::Avviso& b) { b.press(1); });
    ui::Avviso::SetAnswerProvider([](ui::Avviso& b) {
        EXPECT_EQ(b.lineText(3), "");
        EXPECT_EQ(b.lineText(4), "");
        EXPECT_TRUE(b.button(3)->isHidden());
        EXPECT_EQ(b.button(2)->text(), "No");
        EXPECT_EQ(b.focusButton(), 2);
        EXPECT_EQ(b.windowTitle(), "procedere all'accoppamento?");
        b.press(1);
    });
    EXPECT_EQ(ui::Avviso::Ask(nullptr, 112, {"uno", "due"}), 1);
    // No title given: the previous one stays, the fixed title of style 112 included.
    ui::Avviso::SetAnswerProvider([](ui::Avviso& b) {
        EXPECT_EQ(b.windowTitle(), "procedere all'accoppamento?");
        b.press(2);
    });
    EXPECT_EQ(ui::Avviso::Ask(nullptr, 113, {"x"}), 2);
    ui::Avviso::SetAnswerProvider({});
}

// The box stays one window from its first use until the user closes it from its title bar: until
// then the last title given and the lines' size a caller set hold for the callers that set none;
// after it the next box starts from the design.
TEST(Avviso, TitleAndLineSizeLastUntilTheTitleBarClosesTheBox) {
    struct Seen {
        QString title;
        double points = 0;
    };
    auto show = [](const std::optional<QString>& title, bool closeFromTitleBar = false) {
        Seen seen;
        ui::Avviso::SetAnswerProvider([&](ui::Avviso& b) {
            seen = {b.windowTitle(), b.findChild<QLabel*>("LabAvviso1_1")->font().pointSizeF()};
            if (closeFromTitleBar) b.close();
            else b.press(2);
        });
        ui::Avviso::Ask(nullptr, ui::Avviso::OkWarning, {"riga"}, title);
        ui::Avviso::SetAnswerProvider({});
        return seen;
    };
    show(QString("Stampante in corso... Alfa"));
    ui::Avviso::SetLinePointSize(10);
    const Seen kept = show(std::nullopt);
    EXPECT_EQ(kept.title, "Stampante in corso... Alfa");
    EXPECT_EQ(kept.points, 10);
    EXPECT_EQ(show(std::nullopt, true).points, 10);  // closed from its title bar
    const Seen fresh = show(std::nullopt);
    EXPECT_EQ(fresh.title, "");
    EXPECT_EQ(fresh.points, 9.75);
}

TEST(Avviso, UnexpectedErrorShowsItsBoxAndTheProgramGoesOn) {
    QString title, first;
    ui::Avviso::SetAnswerProvider([&](ui::Avviso& b) {
        title = b.windowTitle();
        first = b.lineText(1);
        EXPECT_EQ(b.lineText(3), "con il numero dell'errore e il nome ");
        EXPECT_EQ(b.lineText(4), "della finestra dove si e verificato grazie.");
        b.press(2);
    });
    bool after = false;
    ui::RunGuarded(nullptr, "prova", [] { throw std::out_of_range("indice"); });
    ui::RunGuarded(nullptr, "prova", [&] { after = true; });
    ui::Avviso::SetAnswerProvider({});
    EXPECT_EQ(title, "Errore Imprevisto:");
    EXPECT_EQ(first, "Errore  imprevisto  N° = 9");
    EXPECT_TRUE(after);
}

namespace {
// Runs the desktop's own box modally, as the user meets it, and presses the button captioned `press`;
// gives the captions it showed and the answer the caller read.
struct StandardShown {
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int answer = 0;
};
StandardShown PressStandard(const QString& press, const std::function<int()>& show) {
    StandardShown seen;
    const auto kept = platform::printing::SetStandardBoxProvider({});
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            seen.captions << b->text();
            if (b->text() == press) b->click();
        }
        if (box->isVisible()) box->done(0);
    });
    seen.answer = show();
    platform::printing::SetStandardBoxProvider(kept);
    return seen;
}
}  // namespace

// Whatever the desktop's language, the program's questions and notices in the desktop's own box
// show Italian buttons, and the answers read back follow the button pressed.
TEST(StandardBox, ButtonsSpeakItalian) {
    const QString question = "Le colonne del sistema corrente non sono state salvate\ne andranno perse. Continuare?";
    auto ask = [&] { return ui::AskStandard(nullptr, ui::StandardBox::YesNo | ui::StandardBox::Exclamation, "Ridotti immediati:", question); };
    for (const auto& [press, answer] : {std::pair{QString::fromUtf8("Sì"), 6}, std::pair{QString("No"), 7}}) {
        const StandardShown seen = PressStandard(press, ask);
        EXPECT_EQ(seen.captions, QStringList({QString::fromUtf8("Sì"), "No"}));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.answer, answer) << press.toStdString();
    }
    using platform::printing::MessageRequest;
    const StandardShown notice = PressStandard("OK", [] {
        return platform::printing::ShowStandardMessage({MessageRequest::Icon::Information, "Stampa su file PDF:", "file", false});
    });
    EXPECT_EQ(notice.captions, QStringList({"OK"}));
    EXPECT_EQ(notice.icon, QMessageBox::Information);
    EXPECT_EQ(notice.answer, platform::printing::kAnswerOk);
}
