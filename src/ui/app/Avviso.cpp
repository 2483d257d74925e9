#include "ui/app/Avviso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/app/MessageBox.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/Twips.h"

namespace ui {

namespace {
namespace rule = core::Avviso;

Avviso::AnswerProvider& Provider() {
    static Avviso::AnswerProvider provider;
    return provider;
}

// The box is one window to its callers, loaded at its first use and let go only when the user closes
// it from its title bar: until then a title set once stays until a caller or a style sets another,
// and the size a caller gave the lines holds for every later box.
constexpr double kDesignLinePoints = 9.75;
QString& LastTitle() {
    static QString title;
    return title;
}
double& LinePoints() {
    static double points = kDesignLinePoints;
    return points;
}

QPixmap DrawIcon(rule::Icon icon) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    switch (icon) {
    case rule::Icon::Question:
        p.setBrush(QColor(255, 220, 0));
        p.setPen(Qt::black);
        p.drawEllipse(1, 1, 30, 30);
        p.drawText(pm.rect(), Qt::AlignCenter, "?");
        break;
    case rule::Icon::Warning:
        p.setBrush(QColor(220, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(16, 1), QPoint(31, 30), QPoint(1, 30)}));
        p.setPen(Qt::white);
        p.drawText(pm.rect().adjusted(0, 4, 0, 0), Qt::AlignCenter, "!");
        break;
    case rule::Icon::Danger:
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(4, 20, 28, 30);
        p.drawLine(28, 20, 4, 30);
        p.setBrush(Qt::white);
        p.setPen(Qt::black);
        p.drawEllipse(8, 2, 16, 16);
        p.setBrush(Qt::black);
        p.drawEllipse(11, 7, 4, 4);
        p.drawLine(8, 6, 24, 12);  // the patch's band
        p.drawEllipse(17, 7, 5, 5);
        break;
    case rule::Icon::None: break;
    }
    return pm;
}
}  // namespace

void Avviso::SetAnswerProvider(AnswerProvider provider) { Provider() = std::move(provider); }

void Avviso::SetLinePointSize(double points) { LinePoints() = points; }

void Avviso::Unload() {
    LastTitle().clear();
    LinePoints() = kDesignLinePoints;
}

Avviso::Avviso(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("Avviso");
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(103, 156, 134));
    setPalette(pal);
    QFont lineFont("MS Sans Serif");
    lineFont.setPointSizeF(LinePoints());
    lineFont.setBold(true);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("LabAvviso1_%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->setFont(lineFont);
        label->setStyleSheet("color: white; background: transparent;");
        LabAvviso1[static_cast<std::size_t>(i)] = label;
    }
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("CommAvv_%1").arg(i + 1));
        b->setAutoDefault(false);
        b->resize(PxSize(rule::kButtonWidth, rule::kButtonHeight));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { press(i + 1); });
        CommAvv[static_cast<std::size_t>(i)] = b;
        auto* icon = new QLabel(this);
        icon->setObjectName(QString("ImagAvv_%1").arg(i));
        icon->setPixmap(DrawIcon(static_cast<rule::Icon>(i)));
        icon->setGeometry(Px(120), Px(1300), 32, 32);
        icon->hide();
        ImagAvv[static_cast<std::size_t>(i)] = icon;
    }
}

namespace {
// Splits a line into rows no wider than `limit` pixels: at blanks where it can, inside a word that
// alone is wider (a long file name or path has no blank to break at).
QStringList WrapLine(const QString& text, const QFontMetricsF& metrics, double limit) {
    QStringList rows;
    QString row;
    auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= limit; };
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString joined = row.isEmpty() ? word : row + QLatin1Char(' ') + word;
        if (fits(joined)) {
            row = joined;
            continue;
        }
        if (!row.isEmpty()) rows << row;
        row.clear();
        for (const QChar c : word) {
            if (!row.isEmpty() && !fits(row + c)) {
                rows << row;
                row.clear();
            }
            row += c;
        }
    }
    rows << row;
    return rows;
}
}  // namespace

