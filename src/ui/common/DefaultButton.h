#pragma once
// Enter in a dialog clicks the button that holds the focus, or else the button the window names its
// default, and nothing else. Qt makes a default of its own in a dialog that names none (the first push
// button after the focus, or the last button that held it), so that Enter on a bar, a box or a grid
// clicked whatever button that was ("Propietà." in the slip print, say).
class QPushButton;

namespace ui {

// Names `button` its window's default (Enter off the buttons clicks it), or no longer.
void NameDefault(QPushButton* button, bool on = true);

// Holds every dialog of the program to the rule, from the moment it is called (once, at start).
void KeepDefaultButtonsNamed();

}  // namespace ui
