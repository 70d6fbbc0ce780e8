#ifndef QUILLMERE_PICTURESCREEN_H
#define QUILLMERE_PICTURESCREEN_H

#include "forms/common/formlook.h"

#include <QApplication>
#include <QFont>
#include <QSize>

// The desktop the manual's pictures show the forms on. The build draws them on the offscreen
// platform, whose own font (12 points at 100 dpi), 100 dpi and 800x600 screen no user has:
// there the main window would not fit and scroll, and its texts would be measured for a font
// it never shows. The pictures stand in Qt's default desktop font on X11 ("Sans Serif" at
// 9 points, 12 pixels at 96 dpi) and a full-HD screen, which holds every form whole at 100 %.
namespace PictureScreen {

constexpr int DesktopFontPixels = 12;

inline QFont desktopFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(DesktopFontPixels);
    return font;
}

inline QSize availableArea()
{
    return QSize(1920, 1040);
}

// Sizes the forms for that desktop at 100 %; run it after the translators are installed.
inline void use(QApplication &app)
{
    QApplication::setFont(desktopFont());
    FormLook::setAvailableArea(availableArea());
    FormLook::apply(app, 100);
}

} // namespace PictureScreen

#endif
