#include "forms/common/formlook.h"

#include "forms/common/formscroll.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

namespace {

// Checked against the built forms by the tests.
const FormLook::FixedCaption FixedCaptions[] = {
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
    {"Quillmere", "Decription", 49, true},
    {"Quillmere", "Pages count", 102},
    {"Quillmere", "Format", 102},
    {"Quillmere", "Binding", 102},
    {"Quillmere", "Price", 102},
    {"Wyszukaj", "Search", 72},
    {"Wyszukaj", "Search in field", 72},
};

const char *const FixedFormClasses[] = {"Quillmere", "Wyszukaj", "Drukuj", "About"};

// The drawn geometry of each scaled widget, kept on the widget itself.
const char *const DrawnGeometry = "quillmereDrawnGeometry";
const char *const DrawnMinimum = "quillmereDrawnMinimum";
const char *const DrawnMaximum = "quillmereDrawnMaximum";
const char *const DrawnSection = "quillmereDrawnSection";
const char *const AppliedLook = "quillmereAppliedLook";
const char *const AppliedFactor = "quillmereAppliedFactor";

// Rounding the first and the last pixel, not the size, keeps widgets that share a pixel row
// at 100 % (a table's frame and the buttons under it) sharing just that one.
QRect scaled(const QRect &rect, qreal factor)
{
    const int left = qRound(rect.left() * factor);
    const int top = qRound(rect.top() * factor);
    const int right = qRound(rect.right() * factor);
    const int bottom = qRound(rect.bottom() * factor);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int scaled(int length, qreal factor)
{
    return length >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : qRound(length * factor);
}

QSize scaled(const QSize &size, qreal factor)
{
    return QSize(scaled(size.width(), factor), scaled(size.height(), factor));
}

// Widgets the form places itself: named by the form, in a parent without a layout, and not
// the toolkit's own parts (a tab widget's bar and pages, a view's headers and viewport).
bool isPlaced(const QWidget *widget)
{
    const QString name = widget->objectName();
    const QWidget *parent = widget->parentWidget();
    // A scroll area's viewport places the form it shows (see FormScroll).
    const bool inScrollArea = parent && qobject_cast<const QScrollArea *>(parent->parentWidget());
    return !widget->isWindow() && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           parent && !parent->layout() && !qobject_cast<const QTabWidget *>(parent) && !inScrollArea;
}

QVariant remembered(QObject *object, const char *name, const QVariant &now)
{
    QVariant value = object->property(name);
    if (!value.isValid()) {
        object->setProperty(name, now);
        value = now;
    }
    return value;
}

void scaleHeader(QHeaderView *header, qreal factor, bool widen)
{
    const int drawn = remembered(header, DrawnSection, header->defaultSectionSize()).toInt();
    // Sets every visible section to the new default, widened ones included.
    header->setDefaultSectionSize(scaled(drawn, factor));
    if (widen)
        FormLook::widenHeaderSections(header);
}

// Some parts (a view's headers) keep the font they had; they get the family and size,
// and keep what the form set on them (the bold of the bottom buttons).
void giveFont(QWidget *form, const QFont &formFont)
{
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (widget->isWindow())
            continue;
        const QVariant scale = widget->property(FormLook::TextScaleProperty);
        const int pixels = scale.isValid() ? qRound(formFont.pixelSize() * scale.toReal()) : formFont.pixelSize();
        QFont font = widget->font();
        if (font.family() == formFont.family() && font.pixelSize() == pixels)
            continue;
        font.setFamily(formFont.family());
        font.setPixelSize(pixels);
        widget->setFont(font);
    }
}

bool grows(const QWidget *widget)
{
    return widget->property(FormLook::GrowProperty).isValid();
}

// The scaled geometry of a widget of the form, its growing edges moved by the room the
// window has beyond the form's own size.
QRect placed(QWidget *widget, QWidget *form)
{
    const QVariant applied = form->property(AppliedFactor);
    const qreal factor = applied.isValid() ? applied.toReal() : 1.0;
    QRect rect = scaled(remembered(widget, DrawnGeometry, widget->geometry()).toRect(), factor);
    if (!grows(widget))
        return rect;
    const QSize drawn =
        scaled(remembered(form, DrawnGeometry, QRect(QPoint(), form->size())).toRect().size(), factor);
    const int wider = qMax(0, form->width() - drawn.width());
    const int taller = qMax(0, form->height() - drawn.height());
    const auto edges = Qt::Edges(widget->property(FormLook::GrowProperty).toInt());
    if (edges & Qt::LeftEdge)
        rect.setLeft(rect.left() + wider);
    if (edges & Qt::RightEdge)
        rect.setRight(rect.right() + wider);
    if (edges & Qt::TopEdge)
        rect.setTop(rect.top() + taller);
    if (edges & Qt::BottomEdge)
        rect.setBottom(rect.bottom() + taller);
    return rect;
}

void placeGrowing(QWidget *form)
{
    for (QWidget *widget : form->findChildren<QWidget *>())
        if (grows(widget) && isPlaced(widget))
            widget->setGeometry(placed(widget, form));
}

// Places the growing widgets again whenever their window's size changes.
class Grower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            placeGrowing(static_cast<QWidget *>(object));
        return false;
    }
};

