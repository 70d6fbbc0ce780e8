#include "forms/common/cataloguetitle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

// The part of `folder` below `home`, with the slash before it ("" for home itself); a null
// string when `folder` is not in it.
QString belowHome(const QString &folder, const QString &home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return QString();
    if (folder == home)
        return QLatin1String("");
    if (folder.startsWith(home + QLatin1Char('/')))
        return folder.mid(home.size());
    return QString();
}

} // namespace

QString CatalogueTitle::folderShown(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // The working directory comes back with links resolved, the home folder may not.
    const QString home = QDir::cleanPath(QDir::homePath());
    QString rest = belowHome(path, home);
    if (rest.isNull())
        rest = belowHome(path, QFileInfo(home).canonicalFilePath());
    if (rest.isNull())
        return QDir::toNativeSeparators(path);
    return QLatin1Char('~') + QDir::toNativeSeparators(rest);
}

void CatalogueTitle::addFolder(QWidget *window)
{
    //: The main window's title: the program's title, then the catalogue's folder.
    const QString pattern = QCoreApplication::translate("CatalogueTitle", "%1 — %2");
    window->setWindowTitle(pattern.arg(window->windowTitle(), folderShown(QDir::currentPath())));
}
