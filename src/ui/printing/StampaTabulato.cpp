#include "ui/printing/StampaTabulato.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/printing/Il9.h"
#include "platform/printing/SlipPages.h"
#include "core/printing/TabulatoReport.h"
#include "core/system/Il9Options.h"
#include "core/system/StoreRows.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Shell.h"
#include "ui/common/DigitBox.h"
#include "ui/common/FormPosition.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/ReportedMerge.h"
#include "ui/common/RunReporter.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace ui {

namespace T = core::StampaTabulato;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kHelpTopic = 2505;

constexpr const char* kFontOptionFile = "andor/caratt.txt";
constexpr const char* kSuspend = "Sospendi";

// The print surface as the report's canvas.
class PreviewCanvas : public T::ReportCanvas {
public:
    explicit PreviewCanvas(platform::printing::cPrinterPreview& p) : p_(p) {}
    bool NewPage(int fontSize) override {
        p_.NewPage();
        if (p_.Failed()) return false;
        p_.ScaleMode(0, 0, 210, 297);
        p_.SetFontName("Courier New");
        p_.SetFontSize(fontSize);
        p_.SetForeColor(T::kBlack);
        p_.SetBackColor(T::kWhite);
        p_.SetFontItalic(false);
        p_.SetFontStrikethru(false);
        p_.SetOrientation(1);
        return true;
    }
    void SetFontName(const std::string& name) override { p_.SetFontName(Q(name)); }
    void SetFontSize(int points) override { p_.SetFontSize(points); }
    void SetFontBold(bool bold) override {
        if (p_.FontBold() != bold) p_.SetFontBold(bold);
    }
    void SetBackColor(uint32_t colour) override { p_.SetBackColor(colour); }
    void DrawText(int x1, int y1, int x2, int y2, const std::string& text, bool centred, uint32_t colour) override {
        p_.DrawText(x1, y1, x2, y2, Q(text), 256 | (centred ? 1 : 0), colour);
    }
    void DrawRect(int x1, int y1, int x2, int y2, uint32_t line, uint32_t fill) override { p_.DrawRect(true, x1, y1, x2, y2, line, fill); }

private:
    platform::printing::cPrinterPreview& p_;
};

}  // namespace

