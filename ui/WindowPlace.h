// Where the window was on the screen and how large, kept from one start to the next in the
// user's configuration (~/.config/templogger/window.conf through QSettings), apart from the
// settings file the program has always written.
#pragma once

class QWidget;

// Keeps the window's place and size for the next start.
void RememberWindowPlace(const QWidget& window);
// Puts the window where it was, wholly on a screen; false, leaving it alone, when no place was
// kept or what was kept cannot be read.
bool RestoreWindowPlace(QWidget& window);
