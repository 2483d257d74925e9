#include "ui/archive/ArchiveMessages.h"

#include "ui/app/Avviso.h"

namespace ui::archive_ui {
namespace {
AnswerProvider& Provider() {
    static AnswerProvider provider;
    return provider;
}
}  // namespace

QString Message::Text() const {
    QStringList shown;
    for (const auto& l : lines)
        if (!l.isEmpty()) shown << l;
    return shown.join(QLatin1Char('\n'));
}

Message MissingArchive(const QString& name) {
    // The choice of archive opens only after a change of the matches in play: the box names that way.
    return {"Archivio mancante:",
            {"L'archivio in uso " + (name.isEmpty() ? QString("(nessuno)") : "\"" + name + "\"") + " non esiste.",
             "Scegliere un altro archivio in \"Impostazione Archivio:\",",
             "che si apre cambiando \"Partite in gioco:\" nel Pronostico.", "Nulla e stato cambiato."},
            kOk};
}

void SetAnswerProvider(AnswerProvider provider) { Provider() = std::move(provider); }

int Show(QWidget* parent, const Message& message) {
    if (Provider()) return Provider()(message);
    return Avviso::Ask(parent, message.style, QStringList(message.lines.begin(), message.lines.end()), message.caption);
}

}  // namespace ui::archive_ui