StampaTabulato::StampaTabulato(core::Program& program, int request, platform::printing::Printer* printer, QWidget* parent)
    : QDialog(parent), program_(program), request_(request), printer_(printer) {
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::printing::Printer>(program_.ProgramFolder);
        printer_ = ownPrinter_.get();
    }
    setObjectName("StampaTabulato");
    setWindowTitle("Stampa:");
    SetHelpTopic(this, kHelpTopic, &program_);
    VersionText = QCoreApplication::applicationVersion();
    if (VersionText.isEmpty()) VersionText = "0.1.0";
    auto* root = new QVBoxLayout(this);

    FrameSSS = new QGroupBox("Stampante", this);
    FrameSSS->setObjectName("FrameSSS");
    auto* pr = new QHBoxLayout(FrameSSS);
    Combo1 = new QComboBox(FrameSSS);
    Combo1->setObjectName("Combo1");
    ComPropieta = new QPushButton("Propietà.", FrameSSS);
    ComPropieta->setObjectName("ComPropieta");
    pr->addWidget(Combo1, 1);
    pr->addWidget(ComPropieta);
    root->addWidget(FrameSSS);

    FrameCarattere = new QGroupBox("Carattere:", this);
    FrameCarattere->setObjectName("FrameCarattere");
    auto* fo = new QHBoxLayout(FrameCarattere);
    const char* fonts[] = {"Piccolo", "Normale", "Grande"};
    for (int i = 0; i < 3; ++i) {
        OptionCarattere[static_cast<std::size_t>(i)] = new QRadioButton(fonts[i], FrameCarattere);
        OptionCarattere[static_cast<std::size_t>(i)]->setObjectName(QString("OptionCarattere%1").arg(i));
        fo->addWidget(OptionCarattere[static_cast<std::size_t>(i)]);
        // A click runs the handler even on the option already chosen, so the sizes always follow it.
        connect(OptionCarattere[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OptionCarattere_Click(i); });
    }
    root->addWidget(FrameCarattere);

    Framess = new QGroupBox("Imposta  prospetto:", this);
    Framess->setObjectName("Framess");
    auto* fs = new QGridLayout(Framess);
    const char* sections[] = {"Pronostico + Picchetto", "Condizioni", "Colonne filtro and", "Colonne filtro  AND OR",
                              "Stampa Colonne", "Link Condizioni, e Punti tra Condizioni"};
    for (int k = 0; k < 6; ++k) {
        auto*& box = ChStampa[static_cast<std::size_t>(k)];
        box = new QCheckBox(sections[k], Framess);
        box->setObjectName(QString("ChStampa%1").arg(k));
        fs->addWidget(box, k, 0, 1, 3);
        connect(box, &QCheckBox::toggled, this, [this, k] { ChStampa_Click(k); });
    }
    ChStampaSelez = new QCheckBox("Seleziona Tutto", Framess);
    ChStampaSelez->setObjectName("ChStampaSelez");
    fs->addWidget(ChStampaSelez, 6, 0, 1, 3);
    connect(ChStampaSelez, &QCheckBox::toggled, this, [this] { ChStampaSelez_Click(); });
    fs->addWidget(new QLabel("Numero copie", Framess), 7, 0);
    TextCopie = new QLineEdit("1", Framess);
    TextCopie->setObjectName("TextCopie");
    TextCopie->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), TextCopie));
    fs->addWidget(TextCopie, 7, 1);
    HScroll1 = new QScrollBar(Qt::Horizontal, Framess);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setRange(1, 99);
    fs->addWidget(HScroll1, 7, 2);
    connect(TextCopie, &QLineEdit::textChanged, this, [this] { TextCopie_Change(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    root->addWidget(Framess);

    auto* buttons = new QHBoxLayout;
    AnteprimaStampa = new QPushButton("Anteprima", this);
    AnteprimaStampa->setObjectName("AnteprimaStampa");
    AnteprimaStampa->setToolTip(" Anteprima di stampa ");
    buttons->addWidget(AnteprimaStampa);
    const char* bottom[] = {"Stampa", "Chiudi", "Annulla:"};
    for (int i = 0; i < 3; ++i) {
        PulsanteGiu[static_cast<std::size_t>(i)] = new QPushButton(bottom[i], this);
        PulsanteGiu[static_cast<std::size_t>(i)]->setObjectName(QString("PulsanteGiu%1").arg(i));
        connect(PulsanteGiu[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { PulsanteGiu_Click(i); });
    }
    buttons->addWidget(PulsanteGiu[0]);
    buttons->addWidget(PulsanteGiu[1]);
    buttons->addWidget(MakeHelpButton(this, program_));
    root->addLayout(buttons);
    connect(AnteprimaStampa, &QPushButton::clicked, this, [this] { AnteprimaStampa_Click(); });

    FrameS = new QGroupBox(this);
    FrameS->setObjectName("FrameS");
    auto* sheets = new QHBoxLayout(FrameS);
    sheets->addWidget(new QLabel("Numero Fogli:", FrameS));
    for (int i = 0; i < 2; ++i) {
        TextSched[static_cast<std::size_t>(i)] = new QLineEdit(FrameS);
        TextSched[static_cast<std::size_t>(i)]->setReadOnly(true);
        TextSched[static_cast<std::size_t>(i)]->setObjectName(QString("TextSched%1").arg(i));
    }
    sheets->addWidget(TextSched[0]);
    sheets->addWidget(new QLabel("N° Foglio", FrameS));
    sheets->addWidget(TextSched[1]);
    PulsanteGiu[2]->setParent(FrameS);
    sheets->addWidget(PulsanteGiu[2]);
    FrameS->setVisible(false);

    FrameProgress = new QGroupBox(this);
    FrameProgress->setObjectName("FrameProgress");
    auto* progress = new QHBoxLayout(FrameProgress);
    progress->addWidget(new QLabel("Accoppamento In corso..   Fase=", FrameProgress));
    Label3 = new QLabel(FrameProgress);
    Label3->setObjectName("Label3");
    progress->addWidget(Label3);
    ProgrBar = new QProgressBar(FrameProgress);
    ProgrBar->setObjectName("ProgrBar");
    progress->addWidget(ProgrBar, 1);
    FrameProgress->setVisible(false);
    // The sheet count of a build and the progress of a merge never show together: they share one
    // place that is there from the start, so the window keeps its size and its buttons their places.
    root->addWidget(OnePlace(this, {FrameS, FrameProgress}));

    // ---- load ----
    auto& settings = program_.settings;
    program_.flags.CancelRequested = 0;
    program_.system.PrintResult = 0;
    state_.SavedColumnsPerSlip = static_cast<int16_t>(settings.ColumnsPerSlip);
    settings.ColumnsPerSlip = 10;  // the listing groups its columns in slips of 10
    KeepPlace(this, program_, "StampaTabulato");
    state_.CopyCount = 1;
    LoadFontOption();
    auto& sys = program_.system;
    sys.UseMergedRows = (program_.tables.OpeningMode == "CedolinaNo" || sys.SystemColumnCount < core::ImpostaStampa::kMaxPrintableColumns) ? 1 : 0;
    if (sys.UseMergedRows == 0) {
        ChStampa[4]->setChecked(false);
        ChStampa[4]->setEnabled(false);
    }
    listPrinters();
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(ComPropieta, &QPushButton::clicked, this, [this] {
        const QString name = Q(program_.settings.LastUsedPrinter).trimmed();
        if (!name.isEmpty() && name != kPdfPrinterChoice) platform::printing::ShowPrinterProperties(*printer_, name, this);
    });
    state_.SheetShown = [this](int n) { TextSched[1]->setText(QString::number(n)); };
}

StampaTabulato::~StampaTabulato() {
    // A window let go without closing (a test, an owner that ends) still gives the settings back.
    state_.PrintJobState = 0;
    mayClose();
}

void StampaTabulato::listPrinters() {
    platform::printing::FillPrinterList(*Combo1, *printer_, program_.settings.LastUsedPrinter);
}

void StampaTabulato::Combo1_Click() {
    if (SelectPrinterByName(*printer_, Combo1->currentText())) program_.settings.LastUsedPrinter = Combo1->currentText().toStdString();
}

void StampaTabulato::OptionCarattere_Click(int index) {
    if (index < 0 || index > 2) return;
    OptionCarattere[static_cast<std::size_t>(index)]->setChecked(true);
    T::ApplyFontOption(state_, index);
}

void StampaTabulato::LoadFontOption() {
    std::string problem;
    const auto bytes = core::files::ReadText(program_.PathOf(kFontOptionFile), core::files::ReadBounds::SmallState, &problem);
    // A refused file is told, and the window takes the option a missing file gives.
    ReportRefusedFile(this, problem);
    int option = 1;
    if (bytes) {
        core::text::Reader reader(*bytes);
        if (auto v = reader.Int()) option = (*v < 0 || *v > 2) ? 1 : static_cast<int>(*v);
    }
    OptionCarattere_Click(option);
}

void StampaTabulato::SaveFontOption() {
    core::text::FileWriter out;
    out.Num(T::FontOptionOf(state_));
    // Only the next opening's font option is lost.
    (void)core::files::WriteAtomicMakingFolder(program_.PathOf(kFontOptionFile), out.Bytes());
}

void StampaTabulato::ChStampa_Click(int index) {
    auto* box = ChStampa[static_cast<std::size_t>(index)];
    state_.SectionChosen[static_cast<std::size_t>(index)] = box->isChecked() ? 1 : 0;
    if (index == 4 && program_.system.UseMergedRows == 0) {
        const QSignalBlocker block(box);
        box->setChecked(false);
        box->setEnabled(false);
        state_.SectionChosen[4] = 0;
    }
}

void StampaTabulato::ChStampaSelez_Click() {
    const bool on = ChStampaSelez->isChecked();
    ChStampaSelez->setText(on ? "Deseleziona Tutto" : "Seleziona Tutto");
    for (int k = 0; k < 6; ++k) {
        auto* box = ChStampa[static_cast<std::size_t>(k)];
        if (box->isChecked() != on) box->setChecked(on);  // runs the box's own click
        else ChStampa_Click(k);
    }
}

void StampaTabulato::TextCopie_Change() {
    const QString t = TextCopie->text();
    const auto n = TypedNumber<int32_t>(t);
    if (t.isEmpty() || !n || *n <= 0) {
        state_.CopyCount = 1;
        if (t != "1") {
            const QSignalBlocker block(TextCopie);
            TextCopie->setText("1");
        }
        return;
    }
    state_.CopyCount = *n;
}

void StampaTabulato::HScroll1_Change() {
    state_.CopyCount = HScroll1->value();
    const QSignalBlocker block(TextCopie);
    TextCopie->setText(QString::number(state_.CopyCount));
}

void StampaTabulato::ReportPrinterError(int n) {
    if (n == 482 || n == 484) {
        const auto box = core::ImpostaStampa::PrinterErrorFor(n, "");
        // The button pressed is the window's MessageAnswer from now on, as for the other boxes.
        request_ = AskStandard(this, StandardBox::Information, Q(box.Title), Q(box.Text));
    } else if (n == 483) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il driver della stampante in uso non supportato dal programma.", "Stampante dos non supportata.",
                                "Usare una stampante che usa la memoria di Windows"}, QString("Errore dalla stampante:"));
    } else if (n == 53 || n == 62) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Sistema non elaborato", "inesistente o manomesso."}, QString("File manomesso o inesistente:"));
    } else {
        Avviso::ShowUnexpectedError(this, n, QStringLiteral("Errore  Imprevisto  N° = "));
    }
}

