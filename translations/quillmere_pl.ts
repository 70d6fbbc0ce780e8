<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>About</name>
    <message>
        <source>QMR - About</source>
        <translation>QMR - O programie</translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
    <message>
        <source>This program uses Qt 5 Library licensed under terms of GNU LGPL 2.1 License</source>
        <translation>Ten program korzysta z biblioteki Qt 5 udostępnianej na warunkach licencji GNU LGPL 2.1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BookFields</name>
    <message>
        <source>Title</source>
        <translation>Tytuł</translation>
    </message>
    <message>
        <source>Original title</source>
        <translation>Tytuł oryginalny</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Gatunek</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Ilość</translation>
    </message>
    <message>
        <source>Publication date</source>
        <translation>Rok wydania</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Wydawnictwo</translation>
    </message>
    <message>
        <source>Publication language</source>
        <translation>Język wydania</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Opis</translation>
    </message>
    <message>
        <source>Owner&apos;s name</source>
        <translation>Imię i nazwisko właściciela</translation>
    </message>
    <message>
        <source>Owner&apos;s address</source>
        <translation>Adres właściciela</translation>
    </message>
    <message>
        <source>Shop name</source>
        <translation>Nazwa sklepu</translation>
    </message>
    <message>
        <source>Shop address</source>
        <translation>Adres sklepu</translation>
    </message>
    <message>
        <source>Shop website</source>
        <translation>Strona WWW sklepu</translation>
    </message>
    <message>
        <source>Page count</source>
        <translation>Liczba stron</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Binding</source>
        <translation>Oprawa</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Cena</translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation>ISBN</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation>Autorzy</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Imię i nazwisko</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>Narodowość</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>Specjalność</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>Napisane rozdziały</translation>
    </message>
    <message>
        <source>Editions</source>
        <translation>Wydania</translation>
    </message>
    <message>
        <source>Edition date</source>
        <translation>Data wydania</translation>
    </message>
    <message>
        <source>Edition publisher</source>
        <translation>Wydawca</translation>
    </message>
    <message>
        <source>Edition language</source>
        <translation>Język tego wydania</translation>
    </message>
    <message>
        <source>Edition number</source>
        <translation>Numer wydania</translation>
    </message>
    <message>
        <source>Edition country</source>
        <translation>Kraj wydania</translation>
    </message>
    <message>
        <source>Loans</source>
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>Borrower</source>
        <translation>Osoba wypożyczająca</translation>
    </message>
    <message>
        <source>Date lent</source>
        <translation>Data wypożyczenia</translation>
    </message>
    <message>
        <source>Date returned</source>
        <translation>Data oddania</translation>
    </message>
    <message>
        <source>Condition when lent</source>
        <translation>Stan przed wypożyczeniem</translation>
    </message>
    <message>
        <source>Condition when returned</source>
        <translation>Stan po oddaniu</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Book id</source>
        <translation>Id książki</translation>
    </message>
