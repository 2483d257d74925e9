#pragma once
// How the forecast windows show their modal dialogs: exec() by default; tests put a runner in its
// place that drives the dialog and closes it.
#include <QDialog>
#include <functional>

namespace ui::forecast {

using ModalRunner = std::function<void(QDialog&)>;
void SetModalRunner(ModalRunner runner);
// Shows the dialog modally (or hands it to the runner) and returns its result code.
int RunModal(QDialog& dialog);

}  // namespace ui::forecast