void StampaTabulato::lockWhileBuilding(bool locked) {
    PulsanteGiu[0]->setEnabled(!locked);
    AnteprimaStampa->setEnabled(!locked);
    FrameSSS->setEnabled(!locked);
    FrameCarattere->setEnabled(!locked);
    Framess->setEnabled(!locked);
}

bool StampaTabulato::prepareRows() {
    auto& sys = program_.system;
    rows_.clear();
    if (request_ == 98) {
        // The caller put the rows, 15 positions each, into the system's columns.
        const int32_t n = std::max<int32_t>(sys.MergedRowCount, 0);
        const auto& cols = sys.SystemColumns;
        const std::size_t have = std::min<std::size_t>(static_cast<std::size_t>(n), cols.LastColumn());
        for (std::size_t c = 1; c <= have; ++c) {
            core::PerTutti::StoreRow row{};
            for (int m = 1; m <= 15; ++m) row[static_cast<std::size_t>(m - 1)] = cols.at(m, c);
            rows_.push_back(row);
        }
        return true;
    }
    const auto file = core::PerTutti::StoreFile(program_.ProgramFolder, sys.SystemName);
    const bool il9 = sys.UseMergedRows == 1 && sys.Il9Participation == 2 && core::PlaysIl9(sys.MatchCount);
    // Stores the rows and records their count; a failed write leaves no count claiming rows the file
    // lacks, and says so. The listing still prints from the rows in memory.
    auto storeRows = [&](bool marked) {
        std::string error;
        const bool saved = marked ? core::PerTutti::SaveSystemColumns15(file, rows_, true, &error)
                                  : core::PerTutti::SaveSystemColumns(file, rows_, &error);
        sys.MergedRowCount = sys.StoredMergedRowCount = saved ? static_cast<int32_t>(rows_.size()) : 0;
        if (!saved)
            Avviso::Ask(this, Avviso::OkWarning, {"", "Le righe del sistema non sono state salvate:", Q(error), "Il tabulato usa quelle in memoria."},
                        QString("Avviso:"));
    };
    // Runs a merge with its progress frame and the "Sospendi" caption; false when suspended, which
    // drops the half-merged rows: the system keeps its columns and the row file what it held.
    auto runMerge = [&](const std::function<T::MergeForPrintResult(const core::merge::MergeControl&)>& merge) {
        FrameProgress->setVisible(true);
        state_.PrintJobState = 1;
        PulsanteGiu[1]->setText(kSuspend);
        RunReporter reporter(QStringLiteral("StampaTabulato.MergeForPrint"), [this] { return state_.PrintJobState == 3; });
        const ReportedMerge shown(reporter, [this](const core::merge::MergeProgress& p) {
            Label3->setText(QString::number(p.Pass));
            ProgrBar->setRange(1, static_cast<int>(std::clamp<int64_t>(p.Maximum, 1, INT32_MAX)));
            ProgrBar->setValue(static_cast<int>(std::min<int64_t>(p.Value, INT32_MAX)));
        });
        auto result = merge(shown.Control());
        FrameProgress->setVisible(false);
        if (result.Suspended) {
            sys.MergedRowCount = 0;
            state_.PrintJobState = 0;
            return false;
        }
        rows_ = std::move(result.Rows);
        return true;
    };
    auto mergeColumns = [&] {
        if (sys.UseMergedRows != 1) {
            rows_ = core::PerTutti::RowsOfColumns(sys.SystemColumns, sys.SystemColumnCount);
            return true;
        }
        if (!runMerge([this](const core::merge::MergeControl& c) { return T::MergeForPrint(program_, c); })) return false;
        // With "il 9" the rows are stored once below, with their marks.
        if (!il9) storeRows(false);
        return true;
    };

    bool fresh = sys.MergedRowCount == 0;
    if (!fresh) {
        auto stored = core::PerTutti::LoadSystemColumns(file, sys.MergedRowCount, sys.UseMergedRows == 1);
        if (stored) {
            rows_ = std::move(*stored);
            // Rows stored without any mark (merged for the slips) cannot say which columns play "il 9"
            // once per equal group: they are built again from the columns.
            const bool unmarked = std::none_of(rows_.begin(), rows_.end(), [](const auto& r) { return r[14] == 1; });
            if (il9 && sys.Il9OncePerEqualColumns == 2 && unmarked && sys.SystemColumnCount > 0) fresh = true;
        } else {
            sys.MergedRowCount = sys.StoredMergedRowCount = 0;
            fresh = true;
        }
    }
    if (fresh) {
        if (il9 && sys.Il9OncePerEqualColumns == 2) {
            // The columns with their marks, merged only with rows of the same mark, stored with them.
            core::StampaSingola2::CopyColumnsForPrint(program_, rows_);
            auto marked = std::move(rows_);
            if (!runMerge([&](const core::merge::MergeControl& c) { return T::MergeForPrintAlt(program_, std::move(marked), c); })) return false;
            storeRows(true);
            return true;
        }
        if (!mergeColumns()) return false;
    }
    if (il9) {
        // The marks and the count of "il 9" columns follow the rows as they are now, however they
        // were stored.
        core::StampaSingola2::CountColumnsToPrint(program_, rows_);
        storeRows(true);
    }
    return true;
}