</context>
<context>
    <name>BookImport</name>
    <message>
        <source>and %1 more</source>
        <translation>i %1 więcej</translation>
    </message>
    <message>
        <source>too many fields (%1 where the header has %2)</source>
        <translation>za dużo pól (%1, a nagłówek ma %2)</translation>
    </message>
    <message>
        <source>too few fields (%1 where the header has %2)</source>
        <translation>za mało pól (%1, a nagłówek ma %2)</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>Nie udało się odczytać pliku %1: %2</translation>
    </message>
    <message>
        <source>The catalogue could not be opened: %1</source>
        <translation>Nie udało się otworzyć katalogu: %1</translation>
    </message>
    <message>
        <source>The catalogue could not be written: %1</source>
        <translation>Nie udało się zapisać katalogu: %1</translation>
    </message>
    <message>
        <source>The catalogue could not be read: %1</source>
        <translation>Nie udało się odczytać katalogu: %1</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Nie można otworzyć pliku %1: %2</translation>
    </message>
    <message>
        <source>%1 holds a header and no rows below it.</source>
        <translation>Plik %1 ma tylko nagłówek, bez wierszy pod nim.</translation>
    </message>
    <message>
        <source>%1 holds no rows.</source>
        <translation>Plik %1 nie ma żadnych wierszy.</translation>
    </message>
    <message>
        <source>a second book with id %1</source>
        <translation>druga książka o id %1</translation>
    </message>
    <message>
        <source>no column names the book</source>
        <translation>żadna kolumna nie wskazuje książki</translation>
    </message>
    <message>
        <source>no book with id %1</source>
        <translation>brak książki o id %1</translation>
    </message>
    <message>
        <source>The import was cancelled. The catalogue is as it was.</source>
        <translation>Import przerwano. Katalog pozostał bez zmian.</translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <translation>Nic nie zaimportowano.</translation>
    </message>
    <message>
        <source>Books imported: %1.</source>
        <translation>Zaimportowane książki: %1.</translation>
    </message>
    <message>
        <source>Duplicates skipped: %1 (rows %2).</source>
        <translation>Pominięte duplikaty: %1 (wiersze %2).</translation>
    </message>
    <message>
        <source>Rows skipped for problems: %1.</source>
        <translation>Wiersze pominięte z powodu błędów: %1.</translation>
    </message>
    <message>
        <source>row %1: %2</source>
        <translation>wiersz %1: %2</translation>
    </message>
    <message>
        <source>%1, row %2: %3</source>
        <translation>%1, wiersz %2: %3</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>Plik %1 jest pusty.</translation>
    </message>
    <message>
        <source>%1 is not a text file: it cannot be a spreadsheet saved as CSV.</source>
        <translation>Plik %1 nie jest plikiem tekstowym: nie może to być arkusz zapisany jako CSV.</translation>
    </message>
    <message>
        <source>The first row of %1 cannot be read: %2</source>
        <translation>Nie można odczytać pierwszego wiersza pliku %1: %2</translation>
    </message>
    <message>
        <source>No column of %1 goes to a field.</source>
        <translation>Żadna kolumna pliku %1 nie trafia do pola.</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>text that is not valid %1</source>
        <translation>tekst niezgodny z kodowaniem %1</translation>
    </message>
    <message>
        <source>a field longer than %1 MB</source>
        <translation>pole dłuższe niż %1 MB</translation>
    </message>
    <message>
        <source>binary data, which no spreadsheet writes, after row %1</source>
        <translation>dane binarne, których arkusz nie zapisuje, po wierszu %1</translation>
    </message>
    <message>
        <source>an unterminated quote</source>
        <translation>niezamknięty cudzysłów</translation>
    </message>
    <message>
        <source>text after a closing quote</source>
        <translation>tekst po zamykającym cudzysłowie</translation>
    </message>
