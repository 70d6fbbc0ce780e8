#include "mainwindow/bookfields.h"

const char *const BookColumns[BookFieldCount] = {
    "tytul",       "tytul_oryg",    "gatunek",     "ilosc",       "rok_wyd",    "wydawnictwo",
    "jezyk_wydania", "opis",        "WL_ImieNazw", "WL_Adres",    "MZ_Nazwa",   "MZ_Adres",
    "MZ_WWW",      "INFO_IloscStr", "INFO_Format", "INFO_Oprawa", "INFO_Ocena", "ISBN"};
