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

void ShowExportNotice(QWidget* parent, const core::Multiuso::ArchiveExportResult& result, const std::string& name) {
    const auto notice = core::Multiuso::ArchiveExportNotice(result, name);
    if (notice[0].empty()) return;
    Show(parent, {"Archivio colonne vincenti:",
                  {QString::fromStdString(notice[0]), QString::fromStdString(notice[1]), QString::fromStdString(notice[2]),
                   QString::fromStdString(notice[3])},
                  kOk});
}

void SetAnswerProvider(AnswerProvider provider) { Provider() = std::move(provider); }

int Show(QWidget* parent, const Message& message) {
    if (Provider()) return Provider()(message);
    return Avviso::Ask(parent, message.style, QStringList(message.lines.begin(), message.lines.end()), message.caption);
}

}  // namespace ui::archive_ui
