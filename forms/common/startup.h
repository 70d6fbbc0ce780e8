#ifndef QUILLMERE_STARTUP_H
#define QUILLMERE_STARTUP_H

class QApplication;
class QIcon;
class ProgramSettings;

// What the program sets up around its windows, shared by main() and the tools that start
// as the program does.
namespace Startup {

// Before the application object exists: high-DPI scaling on, with the screen's factor kept
// unrounded (1.25, 1.5) and pixmaps at the device's resolution. The user's
// QT_ENABLE_HIGHDPI_SCALING=0, QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS still win.
void prepareHighDpi();

// After it exists: the desktop file name and the window icon, then the user's settings.
void begin(QApplication &app);

// The language and the form size of `settings`, applied to the open windows at once.
void applySettings(const ProgramSettings &settings);

// The program's icon: the window icon begin() set, else the one built in.
QIcon programIcon();

} // namespace Startup

#endif