void Avviso::layOut(int style, const QStringList& lines, int screenWidthPx) {
    QApplication::restoreOverrideCursor();
    code_ = style;
    // A box never grows past the screen: a longer line wraps, and the lines and buttons below it
    // move down by the rows it took.
    const double widestLine = screenWidthPx > 0 ? Twips(1) * (screenWidthPx - 40) - rule::kMargin : 0;
    std::array<int, 4> extraRows{};
    for (int i = 0; i < 4; ++i) {
        QLabel* label = LabAvviso1[static_cast<std::size_t>(i)];
        const QString text = i < lines.size() ? lines[i] : QString();
        texts_[static_cast<std::size_t>(i)] = text;
        const QFontMetricsF metrics(label->font());
        double width = Twips(1) * metrics.horizontalAdvance(text);
        if (widestLine > 0 && width > widestLine) {
            const QStringList rows = WrapLine(text, metrics, widestLine / Twips(1));
            label->setText(rows.join(QLatin1Char('\n')));
            extraRows[static_cast<std::size_t>(i)] = static_cast<int>(rows.size()) - 1;
            width = 0;
            for (const QString& r : rows) width = std::max(width, Twips(1) * metrics.horizontalAdvance(r));
        } else {
            label->setText(text);
        }
        lineWidths_[static_cast<std::size_t>(i)] = width;
    }
    const int rowTwips = Twips(QFontMetrics(LabAvviso1[0]->font()).lineSpacing());
    boxWidth_ = rule::BoxWidth(lineWidths_);
    int below = 0;
    for (int i = 0; i < 4; ++i) {
        const double w = lineWidths_[static_cast<std::size_t>(i)];
        const int rows = 1 + extraRows[static_cast<std::size_t>(i)];
        LabAvviso1[static_cast<std::size_t>(i)]->setGeometry(Px(rule::CentredLeft(boxWidth_, w)), Px(rule::kLineTops[i] + below),
                                                             Px(w) + 2, Px(240 + (rows - 1) * rowTwips) + 2);
        below += (rows - 1) * rowTwips;
    }
    setFixedSize(PxSize(boxWidth_, rule::kClientHeight + below));
    for (QLabel* icon : ImagAvv) icon->move(Px(120), Px(1300 + below));
    const rule::Style s = rule::StyleOf(style);
    if (s.Title) LastTitle() = QString::fromUtf8(s.Title->data(), static_cast<qsizetype>(s.Title->size()));
    setWindowTitle(LastTitle());
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = CommAvv[static_cast<std::size_t>(i)];
        const auto& caption = s.Captions[static_cast<std::size_t>(i)];
        b->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        NameDefault(b, false);
        const auto place = s.Places[static_cast<std::size_t>(i)];
        b->setVisible(place != rule::Placement::Hidden);
        if (place != rule::Placement::Hidden) b->move(Px(rule::ButtonLeft(place, boxWidth_)), Px(rule::kButtonTop + below));
    }
    for (int i = 0; i < 3; ++i) ImagAvv[static_cast<std::size_t>(i)]->setVisible(static_cast<int>(s.Image) == i);
    esc_ = s.EscButton;
    focus_ = s.FocusButton;
    if (focus_ > 0) {
        QPushButton* b = CommAvv[static_cast<std::size_t>(focus_ - 1)];
        NameDefault(b);
        b->setFocus(Qt::OtherFocusReason);
    }
}

QString Avviso::lineText(int line) const {
    return line >= 1 && line <= 4 ? texts_[static_cast<std::size_t>(line - 1)] : QString();
}

int Avviso::lineLeftTwips(int line) const {
    return line >= 1 && line <= 4 ? Twips(LabAvviso1[static_cast<std::size_t>(line - 1)]->x()) : 0;
}

double Avviso::lineWidthTwips(int line) const {
    return line >= 1 && line <= 4 ? lineWidths_[static_cast<std::size_t>(line - 1)] : 0;
}

QPushButton* Avviso::button(int index) const {
    return index >= 1 && index <= 3 ? CommAvv[static_cast<std::size_t>(index - 1)] : nullptr;
}

int Avviso::visibleIcon() const {
    for (int i = 0; i < 3; ++i)
        if (!ImagAvv[static_cast<std::size_t>(i)]->isHidden()) return i;
    return -1;
}

