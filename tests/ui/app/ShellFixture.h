#pragma once
// A program on a temporary folder, with the message box and the desktop answered by the test.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "platform/Desktop.h"
#include "platform/Mixer.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/app/Modal.h"
#include "StandardBoxAnswers.h"

namespace test {

struct SeenBox {
    int style = 0;
    QString title;
    QStringList lines;
    int boxWidth = 0;
};

// A desktop's own box as it was laid out.
struct SeenStandardBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program.ProgramFolder = dir.path().toStdString();
        program.ShippedDataFolder = VREL_DATA;
        std::filesystem::create_directories(program.ProgramFolder / "qmr");
        std::filesystem::create_directories(program.ProgramFolder / "enal");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("user-settings"));
        ui::Avviso::SetAnswerProvider([this](ui::Avviso& box) {
            boxes.push_back({box.code(), box.windowTitle(), {box.lineText(1), box.lineText(2), box.lineText(3), box.lineText(4)},
                             box.boxWidthTwips()});
            if (answers.empty()) return;  // closed with the title bar's button
            const int answer = answers.front();
            answers.pop_front();
            box.press(answer);
        });
        // The desktop's own boxes too: the next of `standardAnswers`, or else closed from the title bar.
        platform::printing::SetStandardBoxProvider([this](const platform::printing::MessageRequest& request, QMessageBox& box) {
            SeenStandardBox seen{box.windowTitle(), box.text(), box.icon(), {}};
            for (QAbstractButton* b : box.buttons()) seen.buttons << b->text();
            standardBoxes.push_back(seen);
            if (standardAnswers.empty()) return request.yesNo ? platform::printing::kAnswerNo : platform::printing::kAnswerOk;
            const int answer = standardAnswers.front();
            standardAnswers.pop_front();
            return answer;
        });
        platform::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return desktopAnswers;
        });
        // The dialogs the forecast window shows on its own (the archive choice after a switch of
        // the match count) are closed at once unless a test drives them.
        ui::SetModalRunner([](QDialog&) {});
        // No test reads or sets the machine's own speakers volume.
        platform::Midi::SetMixerProgram("/no/such/mixer");
    }
    void TearDown() override {
        ui::Avviso::SetAnswerProvider({});
        ui::Avviso::Unload();
        AnswerStandardBoxes({});
        platform::Midi::SetMixerProgram({});
        platform::SetUrlOpener({});
        ui::SetModalRunner({});
    }
    void Touch(const std::string& rel) {
        std::filesystem::create_directories((program.ProgramFolder / rel).parent_path());
        std::ofstream(program.ProgramFolder / rel) << "x";
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(program.ProgramFolder / rel); }
    // A rank file of `count` sign codes 1, 2, 4 in turn in the data folder of `matches`: enough for
    // an expansion to run, whatever the picchetto.
    void WriteRankFile(const char* name, int count, int matches) {
        const auto folder = program.ProgramFolder / core::paths::DataFolderName(matches);
        std::filesystem::create_directories(folder);
        std::ofstream f(folder / name);
        for (int i = 0; i < count; ++i) f << " " << (1 << (i % 3)) << " \n";
    }
    // Immediate real calculation on, a complete forecast, and an expansion worker that only counts
    // its runs in `runs` and then calls `worker`, when given.
    void CountImmediateRuns(std::function<void(core::Program&)> worker = {}) {
        program.settings.ImmediateCalculation = 1;
        program.settings.RecalcMode = 1;
        program.flags.ForecastComplete = 1;
        program.engine.Workers.Expansion = [this, worker, &p = program]() {
            ++runs;
            p.flags.StopCalculation = 0;
            if (worker) worker(p);
        };
    }
    // Runs `action` once the next modal dialog of type Dialog is up (its exec() is running), and
    // closes the dialog if the action left it open.
    template <class Dialog> static void WhenDialogShown(std::function<void(Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            if (dialog->isVisible()) dialog->close();
        });
    }
    void WriteRankFiles(int matches) {
        WriteRankFile("ter.ter", 39 + 81, matches);
        WriteRankFile("terf3.ter", 13 * 27, matches);
        WriteRankFile("terf4.ter", 13 * 81, matches);
    }

    // The printer of the printing windows' tests: one installed printer, "Alfa", whatever printers the
    // machine has, and every job into `pdf` in the test's folder.
    std::unique_ptr<platform::printing::Printer> PdfPrinter(const QString& pdf = QStringLiteral("out.pdf")) const {
        auto p = std::make_unique<platform::printing::Printer>(program.ProgramFolder);
        p->SetInstalledOverride(QStringList{"Alfa"});
        p->SetPdfOutput(dir.filePath(pdf));
        return p;
    }

    QTemporaryDir dir;
    core::Program program;
    std::deque<int> answers;     // buttons the provider presses, in order
    std::vector<SeenBox> boxes;  // every box shown
    std::deque<int> standardAnswers;               // codes the desktop's own boxes answer, in order
    std::vector<SeenStandardBox> standardBoxes;    // every desktop's own box shown
    std::vector<QUrl> opened;    // everything handed to the desktop
    bool desktopAnswers = true;
    int runs = 0;                // expansions run (CountImmediateRuns)
};

}  // namespace test
