#ifndef QUILLMERE_TRANSLATORS_H
#define QUILLMERE_TRANSLATORS_H

#include <QString>

class QCoreApplication;
class QTranslator;

// Loads "qt_<locale>" from the toolkit's translations directory and "quillmere_<locale>"
// from the working directory and installs them in that order, so the application's own
// texts win. A missing file leaves its translator empty; both are installed anyway.
void installTranslators(QCoreApplication &app, QTranslator &toolkit, QTranslator &application,
                        const QString &localeName);

#endif
