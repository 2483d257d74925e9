#pragma once
// Enter in a window of the program clicks the button that holds the focus, or else the button the
// window names its default, and nothing else; a control that gives Enter a meaning of its own keeps it.
// A window is a dialog, a window of its own or a child window of the main window's area: all follow
// the one rule. Qt makes a default of its own in a dialog that names none (the first push button after
// the focus, or the last button that held it), so that Enter on a bar, a box or a grid clicked whatever
// button that was ("Propietà." in the slip print, say); and outside dialogs it clicks no button at all,
// not even a focused one nor a default. An Enter counts where it went down: one that closed a window
// does not come up as a key of the window below.
class QPushButton;
class QWidget;

namespace ui {

// Names `button` its window's default (Enter off the buttons clicks it), or no longer.
void NameDefault(QPushButton* button, bool on = true);

// `control` takes Enter itself while its window names a default (a grid whose cells Enter edits).
void KeepEnter(QWidget* control);

// Holds every window of the program to the rule, from the moment it is called (once, at start).
void KeepDefaultButtonsNamed();

}  // namespace ui