T::ListingInput StampaTabulato::listingInput(RunReporter& reporter) const {
    T::ListingInput in;
    const auto& sys = program_.system;
    in.MatchCount = sys.MatchCount;
    in.RowCount = static_cast<int32_t>(rows_.size());
    in.UseMergedRows = sys.UseMergedRows != 0;
    in.Il9Line = sys.Il9Participation == 2;
    in.Row = [this](int32_t r) { return rows_[static_cast<std::size_t>(r - 1)]; };
    // After every block; "Annulla:" is heard by time.
    in.BetweenBlocks = [this, &reporter] { return program_.system.PrintResult != 100 && reporter.Report(); };
    return in;
}

T::ListingHeaderInput StampaTabulato::listingHeader() const {
    const auto& sys = program_.system;
    const auto& set = program_.settings;
    T::ListingHeaderInput h;
    h.top.UseShares = program_.tables.QuoteCount >= 2;
    h.top.Shares = program_.tables.QuoteCount;
    h.top.PaidColumns = static_cast<int64_t>(sys.SystemColumnCount) + sys.Il9ColumnCount;
    h.top.ColumnPrice = set.ColumnPrice;
    h.top.CurrencyName = set.CurrencyName;
    h.top.ShopName = set.ShopName;
    h.top.ShopKind = set.ShopKind;
    h.top.ShopKindText = set.ShopKindText;
    h.top.ShopAddress = set.ShopAddress;
    h.top.ShopTown = set.ShopTown;
    h.top.ShopPhone = set.ShopPhone;
    h.top.VersionText = VersionText.toStdString();
    h.ContestNumber = program_.picchetto.PicchettoContestNumber;
    h.SystemDescription = sys.SystemDescription;
    h.SystemName = sys.SystemName;
    h.ReducedColumnCount = sys.SystemColumnCount;
    h.Il9ColumnCount = sys.Il9ColumnCount;
    h.Guarantee = sys.GuaranteePoints;
    h.MatchCount = sys.MatchCount;
    for (std::size_t m = 1; m <= 14; ++m) {
        h.HomeTeams[m] = program_.picchetto.HomeTeams[m - 1];
        h.AwayTeams[m] = program_.picchetto.AwayTeams[m - 1];
    }
    if (FillListingHeader) FillListingHeader(h);
    return h;
}

