#include "ui/archive/Collegamento.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QUrl>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/archive/Collegamento.h"
#include "platform/Http.h"
#include "ui/app/Addresses.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/app/ShellOpen.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"

namespace ui {
namespace C = core::Collegamento;
namespace {
constexpr int kHelpTopic = 2503;
const QString kNoServer = QStringLiteral("Nessun server impostato: scrivere l'indirizzo del server nella casella \"Server:\".");
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

Collegamento::Collegamento(core::Program& program, std::function<void()> openSelection, QWidget* parent)
    : QDialog(parent), program_(program), openSelection_(std::move(openSelection)), timeoutMs_(platform::Http::kDefaultTimeoutMs) {
    setObjectName("Collegamento");
    setWindowTitle("Download da Internet:");
    setModal(true);

    Frams = new QGroupBox("Aggiornameto:", this);
    Frams->setObjectName("Frams");
    CheckVrel[0] = new QCheckBox("Aggiorna  Archivio", Frams);
    CheckVrel[1] = new QCheckBox("Schedina più Picchetto", Frams);
    CheckVrel[1]->setChecked(true);
    auto* fl = new QGridLayout(Frams);
    fl->addWidget(CheckVrel[0], 0, 0);
    fl->addWidget(CheckVrel[1], 1, 0);
    for (int i = 0; i < 2; ++i) CheckVrel[static_cast<std::size_t>(i)]->setObjectName(QString("CheckVrel_%1").arg(i));

    Command2 = new QPushButton("Scarica:", this);
    Command2->setObjectName("Command2");
    Command1 = new QPushButton("Chiudi", this);
    Command1->setObjectName("Command1_1");
    Label2 = PlainLabel("", this);
    Label2->setObjectName("Label2");
    // The status holds a line or two of whatever length (a failure's reason among them): it wraps in
    // the room kept for it, so the window keeps its size when it shows.
    Label2->setWordWrap(true);
    Label2->setMinimumHeight(2 * Label2->fontMetrics().lineSpacing() + 4);
    Label2->setMinimumWidth(1);
    KeepRoomWhenHidden(Label2);
    Label2->hide();
    TextInf = new QPlainTextEdit(this);
    TextInf->setObjectName("TextInf");
    TextInf->setReadOnly(true);
    TextInf->hide();
    TextServer = new QLineEdit(QString::fromStdString(program_.archive.download.ServerHost), this);
    TextServer->setObjectName("TextServer");
    TextServer->setPlaceholderText("indirizzo del server (es. server.it o 192.168.1.2:8080)");

    Frame2 = new QGroupBox("Picchetti Scaricati da Internet, dal sito:  " + kHomePage + ":", this);
    Frame2->setObjectName("Frame2");
    auto* pl = new QGridLayout(Frame2);
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        LabelPicchetto[i] = PlainLabel("Picchetto del:", Frame2);
        LabelPicchetto[i]->setObjectName(QString("Label%1").arg(5 + k));
        MSFlPicche[i] = new Grid(Frame2);
        MSFlPicche[i]->setObjectName(QString("MSFlPicche%1").arg(k + 1));
        MSFlPicche[i]->setShape(C::kPicchettoMatches, 5, 0, 0);
        const int widths[5] = {1200, 1200, 400, 400, 400};
        for (int c = 0; c < 5; ++c) MSFlPicche[i]->setColWidthTwips(c, widths[c]);
        for (int c = 2; c < 5; ++c) MSFlPicche[i]->setColAlignment(c, Qt::AlignCenter);
        for (int r = 1; r < C::kPicchettoMatches; ++r) MSFlPicche[i]->setRowHeightTwips(r, 240);
        Option1[i] = new QRadioButton("Installa questo picchetto", Frame2);
        Option1[i]->setObjectName(QString("Option1_%1").arg(k));
        pl->addWidget(LabelPicchetto[i], 0, k);
        pl->addWidget(MSFlPicche[i], 1, k);
        pl->addWidget(Option1[i], 2, k);
        connect(Option1[i], &QRadioButton::clicked, this, [this] { Command3->show(); });
    }
    Command3 = new QPushButton("inserisci Picchetto Selezionato", Frame2);
    Command3->setObjectName("Command3");
    Command3->hide();
    pl->addWidget(Command3, 3, 1);