struct State
{
    QSize availableArea; // stands in for the screen's when valid
    int formSize = 100;
    FormLook::Look look;
    int generation = 0;
};

State &state()
{
    static State s;
    return s;
}

// Scales each fixed form as it is first shown, before it reaches the screen.
class FormWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget->isWindow() && FormLook::isFixedForm(widget) &&
                widget->property(AppliedLook).toInt() != state().generation)
                FormLook::applyLook(widget, state().look);
        }
        return false;
    }
};

} // namespace

QList<FormLook::FixedCaption> FormLook::fixedCaptions()
{
    return QList<FixedCaption>(std::begin(FixedCaptions), std::end(FixedCaptions));
}

// A length of n pixels at 100 % is at least this many once scaled: its first and last
// pixel are rounded on their own.
static int scaledAtLeast(int pixels, qreal factor)
{
    return int(std::floor((pixels - 1) * factor + 1e-9)) + 1;
}

// The distance between two left edges is at least its scaled length rounded down: both
// edges are rounded the same way.
static int scaledDistanceAtLeast(int pixels, qreal factor)
{
    return int(std::floor(pixels * factor + 1e-9));
}

bool FormLook::fits(const QFont &font, qreal factor)
{
    // Measured as a label measures its text.
    const QFontMetrics metrics(font);
    const QRect space(0, 0, 4096, 4096);
    const int line = qMax(metrics.height(),
                          metrics.boundingRect(space, Qt::AlignLeft, QStringLiteral("Ągjpy,")).height());
    if (line > scaledAtLeast(FormLinePixels, factor))
        return false;
    for (const FixedCaption &caption : FixedCaptions) {
        const QString text = QCoreApplication::translate(caption.context, caption.text);
        const int width = qMax(metrics.horizontalAdvance(text),
                               metrics.boundingRect(space, Qt::AlignLeft, text).width());
        const int room = caption.ownWidth ? scaledAtLeast(caption.room, factor)
                                          : scaledDistanceAtLeast(caption.room, factor);
        if (width > room)
            return false;
    }
    return true;
}

QFont FormLook::formFont(const QFont &platformFont, qreal factor, int ceilingPixels)
{
    QFont font = platformFont;
    for (int pixels = ceilingPixels; pixels > FloorPixels; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font, factor))
            return font;
    }
    font.setPixelSize(qMin(int(FloorPixels), ceilingPixels));
    return font;
}

QFont FormLook::formFont(const QFont &platformFont)
{
    return formFont(platformFont, 1.0, QFontInfo(platformFont).pixelSize());
}

qreal FormLook::largestFactor(const QSize &available, const QSize &drawn)
{
    for (int eighths = 16; eighths > 8; --eighths) {
        const qreal factor = eighths / 8.0;
        if (std::ceil(drawn.width() * factor) + FrameAllowanceWidth <= available.width() &&
            std::ceil(drawn.height() * factor) + FrameAllowanceHeight <= available.height())
            return factor;
    }
    return 1.0;
}