void StampaTabulato::AnteprimaStampa_Click() {
    auto& sys = program_.system;
    state_.ReportSheetNumber = 0;
    program_.flags.CancelRequested = 0;
    preview_ = std::make_unique<Frm_P2>(program_, *printer_, this);
    auto& surface = preview_->Preview2();
    platform::printing::PrintJob job(surface, program_.flags);
    PreviewCanvas canvas(surface);
    state_.ReportPreview = &canvas;
    state_.PageFailed = false;
    surface.SetOrientation(1);
    surface.StartDoc();
    if (job.Failed()) {
        // The surface has said why; nothing is drawn, counted or shown.
        state_.ReportPreview = nullptr;
        preview_.reset();
        finishBuild();
        return;
    }
    surface.ScaleMode(0, 0, 210, 297);
    surface.SetFontName("Courier New");
    surface.SetFontSize(state_.ReportFontSize);
    surface.SetForeColor(T::kBlack);
    surface.SetBackColor(T::kWhite);
    surface.SetFontItalic(false);
    surface.SetFontStrikethru(false);
    state_.ReportY = 0;
    state_.ReportLineStyle = 0;
    const bool listing = state_.SectionChosen[4] == 1;
    if (listing && sys.SystemColumnCount == 0 && !(request_ == 98 && sys.MergedRowCount > 0)) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {Q("Il sistema = " + sys.SystemName), "Non contiene nessuna colonna !", "bisogna andare allo sviluppo prima di",
                     "poter stampare le colonne."},
                    QString("Colonne inesistenti:"));
        state_.ReportPreview = nullptr;
        preview_.reset();
        program_.system.PrintResult = 0;
        reject();
        return;
    }
    lockWhileBuilding(true);
    if (listing && !prepareRows()) {
        state_.ReportPreview = nullptr;
        preview_.reset();
        PulsanteGiu[1]->setText("Chiudi");
        finishBuild();
        return;
    }
    FrameS->setVisible(true);
    PulsanteGiu[1]->setText(QString());
    PulsanteGiu[1]->setEnabled(false);
    RunReporter reporter(QStringLiteral("StampaTabulato.PrintColumnListing"), [this] { return program_.system.PrintResult == 100; });
    reporter.Paint({});

    if (request_ == 97 || request_ == 98 || request_ == 99) {
        state_.MatchRowLabels.fill("   ");
        if (request_ == 98) {
            state_.ReportLineStyle = 2;
            T::PrintLine(state_, "Nome = " + sys.SystemName + "   Colonne N° =" + T::SignedText(static_cast<long long>(sys.SystemColumnCount)) +
                                     " +" + T::SignedText(static_cast<long long>(sys.Il9ColumnCount)));
            state_.ReportLineStyle = 0;
        } else {
            T::PrintHeader(state_, listingHeader());
            sys.ReducedColumnCount = sys.SystemColumnCount;
        }
        T::PrintColumnListing(state_, listingInput(reporter));
    } else {
        T::ReportContext context;
        context.VersionText = VersionText.toStdString();
        context.Cancelled = program_.flags.CancelRequested == 1;
        context.Listing = listingInput(reporter);
        const int error = T::PrintSystemReport(state_, program_, context);
        if (error == T::kErrRankFileMissing && !context.RankFileProblem.empty()) ReportRefusedFile(this, context.RankFileProblem);
        else if (error != 0) ReportPrinterError(error);
    }
    state_.ReportPreview = nullptr;
    if (!surface.Finish()) {
        state_.PageFailed = false;
        preview_.reset();
        finishBuild();
        return;
    }
    lastPages_ = surface.Pages();
    TextSched[0]->setText(QString::number(lastPages_));
    if (sys.PrintResult == 999) {
        copiesSent_ = 0;
        // A copy takes far longer than a repaint: the counts are shown and "Annulla:" is heard before each.
        RunReporter copies(QStringLiteral("StampaTabulato.PrintCopies"), [this] { return program_.system.PrintResult == 100; });
        for (int copy = 1; copy <= state_.CopyCount; ++copy) {
            if (sys.PrintResult == 100) break;
            copies.Paint([&] {
                TextSched[0]->setText(QString::number(state_.CopyCount));
                TextSched[1]->setText(QString::number(copy));
            });
            if (copies.Stopped()) break;
            if (surface.PrintReport()) ++copiesSent_;
        }
    } else if (sys.PrintResult != 100 && program_.flags.CancelRequested != 1) {
        if (ShowPreview) ShowPreview(*preview_);
        else preview_->exec();
    }
    finishBuild();
}

