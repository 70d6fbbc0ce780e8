#include "core/bookfields.h"

#include <QCoreApplication>
#include <QString>

const BookField BookFields[BookFieldCount] = {
    {"tytul", QT_TRANSLATE_NOOP("BookFields", "Title"), "lineEdit_Tytul"},
    {"tytul_oryg", QT_TRANSLATE_NOOP("BookFields", "Original title"), "lineEdit_TytulOryg"},
    {"gatunek", QT_TRANSLATE_NOOP("BookFields", "Genre"), "lineEdit_Gatunek"},
    {"ilosc", QT_TRANSLATE_NOOP("BookFields", "Amount"), "lineEdit_Count"},
    {"rok_wyd", QT_TRANSLATE_NOOP("BookFields", "Publication date"), "lineEdit_DatePub"},
    {"wydawnictwo", QT_TRANSLATE_NOOP("BookFields", "Publisher"), "lineEdit_Publisher"},
    {"jezyk_wydania", QT_TRANSLATE_NOOP("BookFields", "Publication language"), "lineEdit_PubLang"},
    {"opis", QT_TRANSLATE_NOOP("BookFields", "Description"), "textEdit_Opis"},
    {"WL_ImieNazw", QT_TRANSLATE_NOOP("BookFields", "Owner's name"), "lineEdit_WL_Imienazw"},
    {"WL_Adres", QT_TRANSLATE_NOOP("BookFields", "Owner's address"), "lineEdit_WL_Adres"},
    {"MZ_Nazwa", QT_TRANSLATE_NOOP("BookFields", "Shop name"), "lineEdit_MZ_Nazwa"},
    {"MZ_Adres", QT_TRANSLATE_NOOP("BookFields", "Shop address"), "lineEdit__MZ_Adres"},
    {"MZ_WWW", QT_TRANSLATE_NOOP("BookFields", "Shop website"), "lineEdit_MZ_WWW"},
    {"INFO_IloscStr", QT_TRANSLATE_NOOP("BookFields", "Page count"), "lineEdit_INFO_PageCount"},
    {"INFO_Format", QT_TRANSLATE_NOOP("BookFields", "Format"), "lineEdit_INFO_Format"},
    {"INFO_Oprawa", QT_TRANSLATE_NOOP("BookFields", "Binding"), "lineEdit_INFO_Oprawa"},
    {"INFO_Ocena", QT_TRANSLATE_NOOP("BookFields", "Price"), "lineEdit_INFO_Cena"},
    {"ISBN", QT_TRANSLATE_NOOP("BookFields", "ISBN"), "lineEdit_ISBN"},
};

const DetailSchema DetailSchemas[DetailTableCount] = {
    {"qmra",
     QT_TRANSLATE_NOOP("BookFields", "Authors"),
     "tableWidget_Autorzy",
     4,
     {{"imie_nazw", QT_TRANSLATE_NOOP("BookFields", "Name")},
      {"narod", QT_TRANSLATE_NOOP("BookFields", "Nationality")},
      {"spec", QT_TRANSLATE_NOOP("BookFields", "Interests")},
      {"rozdz", QT_TRANSLATE_NOOP("BookFields", "Chapters")}}},
    {"qmrp",
     QT_TRANSLATE_NOOP("BookFields", "Editions"),
     "tableWidget_Wydania",
     5,
     {{"data_wyd", QT_TRANSLATE_NOOP("BookFields", "Edition date")},
      {"wyd", QT_TRANSLATE_NOOP("BookFields", "Edition publisher")},
      {"jezyk", QT_TRANSLATE_NOOP("BookFields", "Edition language")},
      {"numer_wyd", QT_TRANSLATE_NOOP("BookFields", "Edition number")},
      {"kraj_wyd", QT_TRANSLATE_NOOP("BookFields", "Edition country")}}},
    {"qmrb",
     QT_TRANSLATE_NOOP("BookFields", "Loans"),
     "tableWidget_BIBLIO_WypoIN",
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
