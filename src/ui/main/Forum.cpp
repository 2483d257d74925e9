#include "ui/main/Forum.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "ui/app/Addresses.h"
#include "ui/app/ShellOpen.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/Twips.h"

namespace ui {

namespace {
bool& WaitMark() {
    static bool mark = false;
    return mark;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double points, const QColor& colour, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPixmap Logo() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 128));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 44, 44);
    p.setPen(Qt::white);
    QFont f;
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, "1X2");
    return pm;
}
}  // namespace

void Forum::SetWaitDisplay(bool on) { WaitMark() = on; }
bool Forum::WaitDisplay() { return WaitMark(); }

Forum::Forum(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("Forum");
    setWindowTitle("Informazioni su  QMR-Morvellina");
    setFixedSize(PxSize(5505, 3225));
    const int w = Px(5505);
    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(Logo());
    picIcon->setGeometry(Px(240), Px(240), 48, 48);
    lblTitle = MakeLabel(this, "lblTitle", "QMR-Morvellina", 18, QColor(0, 128, 128), true);
    lblTitle->setGeometry(0, Px(150), w, Px(480));
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = "0.1.0";
    lblVersion = MakeLabel(this, "lblVersion", "Versione " + version, 12, Qt::black);
    lblVersion->setGeometry(0, Px(660), w, Px(330));
    lblDescription = MakeLabel(this, "lblDescription", "Programma per il gioco al Morvellina: " + kHomePage, 13.5, Qt::red);
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(Px(120), Px(1020), w - Px(240), Px(720));
    lblDescription->setCursor(Qt::PointingHandCursor);
    lblDescription->installEventFilter(this);
    Label1 = MakeLabel(this, "Label1", "Elaborato da: gli sviluppatori di vrel", 8, QColor(0, 100, 0));
    Label1->setGeometry(0, Px(1800), w, Px(300));
    auto* line0 = new QFrame(this);
    line0->setObjectName("Line1_0");
    line0->setFrameShape(QFrame::HLine);
    line0->setFrameShadow(QFrame::Sunken);
    line0->setGeometry(Px(120), Px(2190), w - Px(240), 2);
    lblDisclaimer = MakeLabel(this, "lblDisclaimer", "E-Mail: " + kMakerMail, 8, QColor(150, 40, 30));
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblDisclaimer->setGeometry(Px(240), Px(2520), Px(3600), Px(300));
    lblDisclaimer->setCursor(Qt::PointingHandCursor);
    lblDisclaimer->installEventFilter(this);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    NameDefault(cmdOK);
    cmdOK->setGeometry(w - Px(1500), Px(2460), Px(1260), Px(375));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    ComAttesa = new QPushButton("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->setGeometry(Px(1200), Px(3360), Px(3100), Px(2400));
    // It stands below the About box's height: only the wait display, made taller, shows it.
    ComAttesa->hide();
}

void Forum::showAsWaitDisplay() {
    SetWaitDisplay(true);
    cmdOK->hide();
    ComAttesa->show();
    setFixedSize(PxSize(5505, 6090));
    show();
}

bool Forum::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblDescription) OpenAddress(this, kHomePage);
        if (watched == lblDisclaimer) OpenAddress(this, "mailto:" + kMakerMail + "?SUBJECT=Informazione");
    }
    return QDialog::eventFilter(watched, event);
}

void Forum::closeEvent(QCloseEvent* event) {
    if (WaitDisplay()) event->ignore();
    else QDialog::closeEvent(event);
}

void Forum::reject() {
    if (!WaitDisplay()) QDialog::reject();
}

}  // namespace ui
