#include "ui/app/QMRPelvano.h"

#include <QMdiArea>

#include "core/app/Program.h"

namespace ui {

QMRPelvano::QMRPelvano(core::Program& program, QWidget* parent) : QMainWindow(parent), program_(program) {
    setObjectName("QMRPelvano");
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    resize(1024, 720);
}

}  // namespace ui