void StampaTabulato::finishBuild() {
    state_.ReportY = 0;
    state_.PrintJobState = 0;
    lockWhileBuilding(false);
    PulsanteGiu[1]->setEnabled(true);
    PulsanteGiu[1]->setText("Chiudi");
    FrameS->setVisible(false);
    program_.system.PrintResult = 0;
}

void StampaTabulato::PulsanteGiu_Click(int index) {
    if (index == 0) {
        // A printer no longer there gives way to the last installed one.
        (void)SelectPrinterByName(*printer_, Q(program_.settings.LastUsedPrinter));
        const QString device = platform::printing::CurrentPrinterChoice(*printer_);
        const int answer = Avviso::Ask(this, Avviso::YesCancelWarning,
                                       {"", "Accettarsi che la carta sia inserita", " a sufficienza nella stampante.",
                                        "Premere 'Sì' Per Procedere con la Stampa.:"},
                                       "Stampante in corso... " + device);
        if (answer != Avviso::Yes) return;
        program_.system.PrintResult = 999;
        AnteprimaStampa_Click();
    } else if (index == 1) {
        if (PulsanteGiu[1]->text() == kSuspend) {
            PulsanteGiu[1]->setText(QString());
            lockWhileBuilding(false);
            state_.PrintJobState = 3;
            return;
        }
        close();
    } else if (index == 2) {
        program_.system.PrintResult = 100;
    }
}

bool StampaTabulato::mayClose() {
    if (state_.PrintJobState == 1) return false;  // a merge is running
    if (closing_) return true;
    closing_ = true;
    program_.settings.ColumnsPerSlip = state_.SavedColumnsPerSlip;
    program_.flags.CancelRequested = 0;
    SaveFontOption();
    // The rows stay in the system's row file; the table in memory is let go.
    program_.system.MergedRows.assign(1, 0);
    return true;
}

void StampaTabulato::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void StampaTabulato::reject() {
    if (!mayClose()) return;
    QDialog::reject();
}

void OpenListingWindow(QWidget* owner, core::Program& program, int request, const std::function<void(StampaTabulato&)>& prepare) {
    StampaTabulato window(program, request, nullptr, owner);
    window.ChStampa[4]->setChecked(true);
    if (prepare) prepare(window);
    window.AnteprimaStampa_Click();
    window.close();
}

void InstallListingPrinting(Shell& main, core::Program& program) {
    main.setMenuHandler(Shell::Menu::MenuStampa, 3, [&main, &program] {
        StampaTabulato window(program, 0, nullptr, &main);
        window.exec();
    });
}

}  // namespace ui
