#include "ui/main/APartenza.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace ui::APartenza {

namespace {
std::filesystem::path FotoFile(const std::filesystem::path& programFolder) {
    return core::paths::Resolve(programFolder, std::string(core::paths::kEnal) + "/foto.txt");
}
}  // namespace

QString ReadPicturePath(const std::filesystem::path& programFolder) {
    const auto text = core::files::ReadText(FotoFile(programFolder), core::files::ReadBounds::SmallState);
    if (!text) return {};
    // The whole line: a folder name may hold a comma.
    const auto lines = core::text::SplitLines(*text);
    return lines.empty() ? QString() : QString::fromStdString(lines.front()).trimmed();
}

bool WritePicturePath(const std::filesystem::path& programFolder, const QString& path) {
    // UTF-8, not the files' usual code page: a path on this machine may hold any character.
    return core::files::WriteAtomic(FotoFile(programFolder), path.toStdString() + "\r\n");
}

QList<QPoint> TileOrigins(QSize canvas, QSize tile) {
    QList<QPoint> origins;
    if (tile.width() <= 0 || tile.height() <= 0) return origins;
    for (int x = 0; x <= canvas.width(); x += tile.width())
        for (int y = 0; y <= canvas.height(); y += tile.height()) origins.append({x, y});
    return origins;
}

QPixmap Tile(const QString& picturePath, QSize canvas) {
    QPixmap result(canvas);
    result.fill(QColor(171, 171, 171));
    QImageReader reader(picturePath);
    const QImage picture = reader.read();
    if (picture.isNull()) return result;
    QPainter painter(&result);
    for (const QPoint& at : TileOrigins(canvas, picture.size())) painter.drawImage(at, picture);
    return result;
}

QPixmap TileForScreen(const QString& picturePath, const QWidget* window) {
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return Tile(picturePath, screen ? screen->geometry().size() : QSize(1024, 768));
}

}  // namespace ui::APartenza