</context>
<context>
    <name>Drukuj</name>
    <message>
        <source>QMR - Drukuj</source>
        <translation>QMR - Drukuj</translation>
    </message>
    <message>
        <source>Select how many book records to print</source>
        <translation>Wybierz, ile rekordów książek wydrukować</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Current record</source>
        <translation>Bieżący rekord</translation>
    </message>
    <message>
        <source>Select what data to print</source>
        <translation>Wybierz, jakie dane wydrukować</translation>
    </message>
    <message>
        <source>Basic information</source>
        <translation>Informacje podstawowe</translation>
    </message>
    <message>
        <source>Borrows register</source>
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation>Autorzy</translation>
    </message>
    <message>
        <source>Publishings</source>
        <translation>Wydania</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drukuj</translation>
    </message>
    <message>
        <source>Oryginalny tytuł</source>
        <translation>Oryginalny tytuł</translation>
    </message>
    <message>
        <source>Gatunek</source>
        <translation>Gatunek</translation>
    </message>
    <message>
        <source>Ilość</source>
        <translation>Ilość</translation>
    </message>
    <message>
        <source>Rok wydania</source>
        <translation>Rok wydania</translation>
    </message>
    <message>
        <source>Wydawnictwo</source>
        <translation>Wydawnictwo</translation>
    </message>
    <message>
        <source>Język wydania</source>
        <translation>Język wydania</translation>
    </message>
    <message>
        <source>Opis</source>
        <translation>Opis</translation>
    </message>
    <message>
        <source>Właściciel - Imię i nazwisko</source>
        <translation>Właściciel - Imię i nazwisko</translation>
    </message>
    <message>
        <source>Właściciel - Adres</source>
        <translation>Właściciel - Adres</translation>
    </message>
    <message>
        <source>Miejsce zakupu - Nazwa</source>
        <translation>Miejsce zakupu - Nazwa</translation>
    </message>
    <message>
        <source>Miejsce zakupu - Adres</source>
        <translation>Miejsce zakupu - Adres</translation>
    </message>
    <message>
        <source>Miejsce zakupu - WWW</source>
        <translation>Miejsce zakupu - WWW</translation>
    </message>
    <message>
        <source>Ilość stron</source>
        <translation>Ilość stron</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Oprawa</source>
        <translation>Oprawa</translation>
    </message>
    <message>
        <source>Ocena książki</source>
        <translation>Ocena książki</translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation>ISBN</translation>
    </message>
    <message>
        <source>Imie i Nazwisko</source>
        <translation>Imie i Nazwisko</translation>
    </message>
    <message>
        <source>Narodowość</source>
        <translation>Narodowość</translation>
    </message>
    <message>
        <source>Specjalność</source>
        <translation>Specjalność</translation>
    </message>
    <message>
        <source>Napisane rozdziały</source>
        <translation>Napisane rozdziały</translation>
    </message>
    <message>
        <source>Data Wydania</source>
        <translation>Data Wydania</translation>
    </message>
    <message>
        <source>Wydawca</source>
        <translation>Wydawca</translation>
    </message>
    <message>
        <source>Numer Wydania</source>
        <translation>Numer Wydania</translation>
    </message>
    <message>
        <source>Kraj Wydania</source>
        <translation>Kraj Wydania</translation>
    </message>
    <message>
        <source>Osoba wypożyczająca</source>
        <translation>Osoba wypożyczająca</translation>
    </message>
    <message>
        <source>Data wypożyczenia</source>
        <translation>Data wypożyczenia</translation>
    </message>
    <message>
        <source>Data oddania</source>
        <translation>Data oddania</translation>
    </message>
    <message>
        <source>Stan przed wypożyczeniem</source>
        <translation>Stan przed wypożyczeniem</translation>
    </message>
    <message>
        <source>Stan po oddaniu</source>
        <translation>Stan po oddaniu</translation>
    </message>
    <message>
        <source>Quillmere Printing from database - </source>
        <translation>Quillmere Wydruk z bazy danych - </translation>
    </message>
</context>
<context>
    <name>ImportCommand</name>
    <message>
        <source>No column of %1 is recognised: give its columns the field captions as headers, or import it in the window and choose the fields there.</source>
        <translation>Nie rozpoznano żadnej kolumny pliku %1: nadaj kolumnom nagłówki z nazwami pól albo zaimportuj go w oknie programu i tam wybierz pola.</translation>
    </message>
    <message>
        <source>Cannot open the catalogue folder %1.</source>
        <translation>Nie można otworzyć folderu katalogu %1.</translation>
    </message>
    <message>
        <source>The catalogue could not be created: %1</source>
        <translation>Nie udało się utworzyć katalogu: %1</translation>
    </message>
</context>
<context>
    <name>ImportFormats</name>
    <message>
        <source>Quillmere export</source>
        <translation>eksport Quillmere</translation>
    </message>
    <message>
        <source>Goodreads library export</source>
        <translation>eksport biblioteki Goodreads</translation>
    </message>
    <message>
        <source>headers named after the fields</source>
        <translation>nagłówki z nazwami pól</translation>
    </message>
    <message>
        <source>not recognised: choose the fields</source>
        <translation>nie rozpoznano: wybierz pola</translation>
    </message>
