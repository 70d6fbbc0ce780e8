#ifndef QUILLMERE_CATALOGUETITLE_H
#define QUILLMERE_CATALOGUETITLE_H

#include <QString>

class QWidget;

// The main window's title names the catalogue's folder after the form's own title, so the
// windows of two catalogues tell apart ("Quillmere — ~/books").
namespace CatalogueTitle {

// `folder` as the title shows it: the home folder and what lies in it start with ~.
QString folderShown(const QString &folder);

// Adds the working directory (the catalogue's folder) to the title the form has just set:
// call it once after setupUi and once after each retranslateUi.
void addFolder(QWidget *window);

} // namespace CatalogueTitle

#endif
