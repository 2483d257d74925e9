/*
 * Reads and writes a few mail values in the user's settings; each call opens its own store, and
 * QSettings saves the changes when that store is destroyed.
 */
#include "platform/UserSettings.h"

#include <QSettings>
#include <memory>

namespace platform::UserSettings {

namespace {
std::unique_ptr<QSettings> Store() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "vrel", "vrel");
}
}  // namespace

void WriteMailHandOver(const QString& systemName) {
    const auto s = Store();
    s->setValue("EMail/SystemName", systemName);
    s->setValue("EMail/Product", "QMR-MorVellina");
}

QString HandedOverSystemName() { return Store()->value("EMail/SystemName").toString(); }

// Blanks around the stored address are cut, so one made of blanks alone reads as empty.
QString MailAddress() { return Store()->value("EMail/Address").toString().trimmed(); }

void SetMailAddress(const QString& address) { Store()->setValue("EMail/Address", address); }

}  // namespace platform::UserSettings
