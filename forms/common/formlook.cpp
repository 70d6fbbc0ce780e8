#include "forms/common/formlook.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>

namespace {

// A caption with a field right after it cannot grow: the room it has is the distance from
// its left edge to the field's.
struct FixedCaption
{
    const char *context;
    const char *text;
    int room;
};

const FixedCaption FixedCaptions[] = {
    {"Quillmere", "Title", 84},
    {"Quillmere", "Orig. title", 84},
    {"Quillmere", "Genre", 84},
    {"Quillmere", "Amount", 84},
    {"Quillmere", "Date Pub.", 74},
    {"Quillmere", "Publisher", 74},
    {"Quillmere", "Pub. Lang.", 74},
    {"Quillmere", "ISBN", 72},
    {"Quillmere", "Record", 36},
    {"Quillmere", "of", 12},
    {"Quillmere", "Name & Lastname", 90},
    {"Quillmere", "Adress", 36}, // the owner's; the shop's has 48
    {"Quillmere", "Name", 48},
    {"Quillmere", "WWW", 48},
    {"Quillmere", "Pages count", 102},
    {"Quillmere", "Format", 102},
    {"Quillmere", "Binding", 102},
    {"Quillmere", "Price", 102},
    {"Wyszukaj", "Search", 72},
    {"Wyszukaj", "Search in field", 72},
};

bool fitsTheForms(const QFont &font)
{
    const QFontMetrics metrics(font);
    if (metrics.height() > FormLook::FormLinePixels)
        return false;
    for (const FixedCaption &caption : FixedCaptions) {
        const QString text = QCoreApplication::translate(caption.context, caption.text);
        if (metrics.horizontalAdvance(text) > caption.room)
            return false;
    }
    return true;
}

} // namespace

QFont FormLook::formFont(const QFont &platformFont)
{
    const int platformPixels = QFontInfo(platformFont).pixelSize();
    QFont font = platformFont;
    font.setPixelSize(platformPixels);
    if (fitsTheForms(font) || platformPixels <= FloorPixels)
        return font;
    for (int pixels = platformPixels - 1; pixels > FloorPixels; --pixels) {
        font.setPixelSize(pixels);
        if (fitsTheForms(font))
            return font;
    }
    font.setPixelSize(FloorPixels);
    return font;
}

QString FormLook::styleSheet()
{
    // Styles draw frames of two or more pixels that leave a 16-pixel field too little room
    // for a line; a plain one-pixel frame and no padding leave 14.
    return QStringLiteral(
        "QLineEdit { border: 1px solid palette(mid); padding: 0px; background: palette(base); }\n"
        "QLineEdit:focus { border-color: palette(highlight); }\n");
}

void FormLook::apply(QApplication &app)
{
    QApplication::setFont(formFont(QApplication::font()));
    app.setStyleSheet(styleSheet());
}

void FormLook::widenHeaderSections(QHeaderView *header)
{
    // The header's own hint measures the text in bold, as it is drawn for a selected column.
    for (int section = 0; section < header->count(); ++section) {
        const int needed = header->sectionSizeHint(section);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
}