QSize FormLook::availableArea()
{
    if (state().availableArea.isValid())
        return state().availableArea;
    const QString given = qEnvironmentVariable("QUILLMERE_SCREEN_AREA");
    const int x = given.indexOf(QLatin1Char('x'));
    const QSize area(given.left(x).toInt(), given.mid(x + 1).toInt());
    if (x > 0 && !area.isEmpty())
        return area;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void FormLook::setAvailableArea(const QSize &size)
{
    state().availableArea = size;
}

FormLook::Look FormLook::choose(int formSize, const QFont &desktopFont, const QSize &available)
{
    const qreal cap = largestFactor(available);
    const int desktopPixels = QFontInfo(desktopFont).pixelSize();
    if (formSize <= 0) {
        QFont desktop = desktopFont;
        desktop.setPixelSize(desktopPixels);
        for (int eighths = 8; eighths <= 16 && eighths / 8.0 <= cap; ++eighths) {
            if (fits(desktop, eighths / 8.0))
                return {eighths / 8.0, desktop};
        }
        return {cap, formFont(desktopFont, cap, desktopPixels)};
    }
    const qreal factor = qBound(1.0, formSize / 100.0, 2.0);
    const int ceiling = qRound(QFontInfo(formFont(desktopFont)).pixelSize() * factor);
    return {factor, formFont(desktopFont, factor, ceiling)};
}

QString FormLook::styleSheet()
{
    // Styles draw frames of two or more pixels that leave a 16-pixel field too little room
    // for a line; a plain one-pixel frame and no padding leave 14.
    return QStringLiteral(
        "QLineEdit { border: 1px solid palette(mid); padding: 0px; background: palette(base); }\n"
        "QLineEdit:focus { border-color: palette(highlight); }\n");
}

bool FormLook::isFixedForm(const QWidget *widget)
{
    for (const char *name : FixedFormClasses)
        if (widget->inherits(name))
            return true;
    return false;
}

void FormLook::applyLook(QWidget *form, const Look &chosen)
{
    const QSize available = availableArea();
    auto *mainWindow = qobject_cast<QMainWindow *>(form);
    Look look = chosen;
    const QSize drawnSize = remembered(form, DrawnGeometry, QRect(QPoint(), form->size())).toRect().size();
    if (!mainWindow && available.isValid()) {
        // A dialog has no scroll area: it gets the largest size the screen holds, with the
        // font fitted again for it.
        const qreal cap = largestFactor(available, drawnSize);
        if (look.factor > cap) {
            const QFont desktop = QApplication::font();
            look = {cap, formFont(desktop, cap, qRound(QFontInfo(formFont(desktop)).pixelSize() * cap))};
        }
    }
    const qreal factor = look.factor;
    form->setProperty(AppliedLook, state().generation);
    form->setProperty(AppliedFactor, factor);
    // Under a style sheet the children no longer take a new font from their window, so the
    // font is set first and the style sheet after it.
    if (!form->styleSheet().isEmpty())
        form->setStyleSheet(QString());
    form->setFont(look.font);
    form->setStyleSheet(styleSheet());
    giveFont(form, look.font);

    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (isPlaced(widget))
            widget->setGeometry(placed(widget, form));
    }
    for (QTableView *view : form->findChildren<QTableView *>()) {
        if (view->property(OwnSectionsProperty).toBool())
            continue;
        scaleHeader(view->horizontalHeader(), factor, true);
        scaleHeader(view->verticalHeader(), factor, false);
    }

    const QRect drawn = remembered(form, DrawnGeometry, QRect(QPoint(), form->size())).toRect();
    const QSize minimum = remembered(form, DrawnMinimum, form->minimumSize()).toSize();
    const QSize maximum = remembered(form, DrawnMaximum, form->maximumSize()).toSize();
    form->setMinimumSize(scaled(minimum, factor));
    form->setMaximumSize(scaled(maximum, factor));
    form->resize(scaled(drawn.size(), factor));
    if (mainWindow) {
        FormScroll::fit(mainWindow, scaled(drawn.size(), factor), available);
        // Under the style sheet a form moved into a scroll area takes the application's
        // font again, the desktop's at 100 %: it gets the form font back.
        giveFont(form, look.font);
        // A form moved into or out of a scroll area is polished again, which gives its
        // headers their font anew: they are measured after it.
        for (QTableView *view : form->findChildren<QTableView *>()) {
            if (view->property(OwnSectionsProperty).toBool())
                continue;
            view->horizontalHeader()->ensurePolished();
            scaleHeader(view->horizontalHeader(), factor, true);
        }
    }
}

void FormLook::apply(QApplication &app, int formSize)
{
    static QPointer<FormWatcher> watcher;
    if (!watcher) {
        watcher = new FormWatcher(&app);
        app.installEventFilter(watcher);
    }
    State &s = state();
    const QSize available = availableArea();
    s.formSize = formSize;
    s.look = choose(formSize, QApplication::font(), available);
    ++s.generation;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (isFixedForm(widget) && widget->isVisible())
            applyLook(widget, s.look);
}

FormLook::Look FormLook::current()
{
    return state().look;
}

void FormLook::growWithWindow(QWidget *form)
{
    remembered(form, DrawnGeometry, QRect(QPoint(), form->size()));
    for (QWidget *widget : form->findChildren<QWidget *>())
        if (grows(widget))
            remembered(widget, DrawnGeometry, widget->geometry());
    form->installEventFilter(new Grower(form));
}

void FormLook::widenHeaderSections(QHeaderView *header)
{
    // The header's own hint measures the text in bold, as it is drawn for a selected column.
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int needed = header->sectionSizeHint(section);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
}
