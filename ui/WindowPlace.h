// Where the window was on the screen and how large, kept from one start to the next in the
// user's configuration (~/.config/templogger/window.conf, core/ConfigFile.h), apart from the
// settings file the program has always written.
#pragma once

class QWidget;

// Keeps the window's place and size for the next start. When the file cannot be saved (a
// link or a device at its name, a full disk), standard error says so, once.
void RememberWindowPlace(const QWidget& window);
// Puts the window where it was, wholly on a screen; false, leaving it alone, when no place was
// kept or what was kept cannot be read (standard error says why, once).
bool RestoreWindowPlace(QWidget& window);
// Centres the window on the primary screen, as it opens the first time.
void CentreOnScreen(QWidget& window);
// Makes the whole window, its frame included, lie on the screen it is on: too tall or too
// wide for the screen's free area, it gives up what its minimum size lets it; then it moves
// in, its title bar and menu first should it still be larger than the screen.
void KeepOnScreen(QWidget& window);
