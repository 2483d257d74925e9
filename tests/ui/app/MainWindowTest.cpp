#include "core/app/Program.h"
#include "ui/app/QMRPelvano.h"

#include <QMdiArea>
#include <gtest/gtest.h>

TEST(QMRPelvano, OpensWithItsChildArea) {
    core::Program program;
    ui::QMRPelvano window(program);
    window.show();
    EXPECT_NE(window.mdiArea(), nullptr);
    EXPECT_EQ(window.objectName(), "QMRPelvano");
}
