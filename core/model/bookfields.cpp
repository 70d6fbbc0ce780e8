#include "core/model/bookfields.h"

#include <QCoreApplication>
#include <QString>

const BookField BookFields[BookFieldCount] = {
    {"tytul", QT_TRANSLATE_NOOP("BookFields", "Title")},
    {"tytul_oryg", QT_TRANSLATE_NOOP("BookFields", "Original title")},
    {"gatunek", QT_TRANSLATE_NOOP("BookFields", "Genre")},
    {"ilosc", QT_TRANSLATE_NOOP("BookFields", "Amount")},
    {"rok_wyd", QT_TRANSLATE_NOOP("BookFields", "Publication date")},
    {"wydawnictwo", QT_TRANSLATE_NOOP("BookFields", "Publisher")},
    {"jezyk_wydania", QT_TRANSLATE_NOOP("BookFields", "Publication language")},
    {"opis", QT_TRANSLATE_NOOP("BookFields", "Description")},
    {"WL_ImieNazw", QT_TRANSLATE_NOOP("BookFields", "Owner's name")},
    {"WL_Adres", QT_TRANSLATE_NOOP("BookFields", "Owner's address")},
    {"MZ_Nazwa", QT_TRANSLATE_NOOP("BookFields", "Shop name")},
    {"MZ_Adres", QT_TRANSLATE_NOOP("BookFields", "Shop address")},
    {"MZ_WWW", QT_TRANSLATE_NOOP("BookFields", "Shop website")},
    {"INFO_IloscStr", QT_TRANSLATE_NOOP("BookFields", "Page count")},
    {"INFO_Format", QT_TRANSLATE_NOOP("BookFields", "Format")},
    {"INFO_Oprawa", QT_TRANSLATE_NOOP("BookFields", "Binding")},
    {"INFO_Ocena", QT_TRANSLATE_NOOP("BookFields", "Price")},
    {"ISBN", QT_TRANSLATE_NOOP("BookFields", "ISBN")},
};

const DetailSchema DetailSchemas[DetailTableCount] = {
    {"qmra",
     QT_TRANSLATE_NOOP("BookFields", "Authors"),
     4,
     {{"imie_nazw", QT_TRANSLATE_NOOP("BookFields", "Name")},
      {"narod", QT_TRANSLATE_NOOP("BookFields", "Nationality")},
      {"spec", QT_TRANSLATE_NOOP("BookFields", "Interests")},
      {"rozdz", QT_TRANSLATE_NOOP("BookFields", "Chapters")}}},
    {"qmrp",
     QT_TRANSLATE_NOOP("BookFields", "Editions"),
     5,
     {{"data_wyd", QT_TRANSLATE_NOOP("BookFields", "Edition date")},
      {"wyd", QT_TRANSLATE_NOOP("BookFields", "Edition publisher")},
      {"jezyk", QT_TRANSLATE_NOOP("BookFields", "Edition language")},
      {"numer_wyd", QT_TRANSLATE_NOOP("BookFields", "Edition number")},
      {"kraj_wyd", QT_TRANSLATE_NOOP("BookFields", "Edition country")}}},
    {"qmrb",
     QT_TRANSLATE_NOOP("BookFields", "Loans"),
     5,
     {{"osoba", QT_TRANSLATE_NOOP("BookFields", "Borrower")},
      {"data_wyp", QT_TRANSLATE_NOOP("BookFields", "Date lent")},
      {"data_odd", QT_TRANSLATE_NOOP("BookFields", "Date returned")},
      {"stan_wyp", QT_TRANSLATE_NOOP("BookFields", "Condition when lent")},
      {"stan_odd", QT_TRANSLATE_NOOP("BookFields", "Condition when returned")}}},
};

QString bookFieldCaption(int field)
{
    return QCoreApplication::translate("BookFields", BookFields[field].caption);
}

QString detailFieldCaption(int table, int field)
{
    return QCoreApplication::translate("BookFields", DetailSchemas[table].fields[field].caption);
}
