#ifndef QUILLMERE_WINDOWPROGRAM_H
#define QUILLMERE_WINDOWPROGRAM_H

#include <functional>

class Quillmere;

// The program with its window on the catalogue of the working directory, from the
// application object to the end of its event loop: termination requests, one window per
// catalogue, the user's settings, the leftovers of killed copies swept. `shown`, when
// given, is called once the window shows (a test drives the real program from there).
// Returns the program's exit status.
int runWindowProgram(int &argc, char **argv, const std::function<void(Quillmere &window)> &shown = {});

// Removes what backups and restores killed mid-way left beside the catalogue and in the
// backup folder.
void removeCopyLeftovers();

#endif
