#include "ui/app/HelpKey.h"

#include <QShortcut>
#include <QWidget>

#include "core/app/Program.h"
#include "platform/Help.h"

namespace ui {

namespace {
constexpr const char* kTopicProperty = "helpContextId";
}

void SetHelpTopic(QWidget* window, int topic, const core::Program* program) {
    if (!window) return;
    window->setProperty(kTopicProperty, topic);
    if (program && window->isWindow()) {
        auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, window, [program, window] { ShowHelp(*program, HelpTopicOf(window)); });
    }
}

int HelpTopicOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant topic = w->property(kTopicProperty);
        if (topic.isValid()) return topic.toInt();
    }
    return 0;
}

bool ShowHelp(const core::Program& program, int topic) {
    // The program folder holds the help once the first start has copied it; a build runs from its tree.
    return platform::Help::ShowTopic(program.ProgramFolder, topic) || platform::Help::ShowTopic(program.ShippedDataFolder, topic);
}

}  // namespace ui
