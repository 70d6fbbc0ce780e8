#ifndef QUILLMERE_TOCOMPLETE_H
#define QUILLMERE_TOCOMPLETE_H

class QString;

// A book waiting to be completed: it has an ISBN and no title yet (scanned or typed by its
// number only). The books list's filter and the completion from the internet both ask this.
bool isToComplete(const QString &title, const QString &isbn);

#endif
