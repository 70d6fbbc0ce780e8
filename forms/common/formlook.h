#ifndef QUILLMERE_FORMLOOK_H
#define QUILLMERE_FORMLOOK_H

#include <QFont>
#include <QString>

class QApplication;
class QHeaderView;

// The forms place every widget at a fixed pixel position, laid out for a dialog font of
// 13 pixels a line. This fits the desktop's font to them: the same family at the largest
// pixel size that keeps a line within 13 pixels and every field caption within the room
// in front of its field, never larger than the desktop's own size and never below a
// readable floor. A style sheet gives line edits a one-pixel frame, so a 16-pixel field
// has room for a whole line, descenders included, whatever the platform's style.
namespace FormLook {

// The height of one line of text in the forms, and the smallest font size used.
constexpr int FormLinePixels = 13;
constexpr int FloorPixels = 9;

// The form font for a desktop whose font is `platformFont`, with the texts as the
// translators installed now render them.
QFont formFont(const QFont &platformFont);

QString styleSheet();

// Replaces the application font by the form font computed from it and installs the style
// sheet. Run it after the translators are installed and before any window is built.
void apply(QApplication &app);

// Widens each section whose header text (drawn bold when its column is selected) would
// otherwise be cut; the other sections keep their size.
void widenHeaderSections(QHeaderView *header);

} // namespace FormLook

#endif
