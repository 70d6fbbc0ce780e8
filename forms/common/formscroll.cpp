#include "forms/common/formscroll.h"

#include "forms/common/formlook.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

namespace {

const char *const ScrollAreaName = "scrollArea_Form";

// The room the menu and status bars take from the window's height.
int barsHeight(const QMainWindow *window)
{
    int height = 0;
    if (window->menuWidget() && !window->menuWidget()->isHidden())
        height += window->menuWidget()->sizeHint().height();
    const auto *status = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (status && !status->isHidden())
        height += status->sizeHint().height();
    return height;
}

} // namespace

bool FormScroll::fits(const QSize &windowSize, const QSize &available)
{
    return !available.isValid() ||
           (windowSize.width() + FormLook::FrameAllowanceWidth <= available.width() &&
            windowSize.height() + FormLook::FrameAllowanceHeight <= available.height());
}

QScrollArea *FormScroll::scrollArea(const QMainWindow *window)
{
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    return area && area->objectName() == QLatin1String(ScrollAreaName) ? area : nullptr;
}

void FormScroll::fit(QMainWindow *window, const QSize &windowSize, const QSize &available)
{
    QScrollArea *area = scrollArea(window);
    if (fits(windowSize, available)) {
        if (area) {
            // Back as drawn: the form is the central widget again and takes the window's room.
            QWidget *form = area->takeWidget();
            delete window->takeCentralWidget();
            window->setCentralWidget(form);
            form->setMinimumSize(0, 0);
            form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            form->show();
            window->resize(windowSize);
        }
        return;
    }
    QWidget *form = area ? area->widget() : window->takeCentralWidget();
    if (!form)
        return;
    if (!area) {
        area = new QScrollArea(window);
        area->setObjectName(QLatin1String(ScrollAreaName));
        area->setFrameShape(QFrame::NoFrame);
        // Tab moves between the form's fields, not to the area; the area follows the focus.
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(false);
        area->setWidget(form);
        window->setCentralWidget(area);
        form->show();
    }
    // The form keeps the size it has in a window that holds it whole.
    const QSize formSize(windowSize.width(), windowSize.height() - barsHeight(window));
    form->setFixedSize(formSize);
    const QSize room(available.width() - FormLook::FrameAllowanceWidth,
                     available.height() - FormLook::FrameAllowanceHeight);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(windowSize);
    window->resize(windowSize.boundedTo(room));
}
