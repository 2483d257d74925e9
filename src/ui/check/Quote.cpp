#include "ui/check/Quote.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>

#include "core/app/CostText.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/check/Shares.h"
#include "ui/app/HelpKey.h"
#include "ui/common/DigitBox.h"
#include "ui/common/FormPosition.h"

namespace ui {
namespace {
constexpr int kPositionLeft = 57, kPositionTop = 58;
constexpr int kHelpTopic = 2502;
}

Quote::Quote(core::Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName("Quote");
    setWindowTitle("Quote:");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    static const char* captions[5] = {"Dividi in quote da  =", "Costo del sistema :", "", "Costo  singole quote:", ""};
    for (int i = 0; i < 5; ++i) {
        Labba[static_cast<std::size_t>(i)] = new QLabel(captions[i], this);
        Labba[static_cast<std::size_t>(i)]->setObjectName(QString("Labba_%1").arg(i));
    }
    Quotes = new QLineEdit(this);
    Quotes->setObjectName("Quotes");
    HoldDigitsOnly(Quotes, 4);
    Quotes->installEventFilter(this);
    HScrSequele2 = new QScrollBar(Qt::Horizontal, this);
    HScrSequele2->setObjectName("HScrSequele2");
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(i == 0 ? "OK" : "Annulla", this);
        b->setObjectName(QString("CommQuote_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { ClickCommQuote(i); });
        CommQuote[static_cast<std::size_t>(i)] = b;
    }
    grid->addWidget(Labba[0], 0, 0);
    grid->addWidget(Quotes, 0, 1);
    grid->addWidget(HScrSequele2, 1, 0, 1, 2);
    grid->addWidget(Labba[1], 2, 0);
    grid->addWidget(Labba[2], 2, 1);
    grid->addWidget(Labba[3], 3, 0);
    grid->addWidget(Labba[4], 3, 1);
    grid->addWidget(CommQuote[0], 4, 0);
    grid->addWidget(CommQuote[1], 4, 1);
    grid->addWidget(MakeHelpButton(this, program_), 5, 1, Qt::AlignRight);
    SetHelpTopic(this, kHelpTopic);

    connect(Quotes, &QLineEdit::textChanged, this, [this] { ShowShareCost(); });
    connect(HScrSequele2, &QScrollBar::valueChanged, this, [this](int value) {
        if (loading_) return;
        program_.system.ShareCount = value;
        Quotes->setText(QString::number(value));
    });

    // Load.
    MoveToStoredPosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    auto& sys = program_.system;
    const int64_t columns = core::Quote::CostedColumns(sys.SystemColumnCount, sys.ReducedColumnCount, sys.Il9ColumnCount);
    Labba[2]->setText(QString::fromStdString(core::Midi::FormatCost(columns, program_.settings.ColumnPrice)));
    systemCostUnits_ = core::Quote::SystemCostUnits(columns, program_.settings.ColumnPrice);
    if (sys.ShareCount == 0) sys.ShareCount = 1;
    Quotes->setText(QString::number(sys.ShareCount));
    HScrSequele2->setRange(1, core::limits::kMaxShareCount);
    HScrSequele2->setSingleStep(1);
    HScrSequele2->setValue(std::clamp(sys.ShareCount, 1, core::limits::kMaxShareCount));
    loading_ = false;
}

void UnloadQuote() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* quote = qobject_cast<Quote*>(w)) quote->close();
}

void Quote::ShowShareCost() {
    if (systemCostUnits_ == 0) return;
    if (Quotes->text().isEmpty()) {
        Quotes->setText("1");  // shows the cost through the change
        return;
    }
    const auto shares = TypedNumber<int64_t>(Quotes->text());
    if (!shares) return;
    if (const auto text = core::Quote::ShareCostText(systemCostUnits_, *shares)) Labba[4]->setText(QString::fromStdString(*text));
}

void Quote::ClickCommQuote(int index) {
    if (index == 0) {
        ShowShareCost();
        // A text that is no share count (an empty box) leaves the stored one as it was.
        const auto value = Quotes->text().trimmed().isEmpty() ? std::nullopt : TypedNumber<int32_t>(Quotes->text());
        if (value) program_.system.ShareCount = *value;
    }
    close();
}

bool Quote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Quotes && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Selecting and copying bring no character into the box: the box handles them as usual.
        if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy)) return QWidget::eventFilter(watched, event);
        const char key = e->key() == Qt::Key_Backspace ? '\b' : e->text().isEmpty() ? '\0' : e->text().at(0).toLatin1();
        const bool navigation = e->text().isEmpty() && e->key() != Qt::Key_Backspace;
        if (!navigation && !core::Quote::AcceptsKey(key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Quote::closeEvent(QCloseEvent* event) {
    StorePosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    emit closed();
    event->accept();
}

}  // namespace ui
