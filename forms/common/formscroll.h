#ifndef QUILLMERE_FORMSCROLL_H
#define QUILLMERE_FORMSCROLL_H

#include <QSize>

class QMainWindow;
class QScrollArea;

// A main window whose form is larger than the screen's free area shows the form inside a
// scroll area (named "scrollArea_Form"), so every control can still be reached: the window
// keeps within the screen and scroll bars move the form. The form's widgets stay the same
// objects with the same names; only their parent's parent changes. Once the form fits
// again, it goes back to being the window's central widget.
namespace FormScroll {

// `window` is sized for a form of `windowSize` (menu and status bar included), on a screen
// whose free area is `available` (an empty size: no limit).
void fit(QMainWindow *window, const QSize &windowSize, const QSize &available);

// Whether a window of `windowSize` fits `available`, with room for the window's frame.
bool fits(const QSize &windowSize, const QSize &available);

// The scroll area, while the form is in one.
QScrollArea *scrollArea(const QMainWindow *window);

} // namespace FormScroll

#endif
