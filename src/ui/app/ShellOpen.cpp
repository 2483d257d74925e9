#include "ui/app/ShellOpen.h"

#include "platform/Desktop.h"
#include "ui/app/Avviso.h"

namespace ui {

bool OpenAddress(QWidget* owner, const QString& address) {
    if (platform::OpenUrl(address)) return true;
    const bool mail = address.startsWith("mailto:", Qt::CaseInsensitive);
    if (mail) {
        // The bare address is what the user copies into a mail program of their own.
        const QString to = address.mid(7).section('?', 0, 0);
        Avviso::Ask(owner, Avviso::OkWarning, {"", "Nessun programma di posta elettronica disponibile.", "Scrivere a: " + to}, QString("Avviso:"));
    } else {
        Avviso::Ask(owner, Avviso::OkWarning, {"", "Nessun programma disponibile per aprire la pagina:", address}, QString("Avviso:"));
    }
    return false;
}

}  // namespace ui
