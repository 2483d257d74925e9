#include "ui/archive/CollegamentoAgg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/program/Program.h"
#include "core/archive/Collegamento.h"
#include "platform/Http.h"
#include "ui/app/Addresses.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/ShellOpen.h"
#include "ui/common/Activation.h"
#include "ui/common/FormPosition.h"

namespace ui {
namespace C = core::Collegamento;
namespace {
QString UpdatePage() { return kHomePage + "aggiornamento.html"; }
}  // namespace

CollegamentoAgg::CollegamentoAgg(core::Program& program, QWidget* parent)
    : QDialog(parent), program_(program), timeoutMs_(platform::Http::kDefaultTimeoutMs) {
    setObjectName("CollegamentoAgg");
    setWindowTitle("Controlla aggiornamento Programma");
    setModal(true);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    auto* frame = new QGroupBox(this);
    Label1 = new QLabel("Pagina  Aggiornamento " + UpdatePage(), frame);
    Label1->setObjectName("Label1");
    Label1->hide();
    Label3 = new QLabel(frame);
    Label3->setObjectName("Label3");
    for (auto* l : {Label1, Label2, Label3}) l->setTextFormat(Qt::PlainText);
    for (auto* l : {Label1, Label3}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    auto* fl = new QGridLayout(frame);
    fl->addWidget(Label3, 0, 0);
    fl->addWidget(Label1, 1, 0);
    Command1 = new QPushButton("Chiudi", this);
    Command1->setObjectName("Command1_1");
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label2, 0, 0);
    layout->addWidget(frame, 1, 0);
    layout->addWidget(Command1, 2, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    // Shares its place with the download window.
    KeepPlace(this, program_, "CollegamentoAgg");
    // Only the first activation fetches: the failure box of a check makes the window active again when
    // it closes, and a check at every activation would fetch and fail again, box after box, for as long
    // as the server cannot be reached.
    RunOnActivation(this, {ActivationRun::First, [this] { return !checked_; }, {}, [this] { CheckNow(); }});
}

void CollegamentoAgg::CheckNow() {
    if (checked_) return;
    checked_ = true;
    const std::string host = program_.archive.download.ServerHost;
    if (!C::IsValidServerHost(host)) {
        Label2->setText("Nessun server impostato: l'indirizzo del server si scrive nella finestra \"Download da Internet:\".");
        return;
    }
    std::string failure;
    const std::string version = C::CheckProgramVersion(program_, platform::Http(timeoutMs_).FetcherFor(host),
                                                       [this](const std::string& text) { Label2->setText(QString::fromStdString(text)); }, &failure);
    // The check's failure is the desktop's plain box, its lines (the blank one too) as they are.
    if (!failure.empty()) AskStandard(this, StandardBox::OkOnly, QCoreApplication::applicationName(), QString::fromStdString(failure));
    ShowUpdateResult(version);
}

void CollegamentoAgg::ShowUpdateResult(const std::string& versionText) {
    updateAvailable_ = C::IsProgramUpdateAvailable(versionText);
    if (updateAvailable_) {
        Label2->setText("Aggiornamento Programma..  Disponibile..! \n\nNuovo Aggiornamento del programma\nQuesta Versione N°= " +
                        QString::number(C::kProgramVersionNumber) + "\nNuova Versione  N°=  " + QString::fromStdString(versionText) +
                        "\nScaricarla dal sito: " + kHomePage + "\n");
        Label3->setText("Per scaricare l'aggiornamento del programma andare sul sito:   " + UpdatePage());
    } else {
        Label2->setText("Aggiornamento Programma.. Non Disponibile..! \n\nPer il momento non ci sono\nAggiornamenti disponibili per questo programma.\n");
        Label3->setText("Sito ufficiale:   " + kHomePage);
        Label1->show();
    }
}

bool CollegamentoAgg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1) OpenAddress(this, UpdatePage());
        if (watched == Label3) OpenAddress(this, updateAvailable_ ? UpdatePage() : kHomePage);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
