#include "platform/printing/PrintFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace platform::printing {
namespace {

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kSerif = "Liberation Serif";

// Registers the shipped faces once, the first time a page asks for a font.
[[nodiscard]] bool LoadFaces() {
    static const bool loaded = [] {
        bool all = true;
        for (const char* file : {"LiberationSans-Regular", "LiberationSans-Bold", "LiberationMono-Regular", "LiberationMono-Bold",
                                 "LiberationSerif-Regular", "LiberationSerif-Bold"})
            all = QFontDatabase::addApplicationFont(QStringLiteral(":/printfonts/%1.ttf").arg(QLatin1String(file))) >= 0 && all;
        return all;
    }();
    return loaded;
}

}  // namespace

QString PrintFamily(const QString& face) {
    const QString f = face.trimmed().toLower();
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")) || f.contains(QLatin1String("console")) ||
        f.contains(QLatin1String("fixed")) || f.contains(QLatin1String("typewriter")))
        return QString::fromLatin1(kMono);
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("roman")) || f == QLatin1String("serif") ||
        f.contains(QLatin1String("georgia")))
        return QString::fromLatin1(kSerif);
    return QString::fromLatin1(kSans);
}

QFont PrintFont(const QString& face) {
    // Registered with the application, the shipped family is found by its own name, which no
    // substitution rule of the machine rewrites. A face not registered falls back to the machine's
    // own, which PrintFacesLoaded tells.
    (void)LoadFaces();
    return QFont(PrintFamily(face));
}

bool PrintFacesLoaded() { return LoadFaces(); }

void UseShippedFaceInWindows() {
    QFont font = PrintFont(QString::fromLatin1(kSans));
    font.setPointSize(kWindowPointSize);
    // Set without a class name, the font also replaces the ones a desktop theme gives to single
    // kinds of widget (menus, headers, item views), and no later theme change overrides it.
    QApplication::setFont(font);
}

}  // namespace platform::printing
