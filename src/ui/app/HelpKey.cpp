#include "ui/app/HelpKey.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QShortcut>
#include <QWidget>

#include "core/program/Program.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "ui/app/Avviso.h"

namespace ui {

namespace {
constexpr const char* kTopicProperty = "helpContextId";

// The help pages are our own HTML: a text browser reads them, links between pages included. One
// window serves every page; it stays above the window that asked until it is closed.
void ShowHelpWindow(const QString& page, QWidget* owner) {
    static QPointer<QDialog> window;
    if (!window) {
        window = new QDialog(owner, Qt::Window);
        window->setObjectName("HelpViewer");
        window->setWindowTitle("Help:");
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName("HelpBrowser");
        browser->setOpenExternalLinks(false);
        layout->addWidget(browser);
        window->resize(640, 480);
    }
    auto* browser = window->findChild<QTextBrowser*>("HelpBrowser");
    browser->setSource(QUrl::fromLocalFile(page));
    window->show();
    window->raise();
    window->activateWindow();
}

// A modal dialog blocks the main window's application-wide F1, and most dialogs have no key of
// their own. An F1 that no shortcut took reaches this filter and opens the help of the window it was
// typed in (the topic of the nearest window up the chain, the contents when none has one).
class UnclaimedHelpKey : public QObject {
public:
    UnclaimedHelpKey(const core::Program& program, QObject* parent) : QObject(parent), program_(program) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        // The notice that says the help cannot be opened would only open itself again.
        if (window->objectName() == "Avviso") return true;
        ShowHelp(program_, HelpTopicOf(static_cast<QWidget*>(watched)));
        return true;
    }

private:
    const core::Program& program_;
};
}  // namespace

void InstallHelpKeyForDialogs(const core::Program& program, QObject* owner) {
    qApp->installEventFilter(new UnclaimedHelpKey(program, owner));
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
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    if (page.isEmpty()) {
        Avviso::Ask(owner, Avviso::OkWarning, {"", "La guida non si trova nella cartella del programma."}, QString("Help:"));
        return false;
    }
    if (platform::OpenDocument(page)) return true;
    // Without a browser the page still reads, in a small window of the program's own.
    ShowHelpWindow(page, owner);
    return true;
}

QToolButton* MakeHelpButton(QWidget* window, const core::Program& program) {
    auto* button = new QToolButton(window);
    button->setObjectName("ImageHelp");
    button->setText("?");
    button->setToolTip(" Help ");
    QObject::connect(button, &QToolButton::clicked, window, [window, &program] { ShowHelp(program, HelpTopicOf(window)); });
    return button;
}

}  // namespace ui