void Avviso::press(int index) {
    QPushButton* b = button(index);
    if (!b || b->isHidden()) return;
    code_ = index;
    answered_ = true;
    hide();
    for (QLabel* label : LabAvviso1) label->setText(" ");
    texts_.fill(QStringLiteral(" "));
    for (QPushButton* other : CommAvv) other->hide();
    for (QLabel* icon : ImagAvv) icon->hide();
    done(index);
}

void Avviso::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (esc_ > 0) press(esc_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the button that holds the focus (the style's focus button unless the user moved it).
        int target = focus_;
        for (int i = 0; i < 3; ++i)
            if (CommAvv[static_cast<std::size_t>(i)]->hasFocus()) target = i + 1;
        if (target > 0) press(target);
        return;
    }
    default: QDialog::keyPressEvent(event);
    }
}

void Avviso::reject() {
    // Esc arrives here through QDialog; it presses the style's Esc button or nothing.
    if (esc_ > 0) press(esc_);
}

void Avviso::closeEvent(QCloseEvent* event) {
    // The title bar's close button gives no answer: the caller's code stays the style code. It lets
    // the box go, so the next one starts from the design's title and lines.
    event->accept();
    hide();
    if (!answered_) {
        Unload();
        QDialog::done(0);
    }
}

QPoint BoxPlace(const QRect& owner, const QSize& box, const QRect& screen) {
    QPoint place = owner.center() - QPoint(box.width() / 2, box.height() / 2);
    if (screen.isEmpty()) return place;
    // A window at the screen's edge would push part of the text off it.
    place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - box.width())));
    place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - box.height())));
    return place;
}

int Avviso::Ask(QWidget* owner, int style, const QStringList& lines, std::optional<QString> title) {
    if (title) LastTitle() = *title;
    Avviso box(owner);
    const QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    box.layOut(style, lines, screen ? screen->availableGeometry().width() : 0);
    if (owner) {
        const QWidget* window = owner->window();
        const QScreen* screen = window->screen();
        box.move(BoxPlace(window->geometry(), box.size(), screen ? screen->availableGeometry() : QRect()));
    }
    if (Provider()) {
        box.show();
        Provider()(box);
        if (!box.answered_ && box.isVisible()) box.close();
    } else {
        box.exec();
    }
    return box.code_;
}

int Avviso::Ask(QWidget* owner, StyleCode style, const QStringList& lines, std::optional<QString> title) {
    return Ask(owner, static_cast<int>(style), lines, std::move(title));
}

void ReportRefusedFile(QWidget* owner, const std::string& problem) {
    if (problem.empty()) return;
    Avviso::Ask(owner, Avviso::OkWarning, {"", QStringLiteral("Il file non e stato letto:"), QString::fromStdString(problem), ""},
                QStringLiteral("Avviso:"));
}

void Avviso::ShowUnexpectedError(QWidget* owner, int errorNumber, const QString& lead) {
    Ask(owner, OkWarning,
        {lead + QString::number(errorNumber), QStringLiteral("Si prega di comunicare l'errore al programmatore"),
         QStringLiteral("con il numero dell'errore e il nome "), QStringLiteral("della finestra dove si e verificato grazie.")},
        QStringLiteral("Errore Imprevisto:"));
}

int ErrorNumberOf(std::exception_ptr error) {
    // Our own numbering: the kinds of failure a user can tell apart when reporting them.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return 7;
    } catch (const std::out_of_range&) {
        return 9;
    } catch (const std::filesystem::filesystem_error& e) {
        return e.code().value() ? e.code().value() : 75;
    } catch (const std::system_error& e) {
        return e.code().value();
    } catch (...) {
        return 5;
    }
    return 0;
}

void RunGuarded(QWidget* owner, const QString& where, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        QString what;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        // The box names no window, so the log keeps which one failed and why.
        qWarning("Errore imprevisto in %s: %s", qPrintable(where), qPrintable(what));
        Avviso::ShowUnexpectedError(owner, ErrorNumberOf(error));
    }
}

}  // namespace ui
