#ifndef QUILLMERE_TRANSLATORS_H
#define QUILLMERE_TRANSLATORS_H

#include <QString>

class QCoreApplication;
class QTranslator;

// Loads "qt_<locale>" from the toolkit's translations directory and "quillmere_<locale>"
// (see loadApplicationTranslation) and installs them in that order, so the application's
// own texts win. A missing file leaves its translator empty; both are installed anyway.
// The system's error texts follow the same language (SystemMessages).
void installTranslators(QCoreApplication &app, QTranslator &toolkit, QTranslator &application,
                        const QString &localeName);

// Loads "quillmere_<locale>" from the program's own folder (the build tree), else from the
// folder the installation put the translations in, else from the working directory. A locale without a translation of its own gets the
// English one, which shows the source texts corrected. Returns whether a file was found.
bool loadApplicationTranslation(QTranslator &application, const QString &localeName);

// Where the installation puts the translations, relative to the program's own folder.
QString installedTranslationsPath();

// The translators of one language, replaced as a whole when the user picks another.
namespace Language {

// The locale name a language setting stands for: the system's for an empty code.
QString localeName(const QString &code);

// Installs the toolkit's and the program's translators for `code` (see ProgramSettings),
// replacing those this installed before, and makes its locale the default one (dates,
// sizes, numbers). Open windows receive a LanguageChange event.
void use(const QString &code);

} // namespace Language

#endif
