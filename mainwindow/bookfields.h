#ifndef QUILLMERE_BOOKFIELDS_H
#define QUILLMERE_BOOKFIELDS_H

// The eighteen book columns of qmrmain in form order (id excluded); SaveRec, AddNewRec
// and ReadRec all walk the form in this order, and the search's field chooser lists the
// first seventeen (all but ISBN) in the same order.
constexpr int BookFieldCount = 18;
extern const char *const BookColumns[BookFieldCount];

#endif