</context>
<context>
    <name>ImportPreview</name>
    <message>
        <source>QMR - Import</source>
        <translation>QMR - Import</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Plik:</translation>
    </message>
    <message>
        <source>Recognised as:</source>
        <translation>Rozpoznano jako:</translation>
    </message>
    <message>
        <source>Encoding:</source>
        <translation>Kodowanie:</translation>
    </message>
    <message>
        <source>Delimiter:</source>
        <translation>Separator:</translation>
    </message>
    <message>
        <source>Comma (,)</source>
        <translation>Przecinek (,)</translation>
    </message>
    <message>
        <source>Semicolon (;)</source>
        <translation>Średnik (;)</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>First row is a header</source>
        <translation>Pierwszy wiersz jest nagłówkiem</translation>
    </message>
    <message>
        <source>Choose for each column the field it goes to (the first row of the table):</source>
        <translation>Wybierz dla każdej kolumny pole, do którego trafi (pierwszy wiersz tabeli):</translation>
    </message>
    <message>
        <source>Import duplicates too</source>
        <translation>Importuj także duplikaty</translation>
    </message>
    <message>
        <source>%1, when the other column leaves it empty</source>
        <translation>%1, gdy druga kolumna go nie podaje</translation>
    </message>
    <message>
        <source>Authors, separated by &quot;;&quot;</source>
        <translation>Autorzy, rozdzieleni „;”</translation>
    </message>
    <message>
        <source>First author</source>
        <translation>Pierwszy autor</translation>
    </message>
    <message>
        <source>More authors, separated by commas</source>
        <translation>Dalsi autorzy, rozdzieleni przecinkami</translation>
    </message>
    <message>
        <source>Id in the export (keeps detail rows with their book)</source>
        <translation>Id w eksporcie (wiąże szczegóły z książką)</translation>
    </message>
    <message>
        <source>(skip)</source>
        <translation>(pomiń)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importuj</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Kolumna %1</translation>
    </message>
    <message>
        <source>Choose a field for at least one column.</source>
        <translation>Wybierz pole dla co najmniej jednej kolumny.</translation>
    </message>
    <message>
        <source>Counting the rows…</source>
        <translation>Liczenie wierszy…</translation>
    </message>
    <message>
        <source>The rows were not counted.</source>
        <translation>Wierszy nie policzono.</translation>
    </message>
    <message>
        <source>The import will add %1 books and skip %2 duplicates and %3 rows with problems.</source>
        <translation>Import doda książek: %1, pominie duplikatów: %2 i wierszy z błędami: %3.</translation>
    </message>
</context>
<context>
    <name>ImportProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>QMR - Import</source>
        <translation>QMR - Import</translation>
    </message>
</context>
<context>
    <name>ImportSeams</name>
    <message>
        <source>Import books from a CSV file</source>
        <translation>Importuj książki z pliku CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv *.txt);;All files (*)</source>
        <translation>Pliki CSV (*.csv *.txt);;Wszystkie pliki (*)</translation>
    </message>
