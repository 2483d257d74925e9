#pragma once
// The shell's fixture (temporary program folder, answered message box) plus an answered modal
// runner for the forecast dialogs.
#include <QDialog>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "core/forecast/Picchetto.h"
#include "ui/app/Modal.h"

namespace test {

class ForecastFixture : public ShellFixture {
protected:
    // The small runs show every step, and a timer stops them at their first.
    EveryReportYields everyReportYields_;
    void SetUp() override {
        ShellFixture::SetUp();
        EXPECT_TRUE(core::paths::EnsureProgramFolder(program.ProgramFolder, {}));
        ui::SetModalRunner([this](QDialog& d) {
            shown.push_back(d.objectName().isEmpty() ? d.windowTitle() : d.objectName());
            if (dialogs.empty()) return;
            auto next = std::move(dialogs.front());
            dialogs.pop_front();
            next(d);
        });
    }
    void TearDown() override {
        ui::SetModalRunner({});
        ShellFixture::TearDown();
    }
    void WritePicchetto(const std::string& relative, const core::PicchettoFile::Record& record,
                        const core::FormulaRowArray* rows = nullptr) {
        const auto path = program.PathOf(relative);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(core::PicchettoFile::Write(path, record, core::PicchettoFile::RowLayout::Plain, rows));
    }
    std::string ReadFile(const std::string& relative) const {
        std::ifstream in(program.PathOf(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::deque<std::function<void(QDialog&)>> dialogs;  // what each modal dialog does, in order
    QStringList shown;                                  // the dialogs shown, by name
};

}  // namespace test
