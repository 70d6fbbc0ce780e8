#include "forms/help/helpwindow.h"

#include "forms/common/failurebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {

QPointer<HelpWindow> &theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

QStringList &rootsOverride()
{
    static QStringList roots;
    return roots;
}

const char *const ManualPage = "index.html";

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

QString HelpWindow::language()
{
    return QCoreApplication::translate("HelpWindow", "en", "language code of the manual to show");
}

QStringList HelpWindow::searchRoots()
{
    if (!rootsOverride().isEmpty())
        return rootsOverride();
    const QString programDir = QCoreApplication::applicationDirPath();
    return {QDir(programDir).filePath(QStringLiteral("manual")),
            QDir(programDir).filePath(QStringLiteral("../share/quillmere/manual"))};
}

void HelpWindow::setSearchRoots(const QStringList &roots)
{
    rootsOverride() = roots;
}

QString HelpWindow::manualFile(const QString &language)
{
    for (const QString &root : searchRoots()) {
        const QFileInfo page(QDir(root).filePath(language + QLatin1Char('/') + QLatin1String(ManualPage)));
        if (page.isFile() && page.isReadable())
            return page.canonicalFilePath();
    }
    return QString();
}

HelpWindow *HelpWindow::showManual(QWidget *boxParent)
{
    const QString file = manualFile(language());
    if (file.isEmpty()) {
        FailureBox::show(boxParent, QCoreApplication::translate("HelpWindow", "Help"),
                         QCoreApplication::translate("HelpWindow",
                                                     "The manual is not installed, so it cannot be "
                                                     "shown. Reinstall Quillmere to get it back.\n"
                                                     "Looked in: %1")
                             .arg(searchRoots().join(QStringLiteral(", "))));
        return nullptr;
    }
    QPointer<HelpWindow> &window = theWindow();
    if (!window)
        window = new HelpWindow;
    if (window->m_file != file)
        window->load(file);
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

void HelpWindow::load(const QString &file)
{
    m_file = file;
    ui.textBrowser_Manual->setSearchPaths({QFileInfo(file).absolutePath()});
    ui.textBrowser_Manual->setSource(QUrl::fromLocalFile(file));
}

QString HelpWindow::shownFile() const
{
    return m_file;
}

void HelpWindow::BTN_CONTENTS_CLICKED()
{
    ui.textBrowser_Manual->setSource(QUrl::fromLocalFile(m_file));
    ui.textBrowser_Manual->scrollToAnchor(QStringLiteral("contents"));
}
