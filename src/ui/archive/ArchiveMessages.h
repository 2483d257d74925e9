#pragma once
// The message boxes of the archive windows go through here, so that they can move to the
// program's own message box in one place, and tests can answer them.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string>

#include "core/app/MessageBox.h"
#include "core/archive/ArchiveExport.h"

class QWidget;

namespace ui::archive_ui {

// The styles of the program's message box that the archive windows use.
enum Style {
    kYesNoCancel = core::Avviso::YesNoCancelQuestion,
    kYesNo = core::Avviso::YesNoQuestion,
    kOk = core::Avviso::OkWarning,  // every notice, a success too
};
// The answers by name: `archive_ui::Yes`, `archive_ui::No`, `archive_ui::Cancel`.
using enum core::Avviso::Answer;

struct Message {
    QString caption;
    std::array<QString, 4> lines;  // lines 1 to 4 of the box
    int style = kOk;
    QString Text() const;          // the non-empty lines joined with line ends
};

// Shows the message modally and returns the button pressed (1 "Sì", 2 "No"/"OK", 3 "Annulla").
// Every text is shown as plain text.
int Show(QWidget* parent, const Message& message);

// The archive in use is not there (deleted, or never chosen): what reads it says so and changes
// nothing.
Message MissingArchive(const QString& name);

// Tells that the archive's copy as a column system qmr\<name> was not replaced; nothing when it was,
// or when there was no archive to copy.
void ShowExportNotice(QWidget* parent, const core::Multiuso::ArchiveExportResult& result, const std::string& name);

// Tests answer the boxes here; an empty provider shows real boxes again.
using AnswerProvider = std::function<int(const Message&)>;
void SetAnswerProvider(AnswerProvider provider);

}  // namespace ui::archive_ui
