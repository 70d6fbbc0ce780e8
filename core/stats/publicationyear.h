#ifndef QUILLMERE_PUBLICATIONYEAR_H
#define QUILLMERE_PUBLICATIONYEAR_H

class QString;

// The publication date is free text ("1999", "ok. 1900", "1981-01-20", "20.01.1981"). The
// year is its first run of exactly four digits from 1000 to 2999; 0 when it has none.
namespace PublicationYear {
int read(const QString &text);
}

#endif
