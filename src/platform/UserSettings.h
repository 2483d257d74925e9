#pragma once
// The per-user settings store of the desktop (not the program folder's settings files): the values
// handed to the user's mail client and the address a system is mailed to.
#include <QString>

namespace platform::UserSettings {

// Keeps the system name and the product for whoever sends the system by mail.
void WriteMailHandOver(const QString& systemName);
QString HandedOverSystemName();
// The address that the e-mail key writes to; empty when the user has set none.
QString MailAddress();
void SetMailAddress(const QString& address);

}  // namespace platform::UserSettings
