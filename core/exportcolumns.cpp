#include "core/exportcolumns.h"

#include <QCoreApplication>

const char *const ExportColumns::BooksFile = "books.csv";
const char *const ExportColumns::DetailFiles[DetailTableCount] = {"authors.csv", "editions.csv",
                                                                  "loans.csv"};
const char *const ExportColumns::IdCaption = QT_TRANSLATE_NOOP("BookFields", "Id");
const char *const ExportColumns::BookIdCaption = QT_TRANSLATE_NOOP("BookFields", "Book id");
const char *const ExportColumns::AuthorsSeparator = "; ";
