#pragma once
// The program's own addresses: its home page and the mail address for questions about it.
#include <QString>

namespace ui {

inline const QString kHomePage = QStringLiteral("https://vrel.example.org/");
// The page that explains the bookmaker's game the "SuperVrel" export writes for.
inline const QString kBookmakerPage = QStringLiteral("https://vrel.example.org/supervrel");
inline const QString kMakerMail = QStringLiteral("info@vrel.example.org");

}  // namespace ui
