#pragma once
// Help topics of the windows: F1, the help pictures and the Help menu open the page of the active
// window's topic in the program's HTML help.
class QObject;
class QToolButton;
class QWidget;

namespace core { struct Program; }

namespace ui {

// Gives a window its help topic. A dialog (a window of its own) also gets its own F1 key, since the
// main window's key does not reach a modal dialog; a child window of the main window needs no key.
void SetHelpTopic(QWidget* window, int topic, const core::Program* program = nullptr);
// F1 in a window without a key of its own (a modal dialog blocks the main window's key) opens the
// help of that window's topic, or the contents; the filter lives as long as `owner`.
void InstallHelpKeyForDialogs(const core::Program& program, QObject* owner);
// The topic of the widget or of the nearest parent that has one; 0 (the contents) when none has.
int HelpTopicOf(const QWidget* widget);
// Opens the page of the topic: in the desktop's browser, or where there is none in the program's
// own help window. False, with the user told why, only when the program has no page to show.
bool ShowHelp(const core::Program& program, int topic);
// The window's help picture `ImageHelp` (" Help "): a click opens the help of the window's topic.
QToolButton* MakeHelpButton(QWidget* window, const core::Program& program);

}  // namespace ui