</context>
<context>
    <name>Quillmere</name>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Tytuł</translation>
    </message>
    <message>
        <source>Orig. title</source>
        <translation>Tytuł oryg.</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Gatunek</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Ilość</translation>
    </message>
    <message>
        <source>Date Pub.</source>
        <translation>Data wyd.</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Wydawca</translation>
    </message>
    <message>
        <source>Pub. Lang.</source>
        <translation>Język wyd.</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Opis</translation>
    </message>
    <message>
        <source>Decription</source>
        <translation>Opis</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>IDM</source>
        <translation>IDM</translation>
    </message>
    <message>
        <source>Name &amp; Lastname</source>
        <translation>Imię i nazwisko</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>Narodowość</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>Specjalność</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>Rozdziały</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation>Autorzy</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nowy</translation>
    </message>
    <message>
        <source>Editions</source>
        <translation>Wydania</translation>
    </message>
    <message>
        <source>Edition No.</source>
        <translation>Nr wydania</translation>
    </message>
    <message>
        <source>Edition Country</source>
        <translation>Kraj wydania</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informacje</translation>
    </message>
    <message>
        <source>Owner Data</source>
        <translation>Dane właściciela</translation>
    </message>
    <message>
        <source>Adress</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Shop Data</source>
        <translation>Dane sklepu</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>WWW</source>
        <translation>WWW</translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation>Dodatkowe informacje</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Cena</translation>
    </message>
    <message>
        <source>Pages count</source>
        <translation>L. stron</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Binding</source>
        <translation>Oprawa</translation>
    </message>
    <message>
        <source>Librarian</source>
        <translation>Bibliotekarz</translation>
    </message>
    <message>
        <source>Borrows</source>
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Osoba</translation>
    </message>
    <message>
        <source>Date borrowed</source>
        <translation>Data wypożyczenia</translation>
    </message>
    <message>
        <source>Date of return</source>
        <translation>Data zwrotu</translation>
    </message>
    <message>
        <source>Condition before borrowing</source>
        <translation>Stan przed wypożyczeniem</translation>
    </message>
    <message>
        <source>Condition after return</source>
        <translation>Stan po zwrocie</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Rekord</translation>
    </message>
    <message>
        <source>of</source>
        <translation>z</translation>
    </message>
    <message>
        <source>|&lt;</source>
        <comment>|&lt;</comment>
        <translation>|&lt;</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>&gt;|</source>
        <translation>&gt;|</translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation>ISBN</translation>
    </message>
    <message>
        <source>Lista książek</source>
        <translation>Lista książek</translation>
    </message>
    <message>
        <source>Tytuł</source>
        <translation>Tytuł</translation>
    </message>
    <message>
        <source>Gatunek</source>
        <translation>Gatunek</translation>
    </message>
    <message>
        <source>Premiera</source>
        <translation>Premiera</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Wyszukaj</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drukuj</translation>
    </message>
    <message>
        <source>Catalogue</source>
        <translation>Katalog</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importuj…</translation>
    </message>
    <message>
        <source>QMR - Import</source>
        <translation>QMR - Import</translation>
    </message>
    <message>
        <source>Importing books…</source>
        <translation>Importowanie książek…</translation>
    </message>
</context>
<context>
    <name>Wyszukaj</name>
    <message>
        <source>QMR - Search</source>
        <translation>QMR - Wyszukiwanie</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Tytuł</translation>
    </message>
    <message>
        <source>Original Title</source>
        <translation>Tytuł oryginalny</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Gatunek</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Ilość</translation>
    </message>
    <message>
        <source>Date Published</source>
        <translation>Data wydania</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Wydawnictwo</translation>
    </message>
    <message>
        <source>Published in Language</source>
        <translation>Język wydania</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Opis</translation>
    </message>
    <message>
        <source>Owner - Name &amp; Lastname</source>
        <translation>Właściciel - Imię i nazwisko</translation>
    </message>
    <message>
        <source>Owner - Adress</source>
        <translation>Właściciel - Adres</translation>
    </message>
    <message>
        <source>Shop - Name</source>
        <translation>Sklep - Nazwa</translation>
    </message>
    <message>
        <source>Shop - Adress</source>
        <translation>Sklep - Adres</translation>
    </message>
    <message>
        <source>Shop - WWW</source>
        <translation>Sklep - WWW</translation>
    </message>
    <message>
        <source>Pages Count</source>
        <translation>Liczba stron</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Binding</source>
        <translation>Oprawa</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Cena</translation>
    </message>
    <message>
        <source>Search in field</source>
        <translation>Szukaj w polu</translation>
    </message>
    <message>
        <source>Orig. Title</source>
        <translation>Tytuł oryg.</translation>
    </message>
    <message>
        <source>Date Pub.</source>
        <translation>Data wyd.</translation>
    </message>
    <message>
        <source>S E A R C H</source>
        <translation>S Z U K A J</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Wyniki</translation>
    </message>
</context>
</TS>
