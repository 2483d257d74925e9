#pragma once
// The main window: menus, toolbar and status bar around the child windows.
#include <QMainWindow>

class QMdiArea;

namespace core { struct Program; }

namespace ui {

class QMRPelvano : public QMainWindow {
    Q_OBJECT
public:
    explicit QMRPelvano(core::Program& program, QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdi_; }

private:
    core::Program& program_;
    QMdiArea* mdi_ = nullptr;
};

}  // namespace ui
