#ifndef QUILLMERE_FORMLOOK_H
#define QUILLMERE_FORMLOOK_H

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

class QApplication;
class QHeaderView;
class QWidget;

// The four fixed forms (main window, search, print options, About) place every widget at a
// fixed pixel position, laid out for a dialog font of 13 pixels a line. FormLook sizes them
// for the desktop: it scales each of them uniformly by one factor (positions, sizes, the
// window, column widths and row heights) and gives them a font that keeps every text whole
// at that factor. A style sheet gives their line edits a one-pixel frame, so a field has
// room for a whole line, descenders included, whatever the platform's style. Everything
// else (message boxes, the print dialog, Settings) has layouts and keeps the desktop's font.
namespace FormLook {

// The height of one line of text in the forms at 100 %, and the smallest font size used.
constexpr int FormLinePixels = 13;
constexpr int FloorPixels = 9;
// The main window as drawn; Automatic keeps it, scaled, within the screen's free area.
constexpr int MainWindowWidth = 1037;
constexpr int MainWindowHeight = 673;
// Room left around the window for the frame the window manager draws.
constexpr int FrameAllowanceWidth = 8;
constexpr int FrameAllowanceHeight = 40;

// A caption with a field right after it cannot grow: the room it has is the distance from
// its left edge to the field's, at 100 %. A caption with nothing beside it has its own width.
struct FixedCaption
{
    const char *context;
    const char *text;
    int room;
    bool ownWidth = false;
};
QList<FixedCaption> fixedCaptions();

// A widget of a fixed form with this property (a number) shows its text that many times
// as large as the form's (the About box's name).
constexpr const char *TextScaleProperty = "quillmereTextScale";

// A widget of a fixed form with this property (a Qt::Edges value) moves those of its edges
// with the window's far edges when the window is larger than the form: Right and Bottom
// grow it, Left with Right (or Top with Bottom) move it. See growWithWindow().
constexpr const char *GrowProperty = "quillmereGrows";
// A table view with this property (true) sizes its own rows and columns: the form leaves
// its headers alone.
constexpr const char *OwnSectionsProperty = "quillmereOwnSections";

// The factor and the font the fixed forms are shown with.
struct Look
{
    qreal factor = 1.0;
    QFont font;
};

// The form font at 100 % for a desktop whose font is `platformFont`, with the texts as the
// installed translators render them: the same family at the largest pixel size that fits,
// never larger than the desktop's own size and never below the floor.
QFont formFont(const QFont &platformFont);
// The same at `factor`, at most `ceilingPixels` and never below the floor.
QFont formFont(const QFont &platformFont, qreal factor, int ceilingPixels);
// Whether a font keeps every line and fixed caption whole at `factor`.
bool fits(const QFont &font, qreal factor);

// The largest factor, in steps of 1/8 from 1 to 2, at which a window drawn as `drawn` (by
// default the main window) fits `available` (1 when even that does not fit).
qreal largestFactor(const QSize &available, const QSize &drawn = QSize(MainWindowWidth, MainWindowHeight));

// The screen's free area the forms are sized for: the primary screen's available geometry,
// or the size set with setAvailableArea(), or the variable QUILLMERE_SCREEN_AREA ("WxH", for
// trying a smaller screen; the tests' offscreen screen is smaller than the main window).
QSize availableArea();
// Stands in a size for the screen's (an empty size: the screen's again).
void setAvailableArea(const QSize &size);

// The look for a form size (percent, or 0 for Automatic; see ProgramSettings).
//  100: the drawn geometry with the fitted font; 125 to 200: the 100 % look scaled, the font
//  fitted again so every text stays whole, whatever the screen (a main window larger than
//  the screen scrolls, see FormScroll; a dialog gets the largest size the screen holds);
//  Automatic: the smallest factor at which the desktop's font at its own size fits, capped
//  so the main window fits `available`; where the cap stops it, the font is fitted at the
//  capped factor.
Look choose(int formSize, const QFont &desktopFont, const QSize &available);

QString styleSheet();

// Whether `widget` is one of the four fixed forms.
bool isFixedForm(const QWidget *widget);

// Sizes every fixed form from now on for `formSize`, the application font (the desktop's)
// and the primary screen: each one as it is first shown, and those already open at once.
// Run it after the translators are installed; run it again after a change of language or
// size. A form built without it keeps its drawn geometry and the desktop's font.
void apply(QApplication &app, int formSize = 100);
// The look apply() chose last.
Look current();

// Scales one form (and remembers its drawn geometry, so it can be scaled again).
void applyLook(QWidget *form, const Look &look);

// The widgets of `form` with GrowProperty take the room a window larger than the form
// (scaled) gives; the others keep their places. Run it once, while the form has its drawn
// geometry.
void growWithWindow(QWidget *form);

// Widens each visible section whose header text (drawn bold when its column is selected)
// would otherwise be cut; the other sections keep their size.
void widenHeaderSections(QHeaderView *header);

} // namespace FormLook

#endif
