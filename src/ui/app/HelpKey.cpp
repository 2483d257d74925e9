#include "ui/app/HelpKey.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

#include "core/app/Program.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "ui/app/Avviso.h"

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
    QString page = platform::Help::TopicPage(program.ProgramFolder, topic);
    if (page.isEmpty()) page = platform::Help::TopicPage(program.ShippedDataFolder, topic);
    if (!page.isEmpty() && platform::OpenDocument(page)) return true;
    // Without a browser the key would do nothing at all: the user is told, over the window that asked.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    if (page.isEmpty())
        Avviso::Ask(owner, 113, {"", "La guida non si trova nella cartella del programma."}, QString("Help:"));
    else
        Avviso::Ask(owner, 113, {"", "Nessun programma disponibile per aprire la guida:", page}, QString("Help:"));
    return false;
}

}  // namespace ui