    auto* links = new QGroupBox(this);
    Label3 = PlainLabel("        Home  Page       ", links);
    Label4 = PlainLabel("           E-Mail         ", links);
    for (auto* l : {Label3, Label4}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    auto* ll = new QGridLayout(links);
    ll->addWidget(Label3, 0, 0);
    ll->addWidget(Label4, 0, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Frams, 0, 0, 2, 1);
    layout->addWidget(new QLabel("Server:", this), 0, 1);
    layout->addWidget(TextServer, 0, 2);
    // The help stands in the top band, which the window keeps at either height: it neither moves
    // nor drops out of sight when the picchetti frame comes or goes.
    layout->addWidget(MakeHelpButton(this, program_), 0, 3, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(Command2, 1, 1);
    layout->addWidget(Command1, 1, 2, 1, 2);
    layout->addWidget(Label2, 2, 0, 1, 4);
    layout->addWidget(TextInf, 3, 0, 1, 4);
    layout->addWidget(links, 4, 0, 1, 4);
    layout->addWidget(Frame2, 5, 0, 1, 4);
    SetHelpTopic(this, kHelpTopic, &program_);
    KeepPlace(this, program_, "Collegamento");

    connect(CheckVrel[0], &QCheckBox::clicked, this, &Collegamento::ApplyLayoutRule);
    connect(CheckVrel[1], &QCheckBox::clicked, this, &Collegamento::ApplyLayoutRule);
    connect(Command2, &QPushButton::clicked, this, &Collegamento::Scarica);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    connect(Command3, &QPushButton::clicked, this, &Collegamento::Install);
    ApplyLayoutRule();
    if (!C::IsValidServerHost(program_.archive.download.ServerHost)) {
        Label2->setText(kNoServer);
        Label2->show();
    }
}

void Collegamento::ApplyLayoutRule() {
    // The frame comes or goes before the height is set: the height the window may take follows what it shows.
    const bool picchetti = CheckVrel[1]->isChecked();
    Frame2->setVisible(picchetti);
    if (picchetti) ShowDownloadedPicchetti();
    const int stated = ui::Px(picchetti ? 10250 : 4370);
    resize(width(), std::min(std::max(stated, ui::ContentsNeed(this).height()), ui::ScreenRoomHeight(this)));
    Command2->setEnabled(CheckVrel[0]->isChecked() || CheckVrel[1]->isChecked());
}

void Collegamento::ShowDownloadedPicchetti() {
    Frame2->setEnabled(true);
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < C::kPicchettoMatches; ++r)
            for (int c = 0; c < 5; ++c) MSFlPicche[static_cast<std::size_t>(k)]->setText(r, c, QString());
    for (int k = 1; k <= 3; ++k) {
        std::string problem;
        const auto bytes = core::files::ReadBytes(program_.PathOf(C::PicchettoFile(k)), core::files::ReadBounds::Picchetto, &problem);
        if (!bytes) ReportRefusedFile(this, problem);
        const auto p = bytes ? C::ParsePicchetto(*bytes) : std::nullopt;
        if (!p) {
            Frame2->setEnabled(false);
            return;
        }
        const auto i = static_cast<std::size_t>(k - 1);
        LabelPicchetto[i]->setText("Concorso " + QString::fromStdString(p->ContestNumber) + " Picchetto del: " + QString::fromStdString(p->Date));
        for (int r = 0; r < C::kPicchettoMatches; ++r) {
            const auto m = static_cast<std::size_t>(r);
            MSFlPicche[i]->setText(r, 0, QString::fromStdString(p->Home[m]));
            MSFlPicche[i]->setText(r, 1, QString::fromStdString(p->Away[m]));
            for (int s = 0; s < 3; ++s) MSFlPicche[i]->setText(r, 2 + s, QString::number(p->Percent[m][static_cast<std::size_t>(s)]));
        }
    }
}

void Collegamento::Scarica() {
    const std::string host = TextServer->text().trimmed().toStdString();
    Label2->show();
    if (!C::IsValidServerHost(host)) {
        Label2->setText(host.empty() ? kNoServer
                                     : "Indirizzo del server non valido: scrivere solo il nome del server (ed eventualmente la porta).");
        return;
    }
    if (host != program_.archive.download.ServerHost) {
        program_.archive.download.ServerHost = host;
        // The host is used for this download all the same; only the next opening's default is lost.
        (void)C::WriteServerSetting(program_, program_.archive);
    }
    downloadInProgress_ = true;
    archiveUpdateApplied_ = false;
    Frams->setEnabled(false);
    Command2->setEnabled(false);
    C::RunCallbacks callbacks;
    callbacks.Status = [this](const std::string& text) { Label2->setText(QString::fromStdString(text)); };
    callbacks.Message = [this](const C::Notice& n) {
        archive_ui::Message m{QString::fromStdString(n.Caption), {}, archive_ui::kOk};
        for (std::size_t i = 0; i < 4; ++i) m.lines[i] = QString::fromStdString(n.Lines[i]);
        archive_ui::Show(this, m);
    };
    C::RunOptions options;
    options.Archive = CheckVrel[0]->isChecked();
    options.Picchetti = CheckVrel[1]->isChecked();
    const auto result = C::Run(program_, options, platform::Http(timeoutMs_).FetcherFor(host), callbacks);
    archiveUpdateApplied_ = result.ArchiveUpdateApplied;
    if (result.PicchettiDownloaded) {
        resize(width(), ui::Px(10250));
        ShowDownloadedPicchetti();
    }
    if (!result.ServerMessage.empty()) {
        TextInf->setPlainText(QString::fromStdString(result.ServerMessage));
        TextInf->show();
    }
    downloadInProgress_ = false;
    Label2->setText(QString::fromStdString(result.StatusLine));
    Frams->setEnabled(true);
    Command2->setEnabled(CheckVrel[0]->isChecked() || CheckVrel[1]->isChecked());
}

void Collegamento::Install() {
    for (int k = 0; k < 3; ++k) {
        if (!Option1[static_cast<std::size_t>(k)]->isChecked()) continue;
        std::string problem;
        if (!C::InstallPicchetto(program_, k + 1, &problem)) {
            // The old picchetto stays in play; the window stays for another choice.
            const QString why = problem.empty() ? QString::fromStdString(C::PicchettoFile(k + 1)) : QString::fromStdString(problem);
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il picchetto non e stato installato:", why, ""}, QString("Avviso:"));
            return;
        }
        Label2->setText("Aggiornamento effettuato regolarmente della schedina e del picchetto:");
    }
    close();
}

void Collegamento::mousePressEvent(QMouseEvent* event) {
    TextInf->hide();
    QDialog::mousePressEvent(event);
}

void Collegamento::closeEvent(QCloseEvent* event) {
    if (downloadInProgress_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Collegamento::done(int result) {
    if (downloadInProgress_) return;
    if (!closed_) {
        closed_ = true;
        const auto restore = C::RestoreEmptyArchive(program_, program_.settings, program_.archive, program_.system);
        if (!restore.Restored && !restore.Error.empty())
            Avviso::Ask(this, Avviso::OkWarning, {"", "L'archivio non e stato ripristinato:", QString::fromStdString(restore.Error), ""}, QString("Avviso:"));
        archive_ui::ShowExportNotice(this, restore.Export, program_.settings.ArchiveName);
        if (archiveUpdateApplied_ && openSelection_) openSelection_();
    }
    QDialog::done(result);
}

bool Collegamento::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label3) OpenAddress(this, kHomePage);
        if (watched == Label4) OpenAddress(this, "mailto:" + kMakerMail + "?SUBJECT=Informazioni, Consigli, Richieste:");
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
