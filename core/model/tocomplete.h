#ifndef QUILLMERE_TOCOMPLETE_H
#define QUILLMERE_TOCOMPLETE_H

#include <QString>

// A book waiting to be completed: it has an ISBN and no title yet (scanned or typed by its
// number only). The books list's filter and the completion from the internet both read the
// books by this one condition.
namespace ToComplete {

// The condition on a row of the books table; blanks count as nothing, as SQLite's trim() has it.
QString sqlCondition();

} // namespace ToComplete

#endif
