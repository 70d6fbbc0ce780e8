<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>About</name>
    <message>
        <source>QMR - About</source>
        <translation>O programie</translation>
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
    <message>
        <source>Version %1</source>
        <translation>Wersja %1</translation>
    </message>
</context>
<context>
    <name>BackupSettingsPage</name>
    <message>
        <source>Backups</source>
        <translation>Kopie zapasowe</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>backups beside the catalogue</source>
        <translation>backups obok katalogu</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Wybierz…</translation>
    </message>
    <message>
        <source>Back up automatically when the window closes, if the catalogue changed</source>
        <translation>Twórz kopię automatycznie przy zamykaniu okna, jeśli katalog się zmienił</translation>
    </message>
    <message>
        <source>Automatic backups to keep:</source>
        <translation>Liczba zachowanych kopii automatycznych:</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>Folder kopii zapasowych</translation>
    </message>
</context>
<context>
    <name>BookCompletion</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>BookFields</name>
    <message>
        <source>Series</source>
        <translation>Seria</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Tom</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>Półka</translation>
    </message>
    <message>
        <source>Reading status</source>
        <translation>Stan lektury</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Ocena</translation>
    </message>
    <message>
        <source>Wanted</source>
        <translation>Chciana</translation>
    </message>
    <message>
        <source>Date added</source>
        <translation>Dodano</translation>
    </message>
    <message>
        <source>Not read</source>
        <translation>Nieprzeczytana</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>W trakcie czytania</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Przeczytana</translation>
    </message>
    <message>
        <source>Abandoned</source>
        <translation>Porzucona</translation>
    </message>
    <message>
        <source>No rating</source>
        <translation>Bez oceny</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 z %2</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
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
        <translation>Wydawca</translation>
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
        <translation>Dziedzina</translation>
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
    <message numerus="yes">
        <source>Duplicates skipped: %n (rows %1).</source>
        <translation>
            <numerusform>Pominięte duplikaty: %n (wiersz %1).</numerusform>
            <numerusform>Pominięte duplikaty: %n (wiersze %1).</numerusform>
            <numerusform>Pominięte duplikaty: %n (wiersze %1).</numerusform>
        </translation>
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
    <message>
        <source>The catalogue is busy: another program has been writing to it for more than %1 seconds. Try again when it has finished.</source>
        <translation>Katalog jest zajęty: inny program zapisuje w nim dłużej niż %1 s. Spróbuj ponownie, gdy skończy.</translation>
    </message>
    <message>
        <source>%1 (not found beside %2)</source>
        <translation>%1 (nie ma go obok %2)</translation>
    </message>
    <message>
        <source>%1 (could not be read: %2)</source>
        <translation>%1 (nie udało się go odczytać: %2)</translation>
    </message>
    <message>
        <source>Blank rows skipped: %1.</source>
        <translation>Pominięte puste wiersze: %1.</translation>
    </message>
    <message>
        <source>Columns not recognised, left out: %1.</source>
        <translation>Nierozpoznane kolumny, pominięte: %1.</translation>
    </message>
    <message>
        <source>Files left out: %1.</source>
        <translation>Pominięte pliki: %1.</translation>
    </message>
    <message>
        <source>The first sheet of %1 (%2) is empty: there is no header row to read the columns from.</source>
        <translation>Pierwszy arkusz pliku %1 (%2) jest pusty: nie ma wiersza nagłówków, z którego można odczytać kolumny.</translation>
    </message>
    <message>
        <source>Only the first sheet, %1, is read; the other sheets of the workbook are left out: %2.</source>
        <translation>Wczytywany jest tylko pierwszy arkusz, %1; pozostałe arkusze skoroszytu są pomijane: %2.</translation>
    </message>
    <message>
        <source>Sheets of the workbook left out: %1.</source>
        <translation>Pominięte arkusze skoroszytu: %1.</translation>
    </message>
    <message>
        <source>%1 (no such sheet in %2)</source>
        <translation>%1 (nie ma takiego arkusza w %2)</translation>
    </message>
</context>
<context>
    <name>BookLookup</name>
    <message>
        <source>Online lookup is off</source>
        <translation>Wyszukiwanie w internecie jest wyłączone</translation>
    </message>
    <message>
        <source>Not found in any service</source>
        <translation>Nie znaleziono w żadnym serwisie</translation>
    </message>
    <message>
        <source>No service is ticked for online lookup</source>
        <translation>Nie zaznaczono żadnego serwisu do wyszukiwania w internecie</translation>
    </message>
    <message>
        <source>The book has no ISBN to look up</source>
        <translation>Książka nie ma numeru ISBN do wyszukania</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an ISBN</source>
        <translation>„%1” nie jest numerem ISBN</translation>
    </message>
    <message>
        <source>%1 sent an answer that could not be read</source>
        <translation>%1 przysłał odpowiedź, której nie można odczytać</translation>
    </message>
</context>
<context>
    <name>BookSearch</name>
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
        <source>ISBN</source>
        <translation>ISBN</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Borrower</source>
        <translation>Wypożyczający</translation>
    </message>
    <message>
        <source>Lent out</source>
        <translation>Wypożyczone</translation>
    </message>
</context>
<context>
    <name>BookStore</name>
    <message>
        <source>Book %1 is not in the catalogue.</source>
        <translation>Książki %1 nie ma w katalogu.</translation>
    </message>
    <message>
        <source>Lend failed</source>
        <translation>Nie udało się wypożyczyć</translation>
    </message>
    <message>
        <source>Return failed</source>
        <translation>Nie udało się zapisać zwrotu</translation>
    </message>
    <message>
        <source>The rows written could not be read back.</source>
        <translation>Nie udało się odczytać zapisanych wierszy.</translation>
    </message>
</context>
<context>
    <name>CatalogueBackup</name>
    <message>
        <source>There is no catalogue (%1) in %2.</source>
        <translation>W %2 nie ma katalogu (%1).</translation>
    </message>
    <message>
        <source>Cannot make the folder %1.</source>
        <translation>Nie można utworzyć folderu %1.</translation>
    </message>
    <message>
        <source>The backup failed: %1</source>
        <translation>Kopia zapasowa nie powiodła się: %1</translation>
    </message>
    <message>
        <source>The backup was skipped; the earlier backups are as they were.</source>
        <translation>Kopię zapasową pominięto; wcześniejsze kopie pozostały bez zmian.</translation>
    </message>
    <message>
        <source>The backup was not made: %1</source>
        <translation>Kopia zapasowa nie została utworzona: %1</translation>
    </message>
</context>
<context>
    <name>CatalogueFile</name>
    <message>
        <source>%1 is the catalogue itself; a backup must be another file.</source>
        <translation>%1 to sam katalog; kopia zapasowa musi być innym plikiem.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 nie jest plikiem.</translation>
    </message>
    <message>
        <source>The copy was stopped.</source>
        <translation>Kopiowanie przerwano.</translation>
    </message>
    <message>
        <source>%1 is a database another program has open; it was not overwritten. Choose another file.</source>
        <translation>%1 to baza danych otwarta przez inny program; nie została nadpisana. Wybierz inny plik.</translation>
    </message>
    <message>
        <source>Cannot write in %1: %2</source>
        <translation>Nie można zapisywać w %1: %2</translation>
    </message>
    <message>
        <source>The catalogue %1 is a link to a file that does not exist; nothing was changed.</source>
        <translation>Katalog %1 jest dowiązaniem do pliku, który nie istnieje; nic nie zostało zmienione.</translation>
    </message>
    <message>
        <source>Cannot make the catalogue %1: %2</source>
        <translation>Nie można utworzyć katalogu %1: %2</translation>
    </message>
    <message>
        <source>The disk is full. Make room on it and try again.</source>
        <translation>Dysk jest pełny. Zwolnij na nim miejsce i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Another program is using the catalogue; nothing was changed. Close it and try again.</source>
        <translation>Inny program używa katalogu; nic nie zostało zmienione. Zamknij go i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The file or its folder is read-only. Change its permissions and try again.</source>
        <translation>Plik lub jego folder jest tylko do odczytu. Zmień uprawnienia i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The file is damaged or is not an SQLite database.</source>
        <translation>Plik jest uszkodzony lub nie jest bazą danych SQLite.</translation>
    </message>
    <message>
        <source>The file cannot be opened: it or its folder is missing or not readable.</source>
        <translation>Nie można otworzyć pliku: on lub jego folder nie istnieje albo nie można go odczytać.</translation>
    </message>
    <message>
        <source>Reading or writing the disk failed (%1).</source>
        <translation>Odczyt lub zapis dysku nie powiódł się (%1).</translation>
    </message>
</context>
<context>
    <name>CatalogueRestore</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Plik %1 nie istnieje.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 nie jest plikiem.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation>Nie można odczytać pliku %1: %2</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>Plik %1 jest pusty.</translation>
    </message>
    <message>
        <source>The file %1 is not an SQLite database.</source>
        <translation>Plik %1 nie jest bazą danych SQLite.</translation>
    </message>
    <message>
        <source>The file %1 cannot be opened: %2</source>
        <translation>Nie można otworzyć pliku %1: %2</translation>
    </message>
    <message>
        <source>The file %1 is not a Quillmere catalogue: it has no table %2.</source>
        <translation>Plik %1 nie jest katalogiem Quillmere: brak w nim tabeli %2.</translation>
    </message>
    <message>
        <source>The file %1 is not a Quillmere catalogue: its table %2 has no column %3.</source>
        <translation>Plik %1 nie jest katalogiem Quillmere: jego tabela %2 nie ma kolumny %3.</translation>
    </message>
    <message>
        <source>The file %1 is damaged: %2</source>
        <translation>Plik %1 jest uszkodzony: %2</translation>
    </message>
    <message>
        <source>The restore failed: %1</source>
        <translation>Przywracanie nie powiodło się: %1</translation>
    </message>
    <message>
        <source>The catalogue was not replaced, since it could not be backed up first. %1</source>
        <translation>Katalog nie został zastąpiony, ponieważ nie udało się najpierw utworzyć jego kopii. %1</translation>
    </message>
    <message>
        <source>The backup holds a trigger named %1; it was not restored.</source>
        <translation>Kopia zawiera wyzwalacz o nazwie %1; nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup holds a view named %1; it was not restored.</source>
        <translation>Kopia zawiera widok o nazwie %1; nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup holds a table named %1, which is not part of a catalogue; it was not restored.</source>
        <translation>Kopia zawiera tabelę o nazwie %1, która nie należy do katalogu; nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup&apos;s column %1 of table %2 is declared &quot;%3&quot; instead of &quot;%4&quot;; it was not restored.</source>
        <translation>Kolumna %1 tabeli %2 w kopii jest zadeklarowana jako „%3” zamiast „%4”; kopia nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup&apos;s table %1 has a column %2, which a catalogue does not have; it was not restored.</source>
        <translation>Tabela %1 w kopii ma kolumnę %2, której katalog nie ma; kopia nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup&apos;s table %1 is not declared as a catalogue&apos;s is; it was not restored.</source>
        <translation>Tabela %1 w kopii jest zadeklarowana inaczej niż w katalogu; kopia nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup holds an index named %1, which is not the program&apos;s; it was not restored.</source>
        <translation>Kopia zawiera indeks o nazwie %1, który nie pochodzi od programu; nie została przywrócona.</translation>
    </message>
    <message>
        <source>The backup&apos;s index %1 is not the program&apos;s; it was not restored.</source>
        <translation>Indeks %1 w kopii nie jest indeksem programu; kopia nie została przywrócona.</translation>
    </message>
    <message>
        <source>The file %1 is cut short or damaged: it is not a whole SQLite database. Take another backup.</source>
        <translation>Plik %1 jest obcięty lub uszkodzony: nie jest całą bazą danych SQLite. Wybierz inną kopię.</translation>
    </message>
    <message>
        <source>The file %1 has %2 beside it: changes that are not in the file itself, or a program that still has it open. Close that program (or open the file once with the sqlite3 shell) and try again.</source>
        <translation>Obok pliku %1 jest %2: zmiany, których nie ma w samym pliku, albo program, który wciąż go używa. Zamknij ten program (lub otwórz plik raz powłoką sqlite3) i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The file %1 cannot be checked safely with this SQLite library; it was not restored.</source>
        <translation>Pliku %1 nie można bezpiecznie sprawdzić tą biblioteką SQLite; nie został przywrócony.</translation>
    </message>
    <message>
        <source>%1 is the catalogue itself; there is nothing to restore.</source>
        <translation>%1 to sam katalog; nie ma czego przywracać.</translation>
    </message>
    <message>
        <source>The backup %1 was made by a newer version of Quillmere (its schema is %2; this version knows up to %3); it was not restored.</source>
        <translation>Kopię zapasową %1 utworzyła nowsza wersja programu Quillmere (jej schemat ma numer %2; ta wersja zna schematy do %3); nie została przywrócona.</translation>
    </message>
    <message>
        <source>The file %1 is not a Quillmere catalogue: its header marks it as another program&apos;s.</source>
        <translation>Plik %1 nie jest katalogiem programu Quillmere: jego nagłówek oznacza go jako plik innego programu.</translation>
    </message>
</context>
<context>
    <name>CatalogueTitle</name>
    <message>
        <source>%1 — %2</source>
        <extracomment>The main window&apos;s title: the program&apos;s title, then the catalogue&apos;s folder.</extracomment>
        <translation>%1 – %2</translation>
    </message>
</context>
<context>
    <name>CatalogueUpgrade</name>
    <message>
        <source>it could not be backed up first. %1</source>
        <translation>nie udało się najpierw wykonać jego kopii zapasowej. %1</translation>
    </message>
    <message>
        <source>the upgrade was stopped.</source>
        <translation>aktualizację przerwano.</translation>
    </message>
    <message>
        <source>Upgraded the catalogue.</source>
        <translation>Zaktualizowano katalog.</translation>
    </message>
    <message>
        <source>Upgraded the catalogue; the previous version is kept as %1</source>
        <translation>Zaktualizowano katalog; poprzednia wersja jest zachowana jako %1</translation>
    </message>
    <message>
        <source>The catalogue was not upgraded and is used as it is: %1</source>
        <translation>Katalogu nie zaktualizowano i jest używany bez zmian: %1</translation>
    </message>
    <message>
        <source>This catalogue was made by a newer version of Quillmere (its schema is %1; this version knows up to %2). It is opened read-only: you can read, search, back up and export it, but nothing you change can be saved. Open it with the newer version to make changes.</source>
        <translation>Ten katalog utworzyła nowsza wersja programu Quillmere (jego schemat ma numer %1; ta wersja zna schematy do %2). Jest otwarty tylko do odczytu: można go przeglądać, przeszukiwać, kopiować i eksportować, ale żadnej zmiany nie da się zapisać. Aby wprowadzać zmiany, otwórz go w nowszej wersji.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Backed up the catalogue to %1</source>
        <translation>Kopia zapasowa katalogu zapisana w %1</translation>
    </message>
    <message>
        <source>Restored the catalogue from %1 (books: %2).</source>
        <translation>Przywrócono katalog z %1 (książek: %2).</translation>
    </message>
    <message>
        <source>The catalogue it replaced was backed up to %1</source>
        <translation>Kopia zastąpionego katalogu zapisana w %1</translation>
    </message>
    <message>
        <source>Back up the catalogue to FILE, or into the backup folder of the settings (by default backups/ beside the catalogue).</source>
        <translation>Zapisz kopię zapasową katalogu do pliku FILE albo do folderu kopii z ustawień (domyślnie backups/ obok katalogu).</translation>
    </message>
    <message>
        <source>Replace the catalogue with the backup FILE, after checking it and backing up the catalogue it replaces.</source>
        <translation>Zastąp katalog kopią FILE, po jej sprawdzeniu i zapisaniu kopii zastępowanego katalogu.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Pokaż tę pomoc.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Pokaż wersję.</translation>
    </message>
    <message>
        <source>The folder of the catalogue qmrmain.db (default: the current directory).</source>
        <translation>Folder katalogu qmrmain.db (domyślnie: bieżący katalog).</translation>
    </message>
    <message>
        <source>Exported the catalogue to %1: %2</source>
        <translation>Wyeksportowano katalog do %1: %2</translation>
    </message>
    <message>
        <source>Usage: quillmere [COMMAND] [--catalogue DIR]</source>
        <translation>Użycie: quillmere [POLECENIE] [--catalogue DIR]</translation>
    </message>
    <message>
        <source>Without a command, the window starts.</source>
        <translation>Bez polecenia otwiera się okno programu.</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be given together.</source>
        <translation>Nie można podać razem %1 i %2.</translation>
    </message>
    <message>
        <source>%1 takes no value.</source>
        <translation>%1 nie przyjmuje wartości.</translation>
    </message>
    <message>
        <source>%1 needs %2.</source>
        <translation>%1 wymaga %2.</translation>
    </message>
    <message>
        <source>The delimiter must be one character other than a quote or a line break, or &quot;tab&quot;.</source>
        <translation>Separator musi być jednym znakiem innym niż cudzysłów lub koniec wiersza albo słowem „tab”.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Nie ma folderu %1.</translation>
    </message>
    <message>
        <source>The delimiter: one character, or &quot;tab&quot;. The export&apos;s default is &quot;;&quot; where decimals are written with a comma and &quot;,&quot; elsewhere; the import&apos;s is guessed from the file.</source>
        <translation>Separator: jeden znak albo „tab”. Domyślny separator eksportu to „;” tam, gdzie ułamki zapisuje się z przecinkiem, a gdzie indziej „,”; import rozpoznaje go z pliku.</translation>
    </message>
    <message>
        <source>--delimiter goes only with --export or --import.</source>
        <translation>--delimiter działa tylko z --export albo --import.</translation>
    </message>
    <message>
        <source>unknown option %1 (see --help)</source>
        <translation>nieznana opcja %1 (zobacz --help)</translation>
    </message>
    <message>
        <source>Write books.csv, authors.csv, editions.csv and loans.csv into the folder DIR, or, for a name ending in .xlsx, one Excel workbook of four sheets.</source>
        <translation>Zapisz books.csv, authors.csv, editions.csv i loans.csv w folderze DIR albo, dla nazwy kończącej się na .xlsx, jeden skoroszyt Excela z czterema arkuszami.</translation>
    </message>
    <message>
        <source>Import the books of FILE (CSV, .xlsx or .ods): our own export, a Goodreads library export, or a file whose headers are the field captions. Duplicates are skipped.</source>
        <translation>Importuje książki z pliku PLIK (CSV, .xlsx lub .ods): z naszego eksportu, z eksportu biblioteki Goodreads albo z pliku, którego nagłówki są nazwami pól. Duplikaty są pomijane.</translation>
    </message>
    <message>
        <source>Exported the catalogue to %1</source>
        <translation>Wyeksportowano katalog do %1</translation>
    </message>
    <message>
        <source>Backing up the catalogue</source>
        <translation>Tworzenie kopii zapasowej katalogu</translation>
    </message>
    <message>
        <source>Importing books</source>
        <translation>Importowanie książek</translation>
    </message>
    <message>
        <source>Exporting book</source>
        <translation>Eksportowanie książki</translation>
    </message>
    <message>
        <source>Exporting author</source>
        <translation>Eksportowanie autora</translation>
    </message>
    <message>
        <source>Exporting edition</source>
        <translation>Eksportowanie wydania</translation>
    </message>
    <message>
        <source>Exporting loan</source>
        <translation>Eksportowanie wypożyczenia</translation>
    </message>
</context>
<context>
    <name>CommandProgress</name>
    <message>
        <source>%1… %2 %</source>
        <translation>%1… %2 %</translation>
    </message>
    <message>
        <source>%1… %2</source>
        <translation>%1… %2</translation>
    </message>
    <message>
        <source>%1 %2 of %3</source>
        <translation>%1 %2 z %3</translation>
    </message>
</context>
<context>
    <name>CompletionDialog</name>
    <message>
        <source>Complete from the internet</source>
        <translation>Uzupełnianie z internetu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Looking for the books that have an ISBN and no title…</source>
        <translation>Wyszukiwanie książek z numerem ISBN i bez tytułu…</translation>
    </message>
    <message numerus="yes">
        <source>Looking up %n book(s) that have an ISBN and no title…</source>
        <translation>
            <numerusform>Sprawdzanie %n książki z numerem ISBN i bez tytułu…</numerusform>
            <numerusform>Sprawdzanie %n książek z numerem ISBN i bez tytułu…</numerusform>
            <numerusform>Sprawdzanie %n książek z numerem ISBN i bez tytułu…</numerusform>
        </translation>
    </message>
    <message>
        <source>Looked up %1 of %2 (last: ISBN %3)</source>
        <translation>Sprawdzono %1 z %2 (ostatnio ISBN %3)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>No book has an ISBN and no title: there is nothing to complete.</source>
        <translation>Żadna książka nie ma numeru ISBN bez tytułu: nie ma czego uzupełniać.</translation>
    </message>
    <message>
        <source>Stopped. The books completed until then stay completed.</source>
        <translation>Przerwano. Książki uzupełnione do tej pory pozostają uzupełnione.</translation>
    </message>
    <message>
        <source>Stopped: the catalogue could not be written (%1). The books completed until then stay completed.</source>
        <translation>Przerwano: nie można zapisać katalogu (%1). Książki uzupełnione do tej pory pozostają uzupełnione.</translation>
    </message>
    <message>
        <source>Found and completed: %1</source>
        <translation>Znalezione i uzupełnione: %1</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Nieznalezione: %1</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Błędy: %1</translation>
    </message>
    <message>
        <source>Not looked up: %1</source>
        <translation>Niesprawdzone: %1</translation>
    </message>
    <message>
        <source>Edit, Undo takes back the whole completion.</source>
        <translation>Edycja, Cofnij wycofuje całe uzupełnienie.</translation>
    </message>
</context>
<context>
    <name>CsvExport</name>
    <message>
        <source>There is no catalogue (%1) in %2.</source>
        <translation>W %2 nie ma katalogu (%1).</translation>
    </message>
    <message>
        <source>Cannot make the folder %1.</source>
        <translation>Nie można utworzyć folderu %1.</translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation>Eksport nie powiódł się: %1</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>text that is not valid %1</source>
        <translation>tekst niezgodny z kodowaniem %1</translation>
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
    <message>
        <source>a row longer than %1 million characters</source>
        <translation>wiersz dłuższy niż %1 mln znaków</translation>
    </message>
    <message>
        <source>more than %1 fields</source>
        <translation>więcej niż %1 pól</translation>
    </message>
    <message>
        <source>the quote opened in row %1 is never closed, so every line after it would be part of one value (rows read before it: %2)</source>
        <translation>cudzysłów otwarty w wierszu %1 nie jest nigdy zamknięty, więc każdy następny wiersz byłby częścią jednej wartości (wiersze odczytane przed nim: %2)</translation>
    </message>
</context>
<context>
    <name>Drukuj</name>
    <message>
        <source>QMR - Drukuj</source>
        <translation>Drukuj</translation>
    </message>
    <message>
        <source>Select how many book records to print</source>
        <translation>Które książki wydrukować</translation>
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
        <translation>Co wydrukować</translation>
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
    <message>
        <source>Choose what to print</source>
        <translation>Wybierz, co wydrukować</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Podgląd</translation>
    </message>
    <message>
        <source>Writing the report: book %1 of %2</source>
        <translation>Zapisywanie raportu: książka %1 z %2</translation>
    </message>
    <message>
        <source>Printing book %1 of %2</source>
        <translation>Drukowanie książki %1 z %2</translation>
    </message>
    <message>
        <source>QMR - Preview</source>
        <translation>QMR - Podgląd</translation>
    </message>
    <message>
        <source>Print failed</source>
        <translation>Drukowanie nie powiodło się</translation>
    </message>
    <message>
        <source>The report %1 could not be written: %2</source>
        <translation>Nie można zapisać raportu %1: %2</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>Nie można wydrukować raportu: %1</translation>
    </message>
    <message>
        <source>The printout %1 could not be written: %2</source>
        <translation>Nie można zapisać wydruku %1: %2</translation>
    </message>
    <message>
        <source>the printer refused the job</source>
        <translation>drukarka odrzuciła zadanie</translation>
    </message>
    <message numerus="yes">
        <source>The report of %1 books takes about %Ln pages, too many to preview. Print it instead?</source>
        <translation>
            <numerusform>Liczba książek w raporcie: %1. Zajmie on około %Ln strony, zbyt wiele na podgląd. Wydrukować go zamiast tego?</numerusform>
            <numerusform>Liczba książek w raporcie: %1. Zajmie on około %Ln stron, zbyt wiele na podgląd. Wydrukować go zamiast tego?</numerusform>
            <numerusform>Liczba książek w raporcie: %1. Zajmie on około %Ln stron, zbyt wiele na podgląd. Wydrukować go zamiast tego?</numerusform>
        </translation>
    </message>
    <message>
        <source>Do not print</source>
        <translation>Nie drukuj</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>The catalogue is written as books.csv, authors.csv, editions.csv and loans.csv into the folder.</source>
        <translation>Katalog zostanie zapisany w folderze jako books.csv, authors.csv, editions.csv i loans.csv.</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Wybierz…</translation>
    </message>
    <message>
        <source>Delimiter:</source>
        <translation>Separator:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Eksportuj</translation>
    </message>
    <message>
        <source>; (semicolon)</source>
        <translation>; (średnik)</translation>
    </message>
    <message>
        <source>, (comma)</source>
        <translation>, (przecinek)</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Export to a spreadsheet</source>
        <translation>Eksport do arkusza kalkulacyjnego</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>CSV files (a folder of four files)</source>
        <translation>Pliki CSV (folder z czterema plikami)</translation>
    </message>
    <message>
        <source>Excel workbook (.xlsx)</source>
        <translation>Skoroszyt Excela (.xlsx)</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Skoroszyt Excela (*.xlsx)</translation>
    </message>
    <message>
        <source>The catalogue is written as one workbook with the sheets Books, Authors, Editions and Loans; every value is a text cell, exactly as stored.</source>
        <translation>Katalog zostanie zapisany jako jeden skoroszyt z arkuszami Książki, Autorzy, Wydania i Wypożyczenia; każda wartość jest komórką tekstową, dokładnie taką, jak jest przechowywana.</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Plik:</translation>
    </message>
</context>
<context>
    <name>FailureBox</name>
    <message>
        <source>FAIL</source>
        <comment>title</comment>
        <translation>Nie można utworzyć katalogu</translation>
    </message>
    <message>
        <source>Fail</source>
        <comment>title</comment>
        <translation>Nie można przygotować katalogu</translation>
    </message>
    <message>
        <source>FAIL read rec</source>
        <comment>title</comment>
        <translation>Nie można wyświetlić książki</translation>
    </message>
    <message>
        <source>FAIL read rec qmrmain qry </source>
        <comment>title</comment>
        <translation>Nie można wyświetlić książki</translation>
    </message>
    <message>
        <source>FAIL read rec qmra qry </source>
        <comment>title</comment>
        <translation>Nie można wyświetlić autorów</translation>
    </message>
    <message>
        <source>FAIL read rec qmrp qry </source>
        <comment>title</comment>
        <translation>Nie można wyświetlić wydań</translation>
    </message>
    <message>
        <source>FAIL read rec qmrb qry </source>
        <comment>title</comment>
        <translation>Nie można wyświetlić wypożyczeń</translation>
    </message>
    <message>
        <source>FAIL read start rec</source>
        <comment>title</comment>
        <translation>Nie można otworzyć katalogu</translation>
    </message>
    <message>
        <source>Fail REC qmrmain SAVE</source>
        <comment>title</comment>
        <translation>Nie można zapisać książki</translation>
    </message>
    <message>
        <source>Fail Add new rec</source>
        <comment>title</comment>
        <translation>Nie można dodać książki</translation>
    </message>
    <message>
        <source>Fail new rec qmra</source>
        <comment>title</comment>
        <translation>Nie można dodać autora</translation>
    </message>
    <message>
        <source>Fail new rec qmrp</source>
        <comment>title</comment>
        <translation>Nie można dodać wydania</translation>
    </message>
    <message>
        <source>Fail new rec qmrb</source>
        <comment>title</comment>
        <translation>Nie można dodać wypożyczenia</translation>
    </message>
    <message>
        <source>Fail qmra update</source>
        <comment>title</comment>
        <translation>Nie można zapisać autora</translation>
    </message>
    <message>
        <source>Fail qmrp update</source>
        <comment>title</comment>
        <translation>Nie można zapisać wydania</translation>
    </message>
    <message>
        <source>Fail qmrb update</source>
        <comment>title</comment>
        <translation>Nie można zapisać wypożyczenia</translation>
    </message>
    <message>
        <source>Fail Search index</source>
        <comment>title</comment>
        <translation>Nie można wyszukać</translation>
    </message>
    <message>
        <source>Fail settings save</source>
        <comment>title</comment>
        <translation>Nie można zachować ustawień</translation>
    </message>
    <message>
        <source>FAIL</source>
        <comment>explanation</comment>
        <translation>W bieżącym folderze nie udało się utworzyć nowego pliku katalogu. Sprawdź, czy folder istnieje i czy masz prawo w nim zapisywać, a potem uruchom program ponownie.</translation>
    </message>
    <message>
        <source>Fail</source>
        <comment>explanation</comment>
        <translation>Części nowego katalogu nie udało się przygotować. Plik qmrmain.db może być uszkodzony, tylko do odczytu albo otwarty w innym programie.</translation>
    </message>
    <message>
        <source>FAIL read rec</source>
        <comment>explanation</comment>
        <translation>Nie udało się otworzyć katalogu. Sprawdź, czy plik qmrmain.db jest w folderze programu i czy masz prawo go czytać.</translation>
    </message>
    <message>
        <source>FAIL read rec qmrmain qry </source>
        <comment>explanation</comment>
        <translation>Nie udało się odczytać książki z katalogu. Katalog może być otwarty w innym programie albo plik może być uszkodzony. Spróbuj ponownie za chwilę.</translation>
    </message>
    <message>
        <source>FAIL read rec qmra qry </source>
        <comment>explanation</comment>
        <translation>Nie udało się odczytać autorów książki z katalogu. Katalog może być otwarty w innym programie. Spróbuj ponownie za chwilę.</translation>
    </message>
    <message>
        <source>FAIL read rec qmrp qry </source>
        <comment>explanation</comment>
        <translation>Nie udało się odczytać wydań książki z katalogu. Katalog może być otwarty w innym programie. Spróbuj ponownie za chwilę.</translation>
    </message>
    <message>
        <source>FAIL read rec qmrb qry </source>
        <comment>explanation</comment>
        <translation>Nie udało się odczytać wypożyczeń książki z katalogu. Katalog może być otwarty w innym programie. Spróbuj ponownie za chwilę.</translation>
    </message>
    <message>
        <source>FAIL read start rec</source>
        <comment>explanation</comment>
        <translation>Nie udało się odczytać pierwszej książki. Katalog może być otwarty w innym programie albo plik qmrmain.db może być uszkodzony lub nie być katalogiem.</translation>
    </message>
    <message>
        <source>Fail REC qmrmain SAVE</source>
        <comment>explanation</comment>
        <translation>Zmiany w książce nie zostały zapisane. Katalog może być otwarty w innym programie: zamknij go i naciśnij Zapisz ponownie.</translation>
    </message>
    <message>
        <source>Fail Add new rec</source>
        <comment>explanation</comment>
        <translation>Nowa książka nie została dodana do katalogu. Katalog może być otwarty w innym programie albo dysk może być pełny lub tylko do odczytu. Zamknij tamten program i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Fail new rec qmra</source>
        <comment>explanation</comment>
        <translation>Nowy autor nie został dodany. Katalog może być otwarty w innym programie: zamknij go i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Fail new rec qmrp</source>
        <comment>explanation</comment>
        <translation>Nowe wydanie nie zostało dodane. Katalog może być otwarty w innym programie: zamknij go i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Fail new rec qmrb</source>
        <comment>explanation</comment>
        <translation>Nowe wypożyczenie nie zostało dodane. Katalog może być otwarty w innym programie: zamknij go i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Fail qmra update</source>
        <comment>explanation</comment>
        <translation>Zmiany u jednego z autorów nie zostały zapisane. Katalog może być otwarty w innym programie: zamknij go i naciśnij Zapisz ponownie.</translation>
    </message>
    <message>
        <source>Fail qmrp update</source>
        <comment>explanation</comment>
        <translation>Zmiany w jednym z wydań nie zostały zapisane. Katalog może być otwarty w innym programie: zamknij go i naciśnij Zapisz ponownie.</translation>
    </message>
    <message>
        <source>Fail qmrb update</source>
        <comment>explanation</comment>
        <translation>Zmiany w jednym z wypożyczeń nie zostały zapisane. Katalog może być otwarty w innym programie: zamknij go i naciśnij Zapisz ponownie.</translation>
    </message>
    <message>
        <source>Fail Search index</source>
        <comment>explanation</comment>
        <translation>Nie udało się przeszukać katalogu. Katalog może być otwarty w innym programie: spróbuj ponownie za chwilę.</translation>
    </message>
    <message>
        <source>Fail settings save</source>
        <comment>explanation</comment>
        <translation>Ustawienia obowiązują do zamknięcia programu, ale nie udało się ich zapisać w pliku podanym niżej. Sprawdź, czy masz prawo zapisu w swoim folderze konfiguracji.</translation>
    </message>
    <message>
        <source>Fail conn not established</source>
        <comment>detail</comment>
        <translation>Nie udało się otworzyć pliku qmrmain.db.</translation>
    </message>
    <message>
        <source>DB OPEN FAILED</source>
        <comment>detail</comment>
        <translation>Nie udało się otworzyć pliku qmrmain.db.</translation>
    </message>
    <message>
        <source>Fail cant open db</source>
        <comment>detail</comment>
        <translation>Nie udało się otworzyć pliku qmrmain.db.</translation>
    </message>
    <message>
        <source>Cant open db</source>
        <comment>detail</comment>
        <translation>Nie udało się otworzyć pliku qmrmain.db.</translation>
    </message>
    <message>
        <source>query to qmrmain failed</source>
        <comment>detail</comment>
        <translation>Katalog nie odpowiedział na zapytanie o książkę.</translation>
    </message>
    <message>
        <source>query to qmra failed</source>
        <comment>detail</comment>
        <translation>Katalog nie odpowiedział na zapytanie o autorów.</translation>
    </message>
    <message>
        <source>query to qmrp failed</source>
        <comment>detail</comment>
        <translation>Katalog nie odpowiedział na zapytanie o wydania.</translation>
    </message>
    <message>
        <source>query to qmrb failed</source>
        <comment>detail</comment>
        <translation>Katalog nie odpowiedział na zapytanie o wypożyczenia.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Quillmere Help</source>
        <translation>Pomoc programu Quillmere</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Spis treści</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Wstecz</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>&amp;Zamknij</translation>
    </message>
    <message>
        <source>en</source>
        <comment>language code of the manual to show</comment>
        <translation>pl</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>The manual is not installed, so it cannot be shown. Reinstall Quillmere to get it back.
Looked in: %1</source>
        <translation>Podręcznik nie jest zainstalowany, więc nie można go pokazać. Zainstaluj Quillmere ponownie, aby go przywrócić.
Sprawdzone foldery: %1</translation>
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
    <message numerus="yes">
        <source>%n rows with problems</source>
        <translation>
            <numerusform>%n wiersz z błędami</numerusform>
            <numerusform>%n wiersze z błędami</numerusform>
            <numerusform>%n wierszy z błędami</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicates</source>
        <translation>
            <numerusform>%n duplikat</numerusform>
            <numerusform>%n duplikaty</numerusform>
            <numerusform>%n duplikatów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n books</source>
        <translation>
            <numerusform>%n książkę</numerusform>
            <numerusform>%n książki</numerusform>
            <numerusform>%n książek</numerusform>
        </translation>
    </message>
    <message>
        <source>QMR - Import</source>
        <translation>Import</translation>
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
        <source>The import will add %1 and skip %2 and %3.</source>
        <translation>Import doda %1, pominie %2 i %3.</translation>
    </message>
    <message>
        <source>Vertical bar (|)</source>
        <translation>Pionowa kreska (|)</translation>
    </message>
    <message>
        <source>Other character:</source>
        <translation>Inny znak:</translation>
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
        <translation>Import</translation>
    </message>
</context>
<context>
    <name>ImportSeams</name>
    <message>
        <source>Import books from a spreadsheet</source>
        <translation>Import książek z arkusza kalkulacyjnego</translation>
    </message>
    <message>
        <source>Spreadsheets (*.csv *.txt *.xlsx *.ods);;CSV files (*.csv *.txt);;Workbooks (*.xlsx *.ods);;All files (*)</source>
        <translation>Arkusze kalkulacyjne (*.csv *.txt *.xlsx *.ods);;Pliki CSV (*.csv *.txt);;Skoroszyty (*.xlsx *.ods);;Wszystkie pliki (*)</translation>
    </message>
</context>
<context>
    <name>LendDialog</name>
    <message>
        <source>Lend</source>
        <translation>Wypożyczenie</translation>
    </message>
    <message>
        <source>&amp;Borrower:</source>
        <translation>&amp;Osoba wypożyczająca:</translation>
    </message>
    <message>
        <source>&amp;Date lent:</source>
        <translation>&amp;Data wypożyczenia:</translation>
    </message>
    <message>
        <source>&amp;Condition when lent:</source>
        <translation>&amp;Stan przed wypożyczeniem:</translation>
    </message>
    <message>
        <source>Lend “%1”</source>
        <translation>Wypożycz „%1”</translation>
    </message>
</context>
<context>
    <name>LoanDateEdit</name>
    <message>
        <source>Choose the day in a calendar (Alt+Down)</source>
        <translation>Wybierz dzień w kalendarzu (Alt+strzałka w dół)</translation>
    </message>
</context>
<context>
    <name>LoanTable</name>
    <message>
        <source>Days out</source>
        <translation>Dni poza domem</translation>
    </message>
</context>
<context>
    <name>LoansModel</name>
    <message>
        <source>(no borrower)</source>
        <translation>(bez osoby)</translation>
    </message>
    <message>
        <source>%1 (books: %2)</source>
        <translation>%1 (książek: %2)</translation>
    </message>
    <message>
        <source>Overdue: out longer than the loan period (days: %1)</source>
        <translation>Po terminie: wypożyczona dłużej niż okres wypożyczenia (dni: %1)</translation>
    </message>
    <message>
        <source>This date cannot be read: it is shown as typed and sorts last.</source>
        <translation>Tej daty nie da się odczytać: jest pokazana tak, jak ją wpisano, i sortowana na końcu.</translation>
    </message>
    <message>
        <source>%1 (books: %2, overdue: %3)</source>
        <translation>%1 (książek: %2, po terminie: %3)</translation>
    </message>
</context>
<context>
    <name>LoansWindow</name>
    <message>
        <source>Loans</source>
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filtr:</translation>
    </message>
    <message>
        <source>Borrower or title</source>
        <translation>Osoba lub tytuł</translation>
    </message>
    <message>
        <source>&amp;Group by borrower</source>
        <translation>&amp;Grupuj według osób</translation>
    </message>
    <message>
        <source>Marks the selected loans returned today (Enter)</source>
        <translation>Zapisuje zwrot zaznaczonych wypożyczeń z dzisiejszą datą (Enter)</translation>
    </message>
    <message>
        <source>&amp;Returned</source>
        <translation>&amp;Zwrócona</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drukuj…</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Eksportuj…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Za&amp;mknij</translation>
    </message>
    <message>
        <source>Export the loans shown</source>
        <translation>Eksport pokazanych wypożyczeń</translation>
    </message>
    <message>
        <source>Spreadsheet (CSV) (*.csv)</source>
        <translation>Arkusz kalkulacyjny (CSV) (*.csv)</translation>
    </message>
    <message>
        <source>Returned</source>
        <translation>Zwrot</translation>
    </message>
    <message>
        <source>Condition when returned (may stay empty):</source>
        <translation>Stan po oddaniu (można zostawić puste):</translation>
    </message>
    <message>
        <source>Condition of the %1 books when returned (may stay empty):</source>
        <translation>Stan oddanych książek (%1) po oddaniu (można zostawić puste):</translation>
    </message>
    <message>
        <source>The loans could not be read: %1</source>
        <translation>Nie udało się odczytać wypożyczeń: %1</translation>
    </message>
    <message>
        <source>Books lent: %1, overdue: %2 (loan period: %3)</source>
        <translation>Wypożyczone książki: %1, po terminie: %2 (okres wypożyczenia: %3)</translation>
    </message>
    <message numerus="yes">
        <source>%Ln days</source>
        <translation>
            <numerusform>%Ln dzień</numerusform>
            <numerusform>%Ln dni</numerusform>
            <numerusform>%Ln dni</numerusform>
        </translation>
    </message>
    <message>
        <source>Books lent: %1 (overdue marking is off)</source>
        <translation>Wypożyczone książki: %1 (oznaczanie po terminie wyłączone)</translation>
    </message>
    <message>
        <source>shown: %1</source>
        <translation>pokazane: %1</translation>
    </message>
    <message>
        <source>Select the loans that came back first.</source>
        <translation>Najpierw zaznacz wypożyczenia, które wróciły.</translation>
    </message>
    <message>
        <source>Loans on %1</source>
        <translation>Wypożyczenia na dzień %1</translation>
    </message>
    <message>
        <source>overdue</source>
        <translation>po terminie</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Eksport nie powiódł się</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Eksport</translation>
    </message>
    <message>
        <source>The loans shown were exported to %1</source>
        <translation>Pokazane wypożyczenia wyeksportowano do %1</translation>
    </message>
</context>
<context>
    <name>LongValues</name>
    <message>
        <source>Whole value</source>
        <translation>Cała wartość</translation>
    </message>
    <message>
        <source>Shown in part: the value is %L1 characters long. Double-click to read it whole; it is stored unchanged.</source>
        <translation>Pokazano część: wartość ma %L1 znaków. Kliknij dwukrotnie, aby przeczytać całą; zostaje zapisana bez zmian.</translation>
    </message>
</context>
<context>
    <name>LookupClient</name>
    <message>
        <source>No answer from %1 within %2 s</source>
        <translation>Brak odpowiedzi z %1 w ciągu %2 s</translation>
    </message>
    <message>
        <source>%1 sent the request on to another address (%2), which was not followed</source>
        <translation>%1 przekierował zapytanie pod inny adres (%2); przekierowanie nie zostało wykonane</translation>
    </message>
    <message>
        <source>%1 answered with an error (%2)</source>
        <translation>%1 odpowiedział błędem (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be reached (%2)</source>
        <translation>Nie można połączyć się z %1 (%2)</translation>
    </message>
    <message>
        <source>The answer from %1 is larger than 2 MB and was not read</source>
        <translation>Odpowiedź z %1 jest większa niż 2 MB i nie została odczytana</translation>
    </message>
    <message>
        <source>The address of %1 is not a secure one (%2): nothing was sent</source>
        <translation>Adres %1 nie jest bezpieczny (%2): nic nie zostało wysłane</translation>
    </message>
</context>
<context>
    <name>LookupDialog</name>
    <message>
        <source>Look up by ISBN</source>
        <translation>Wyszukiwanie po ISBN</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Pole</translation>
    </message>
    <message>
        <source>In the book</source>
        <translation>W książce</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>Znalezione</translation>
    </message>
    <message>
        <source>Ticked fields are written into the book; the others are left as they are. Found authors are added as author rows.</source>
        <translation>Zaznaczone pola zostaną wpisane do książki, pozostałe zostaną bez zmian. Znalezieni autorzy zostaną dodani jako wiersze autorów.</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Zastosuj</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Za&amp;mknij</translation>
    </message>
    <message>
        <source>Looking up the ISBN %1…</source>
        <translation>Wyszukiwanie numeru ISBN %1…</translation>
    </message>
    <message>
        <source>Found in %1 (ISBN %2).</source>
        <translation>Znaleziono w serwisie %1 (ISBN %2).</translation>
    </message>
    <message>
        <source>Found in %1</source>
        <translation>Znalezione w serwisie %1</translation>
    </message>
    <message>
        <source>%1. It can be turned on in File, Settings, Online lookup.</source>
        <translation>%1. Można je włączyć w menu Plik, Ustawienia, Wyszukiwanie w internecie.</translation>
    </message>
</context>
<context>
    <name>LookupSettingsPage</name>
    <message>
        <source>Online lookup</source>
        <translation>Wyszukiwanie w internecie</translation>
    </message>
    <message>
        <source>&amp;Look books up online by their ISBN</source>
        <translation>&amp;Wyszukuj książki w internecie po numerze ISBN</translation>
    </message>
    <message>
        <source>The services asked, from the top; a book found in one is not looked for in the next.</source>
        <translation>Serwisy pytane od góry; książki znalezionej w jednym nie szuka się w następnym.</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>W &amp;górę</translation>
    </message>
    <message>
        <source>&amp;Down</source>
        <translation>W &amp;dół</translation>
    </message>
    <message>
        <source>Online lookup is off: nothing is sent anywhere.</source>
        <translation>Wyszukiwanie w internecie jest wyłączone: nic nie jest nigdzie wysyłane.</translation>
    </message>
    <message>
        <source>No service is ticked: nothing is sent.</source>
        <translation>Nie zaznaczono żadnego serwisu: nic nie jest wysyłane.</translation>
    </message>
    <message>
        <source>When you look a book up, its ISBN is sent to %1, in this order, until one of them knows the book. Nothing else is sent: no other field, nothing of your catalogue, nothing about you.</source>
        <translation>Przy wyszukiwaniu książki jej numer ISBN jest wysyłany do: %1, w tej kolejności, aż któryś serwis ją zna. Nic innego nie jest wysyłane: żadne inne pole, nic z katalogu, nic o Tobie.</translation>
    </message>
</context>
<context>
    <name>OpenLoans</name>
    <message>
        <source>Loans</source>
        <translation>Wypożyczenia</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>the file was not written whole</source>
        <translation>plik nie został zapisany w całości</translation>
    </message>
</context>
<context>
    <name>PrintProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>Quillmere</name>
    <message>
        <source>Add by &amp;ISBN…</source>
        <translation>Dodaj według &amp;ISBN…</translation>
    </message>
    <message>
        <source>To complete</source>
        <translation>Do uzupełnienia</translation>
    </message>
    <message>
        <source>Only the books with an ISBN and no title, to finish by hand</source>
        <translation>Tylko książki z numerem ISBN i bez tytułu, do uzupełnienia ręcznie</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Kolekcja</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stan</translation>
    </message>
    <message>
        <source>Wanted (not owned yet)</source>
        <translation>Chciana (jeszcze jej nie mam)</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Seria</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Tom</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>Półka</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Ocena</translation>
    </message>
    <message>
        <source>Date added</source>
        <translation>Dodano</translation>
    </message>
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
        <translation>Dziedzina</translation>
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
        <translation>Właściciel</translation>
    </message>
    <message>
        <source>Adress</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Shop Data</source>
        <translation>Miejsce zakupu</translation>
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
        <translation>Więcej o książce</translation>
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
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>Borrows</source>
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Wypożyczający</translation>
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
        <translation>Data wyd.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Plik</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <translation>&amp;Rekord</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Pomo&amp;c</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Wyszukaj</translation>
    </message>
    <message>
        <source>Se&amp;ttings</source>
        <translation>&amp;Ustawienia</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Zakończ</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O programie</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drukuj</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nowy</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Zapisz</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Usuń</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Pierwszy</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>Pop&amp;rzedni</translation>
    </message>
    <message>
        <source>Ne&amp;xt</source>
        <translation>Nas&amp;tępny</translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation>&amp;Ostatni</translation>
    </message>
    <message>
        <source>Backing up the catalogue…</source>
        <translation>Tworzenie kopii zapasowej katalogu…</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pomiń</translation>
    </message>
    <message>
        <source>Backup failed</source>
        <translation>Kopia zapasowa nie powiodła się</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Kopia zapasowa</translation>
    </message>
    <message>
        <source>The catalogue was backed up to %1</source>
        <translation>Kopia zapasowa katalogu zapisana w %1</translation>
    </message>
    <message>
        <source>Restoring the catalogue…</source>
        <translation>Przywracanie katalogu…</translation>
    </message>
    <message>
        <source>Restore failed</source>
        <translation>Przywracanie nie powiodło się</translation>
    </message>
    <message>
        <source>The catalogue was restored from %1 (books: %2).</source>
        <translation>Przywrócono katalog z %1 (książek: %2).</translation>
    </message>
    <message>
        <source>The catalogue it replaced was backed up to %1</source>
        <translation>Kopia zastąpionego katalogu zapisana w %1</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Przywracanie</translation>
    </message>
    <message>
        <source>Exporting the catalogue…</source>
        <translation>Eksportowanie katalogu…</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Eksport nie powiódł się</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Eksport</translation>
    </message>
    <message>
        <source>The catalogue was exported to %1:
%2</source>
        <translation>Katalog wyeksportowano do %1:
%2</translation>
    </message>
    <message>
        <source>&amp;Catalogue</source>
        <translation>&amp;Katalog</translation>
    </message>
    <message>
        <source>&amp;Back up now…</source>
        <translation>&amp;Utwórz kopię zapasową…</translation>
    </message>
    <message>
        <source>&amp;Restore from a backup…</source>
        <translation>&amp;Przywróć z kopii zapasowej…</translation>
    </message>
    <message>
        <source>QMR - Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Importing books…</source>
        <translation>Importowanie książek…</translation>
    </message>
    <message>
        <source>&amp;Import…</source>
        <translation>&amp;Importuj…</translation>
    </message>
    <message>
        <source>Book changed elsewhere</source>
        <translation>Książkę zmieniono gdzie indziej</translation>
    </message>
    <message>
        <source>Another program changed “%1” in the catalogue after you opened it here.

%2

Keep your version, or take the one stored now? Anything else you changed is stored either way.</source>
        <translation>Inny program zmienił w katalogu „%1” po otwarciu jej tutaj.

%2

Zachować Twoją wersję czy wziąć tę zapisaną teraz? Wszystko inne, co zmieniono, zostanie zapisane w obu przypadkach.</translation>
    </message>
    <message>
        <source>%1: yours «%2», stored «%3»</source>
        <translation>%1: Twoja wersja «%2», zapisana «%3»</translation>
    </message>
    <message>
        <source>Keep my version</source>
        <translation>Zachowaj moją wersję</translation>
    </message>
    <message>
        <source>Take the stored one</source>
        <translation>Weź zapisaną</translation>
    </message>
    <message>
        <source>Book deleted elsewhere</source>
        <translation>Książkę usunięto gdzie indziej</translation>
    </message>
    <message>
        <source>Another program deleted “%1” from the catalogue after you opened it here.

Keep your version as a new book, or drop your changes?</source>
        <translation>Inny program usunął z katalogu „%1” po otwarciu jej tutaj.

Zachować Twoją wersję jako nową książkę czy porzucić zmiany?</translation>
    </message>
    <message>
        <source>Keep it as a new book</source>
        <translation>Zachowaj jako nową książkę</translation>
    </message>
    <message>
        <source>Drop my changes</source>
        <translation>Porzuć moje zmiany</translation>
    </message>
    <message>
        <source>Row changed elsewhere</source>
        <translation>Wiersz zmieniono gdzie indziej</translation>
    </message>
    <message>
        <source>Another program changed the row “%1” of %2 after you opened it here.

%3

Keep your version, or take the one stored now? Anything else you changed is stored either way.</source>
        <translation>Inny program zmienił wiersz „%1” w tabeli %2 po otwarciu go tutaj.

%3

Zachować Twoją wersję czy wziąć tę zapisaną teraz? Wszystko inne, co zmieniono, zostanie zapisane w obu przypadkach.</translation>
    </message>
    <message>
        <source>Row deleted elsewhere</source>
        <translation>Wiersz usunięto gdzie indziej</translation>
    </message>
    <message>
        <source>Another program deleted the row “%1” of %2 after you opened it here.

Keep your version as a new row, or drop it?</source>
        <translation>Inny program usunął wiersz „%1” z tabeli %2 po otwarciu go tutaj.

Zachować Twoją wersję jako nowy wiersz czy go porzucić?</translation>
    </message>
    <message>
        <source>Keep it as a new row</source>
        <translation>Zachowaj jako nowy wiersz</translation>
    </message>
    <message>
        <source>Drop it</source>
        <translation>Porzuć go</translation>
    </message>
    <message>
        <source>&amp;Loans…</source>
        <translation>&amp;Wypożyczenia…</translation>
    </message>
    <message>
        <source>L&amp;end…</source>
        <translation>&amp;Wypożycz…</translation>
    </message>
    <message>
        <source>&amp;Returned</source>
        <translation>Zwrot &amp;książki</translation>
    </message>
    <message>
        <source>This book is not stored yet. Save it first: only a stored book can be lent or returned.</source>
        <translation>Ta książka nie jest jeszcze zapisana. Najpierw ją zapisz: wypożyczyć i zwrócić można tylko zapisaną książkę.</translation>
    </message>
    <message>
        <source>Lend</source>
        <translation>Wypożyczenie</translation>
    </message>
    <message>
        <source>“%1” is already lent out. Mark it returned first (Record, Returned), then lend it again.</source>
        <translation>„%1” jest już wypożyczona. Najpierw zapisz jej zwrot (Rekord, Zwrot książki), potem wypożycz ją ponownie.</translation>
    </message>
    <message>
        <source>Lent to %1: %2</source>
        <translation>Wypożyczona (%1): %2</translation>
    </message>
    <message>
        <source>“%1” is no longer in the catalogue: another program deleted it.</source>
        <translation>„%1” nie ma już w katalogu: usunął ją inny program.</translation>
    </message>
    <message>
        <source>Returned</source>
        <translation>Zwrot</translation>
    </message>
    <message>
        <source>“%1” is not lent out: there is no loan to mark returned.</source>
        <translation>„%1” nie jest wypożyczona: nie ma wypożyczenia, którego zwrot można zapisać.</translation>
    </message>
    <message>
        <source>Returned: %1</source>
        <translation>Zwrócona: %1</translation>
    </message>
    <message>
        <source>Filter…</source>
        <translation>Filtruj…</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 books</source>
        <translation>
            <numerusform>%1 z %2 książki</numerusform>
            <numerusform>%1 z %2 książek</numerusform>
            <numerusform>%1 z %2 książek</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Export to a spreadsheet…</source>
        <translation>&amp;Eksport do arkusza kalkulacyjnego…</translation>
    </message>
    <message>
        <source>The catalogue was exported to %1.</source>
        <translation>Katalog wyeksportowano do %1.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edycja</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Cofnij</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Ponów</translation>
    </message>
    <message>
        <source>What Undo and Redo could take back belonged to the catalogue replaced: they start anew.</source>
        <translation>To, co Cofnij i Ponów mogły cofnąć, dotyczyło zastąpionego katalogu: zaczynają od nowa.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Cofnij</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>%1 cannot be undone: another program has changed the book since. Nothing was changed.</source>
        <translation>Nie można cofnąć: %1. Inny program zmienił od tego czasu książkę. Niczego nie zmieniono.</translation>
    </message>
    <message>
        <source>%1 cannot be redone: another program has changed the book since. Nothing was changed.</source>
        <translation>Nie można ponowić: %1. Inny program zmienił od tego czasu książkę. Niczego nie zmieniono.</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Cofnięto: %1</translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation>Ponowiono: %1</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Cofnij %1</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Ponów %1</translation>
    </message>
    <message>
        <source>&amp;Drop undo step</source>
        <translation>Po&amp;rzuć krok cofania</translation>
    </message>
    <message>
        <source>&amp;Drop undo step: %1</source>
        <translation>Po&amp;rzuć krok cofania: %1</translation>
    </message>
    <message>
        <source>To undo the steps before it, choose Edit → Drop undo step.</source>
        <translation>Aby cofnąć wcześniejsze kroki, wybierz Edycja → Porzuć krok cofania.</translation>
    </message>
    <message>
        <source>Undo step dropped: %1</source>
        <translation>Porzucono krok cofania: %1</translation>
    </message>
    <message>
        <source>A catalogue of a newer version</source>
        <translation>Katalog nowszej wersji</translation>
    </message>
    <message>
        <source>Look &amp;up by ISBN…</source>
        <translation>Wy&amp;szukaj po ISBN…</translation>
    </message>
    <message>
        <source>&amp;Complete from the internet…</source>
        <translation>U&amp;zupełnij z internetu…</translation>
    </message>
    <message>
        <source>Look up by ISBN</source>
        <translation>Wyszukiwanie po ISBN</translation>
    </message>
    <message>
        <source>This book is not stored yet. Save it first: only a stored book can be looked up and filled.</source>
        <translation>Ta książka nie jest jeszcze zapisana. Najpierw ją zapisz: wyszukać i uzupełnić można tylko zapisaną książkę.</translation>
    </message>
    <message>
        <source>Filled from %1: “%2”</source>
        <translation>Uzupełniono z serwisu %1: „%2”</translation>
    </message>
    <message>
        <source>Complete from the internet</source>
        <translation>Uzupełnianie z internetu</translation>
    </message>
    <message>
        <source>%1. It can be turned on in File, Settings, Online lookup.</source>
        <translation>%1. Można je włączyć w menu Plik, Ustawienia, Wyszukiwanie w internecie.</translation>
    </message>
    <message>
        <source>&amp;Statistics…</source>
        <translation>&amp;Statystyka…</translation>
    </message>
    <message>
        <source>%1 (Esc: all books)</source>
        <translation>%1 (Esc: wszystkie książki)</translation>
    </message>
</context>
<context>
    <name>RecordEditing</name>
    <message>
        <source>Add a copy</source>
        <translation>Dodaj egzemplarz</translation>
    </message>
    <message>
        <source>Another program keeps changing this book's Amount. Nothing was changed.</source>
        <translation>Inny program wciąż zmienia ilość egzemplarzy tej książki. Niczego nie zmieniono.</translation>
    </message>
    <message>
        <source>The book was not filled</source>
        <translation>Książka nie została uzupełniona</translation>
    </message>
</context>
<context>
    <name>StepName</name>
    <message>
        <source>%1 «%2»</source>
        <translation>%1 «%2»</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>zapis</translation>
    </message>
    <message>
        <source>New</source>
        <translation>dodanie</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>usunięcie</translation>
    </message>
    <message>
        <source>New row</source>
        <translation>dodanie wiersza</translation>
    </message>
    <message>
        <source>Delete row</source>
        <translation>usunięcie wiersza</translation>
    </message>
    <message>
        <source>Lend</source>
        <translation>wypożyczenie</translation>
    </message>
    <message>
        <source>Returned</source>
        <translation>zwrot</translation>
    </message>
    <message numerus="yes">
        <source>Returned (%n loans)</source>
        <translation>
            <numerusform>zwrot (%n wypożyczenie)</numerusform>
            <numerusform>zwrot (%n wypożyczenia)</numerusform>
            <numerusform>zwrot (%n wypożyczeń)</numerusform>
        </translation>
    </message>
    <message>
        <source>Import «%1»</source>
        <translation>import «%1»</translation>
    </message>
    <message>
        <source>Filled from %1</source>
        <translation>uzupełnienie z serwisu %1</translation>
    </message>
    <message numerus="yes">
        <source>Completed from the internet (%n books)</source>
        <translation>
            <numerusform>uzupełnienie z internetu (%n książka)</numerusform>
            <numerusform>uzupełnienie z internetu (%n książki)</numerusform>
            <numerusform>uzupełnienie z internetu (%n książek)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RestoreDialog</name>
    <message>
        <source>Restore from a backup</source>
        <translation>Przywracanie z kopii zapasowej</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Kopie zapasowe</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Rozmiar</translation>
    </message>
    <message>
        <source>Books</source>
        <translation>Książki</translation>
    </message>
    <message>
        <source>Made</source>
        <translation>Utworzona</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Plik:</translation>
    </message>
    <message>
        <source>Another file…</source>
        <translation>Inny plik…</translation>
    </message>
    <message>
        <source>The catalogue is backed up before it is replaced.</source>
        <translation>Przed zastąpieniem katalogu zapisywana jest jego kopia.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Przywróć</translation>
    </message>
    <message>
        <source>There are no backups in %1.</source>
        <translation>W %1 nie ma kopii zapasowych.</translation>
    </message>
    <message>
        <source>Backups in %1:</source>
        <translation>Kopie zapasowe w %1:</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>nieczytelna</translation>
    </message>
    <message>
        <source>automatically</source>
        <translation>automatycznie</translation>
    </message>
    <message>
        <source>by hand</source>
        <translation>ręcznie</translation>
    </message>
    <message>
        <source>Catalogues (*.db);;All files (*)</source>
        <translation>Katalogi (*.db);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>Catalogue</source>
        <translation>Katalog</translation>
    </message>
    <message>
        <source>Show the backups of every catalogue in the folder</source>
        <translation>Pokaż kopie wszystkich katalogów w folderze</translation>
    </message>
    <message>
        <source>this one</source>
        <translation>bieżący</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>nieznany</translation>
    </message>
</context>
<context>
    <name>SchemaVersions</name>
    <message>
        <source>This catalogue was made by a newer version of Quillmere. This version only reads it: nothing was changed. Open it with the newer version to make changes.</source>
        <translation>Ten katalog utworzyła nowsza wersja programu Quillmere. Ta wersja tylko go odczytuje: niczego nie zmieniono. Aby wprowadzać zmiany, otwórz go w nowszej wersji.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Online lookup</source>
        <translation>Wyszukiwanie w internecie</translation>
    </message>
    <message>
        <source>QMR - Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Form size</source>
        <translation>Rozmiar formularzy</translation>
    </message>
    <message>
        <source>&amp;Size of the windows:</source>
        <translation>&amp;Rozmiar formularzy:</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatyczny</translation>
    </message>
    <message>
        <source>Automatic makes the text as large as the desktop&apos;s own, as far as the screen has room.</source>
        <translation>Automatyczny pokazuje tekst tak duży jak na pulpicie, o ile ekran ma na to miejsce.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>&amp;Language of the program:</source>
        <translation>&amp;Język programu:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Systemowy</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Kopie zapasowe</translation>
    </message>
    <message>
        <source>Loans</source>
        <translation>Wypożyczenia</translation>
    </message>
    <message>
        <source>Loan &amp;period (overdue after):</source>
        <translation>&amp;Okres wypożyczenia (potem po terminie):</translation>
    </message>
    <message>
        <source>The Loans window marks a book overdue once it is out longer than this; 0 turns the marking off.</source>
        <translation>Okno Wypożyczenia oznacza książkę jako przetrzymaną po terminie, gdy jest wypożyczona dłużej; 0 wyłącza oznaczanie.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Wyłączone</translation>
    </message>
    <message>
        <source> days</source>
        <translation> dni</translation>
    </message>
    <message>
        <source>Larger than the screen: the main window scrolls</source>
        <translation>Większy niż ekran: okno główne będzie przewijane</translation>
    </message>
</context>
<context>
    <name>StatusNotes</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Zapisano</translation>
    </message>
    <message>
        <source>New book stored</source>
        <translation>Zapisano nową książkę</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Nic nie znaleziono</translation>
    </message>
    <message numerus="yes">
        <source>Books found: %Ln</source>
        <translation>
            <numerusform>Znaleziono %Ln książkę</numerusform>
            <numerusform>Znaleziono %Ln książki</numerusform>
            <numerusform>Znaleziono %Ln książek</numerusform>
        </translation>
    </message>
    <message>
        <source>Deleted. Undo: Ctrl+Z</source>
        <translation>Usunięto. Cofnij: Ctrl+Z</translation>
    </message>
    <message>
        <source>Deleted «%1». Undo: Ctrl+Z</source>
        <translation>Usunięto «%1». Cofnij: Ctrl+Z</translation>
    </message>
    <message>
        <source>The catalogue is busy; the list was not re-sorted</source>
        <translation>Katalog jest zajęty; lista nie została ponownie posortowana</translation>
    </message>
    <message>
        <source>The catalogue could not be read; the list was not re-sorted</source>
        <translation>Nie udało się odczytać katalogu; lista nie została ponownie posortowana</translation>
    </message>
    <message>
        <source>The catalogue is busy; the list was not filtered</source>
        <translation>Katalog jest zajęty; lista nie została przefiltrowana</translation>
    </message>
    <message>
        <source>The catalogue could not be read; the list was not filtered</source>
        <translation>Nie udało się odczytać katalogu; lista nie została przefiltrowana</translation>
    </message>
    <message>
        <source>The catalogue is busy; some rows of the list were not read yet</source>
        <translation>Katalog jest zajęty; części wierszy listy jeszcze nie odczytano</translation>
    </message>
    <message>
        <source>The catalogue could not be read; some rows of the list were not read</source>
        <translation>Nie udało się odczytać katalogu; części wierszy listy nie odczytano</translation>
    </message>
    <message>
        <source>The catalogue is busy; the list was not brought up to date</source>
        <translation>Katalog jest zajęty; lista nie została odświeżona</translation>
    </message>
</context>
<context>
    <name>WorkbookReader</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Nie można otworzyć pliku %1: %2</translation>
    </message>
    <message>
        <source>%1 holds no sheet.</source>
        <translation>Plik %1 nie zawiera żadnego arkusza.</translation>
    </message>
    <message>
        <source>%1 has no sheet %2.</source>
        <translation>Plik %1 nie ma arkusza %2.</translation>
    </message>
    <message>
        <source>%1 is not a workbook: the sheet %2 has no part.</source>
        <translation>Plik %1 nie jest skoroszytem: arkusz %2 nie ma swojej części.</translation>
    </message>
    <message>
        <source>%1 is not a workbook: the part %2 is missing.</source>
        <translation>Plik %1 nie jest skoroszytem: brakuje części %2.</translation>
    </message>
    <message>
        <source>%1 is damaged or incomplete: %2</source>
        <translation>Plik %1 jest uszkodzony lub niekompletny: %2</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, wiersz %2: %3</translation>
    </message>
    <message>
        <source>%1 is not a workbook: it is neither an Excel workbook (.xlsx) nor an OpenDocument spreadsheet (.ods).</source>
        <translation>Plik %1 nie jest skoroszytem: nie jest ani skoroszytem Excela (.xlsx), ani arkuszem OpenDocument (.ods).</translation>
    </message>
    <message>
        <source>%1 is refused: %2</source>
        <translation>Plik %1 odrzucono: %2</translation>
    </message>
    <message>
        <source>its part mimetype is longer than %1 bytes, and it names a kind of file in a few words.</source>
        <translation>jego część mimetype ma więcej niż %1 bajtów, a nazywa tylko rodzaj pliku w kilku słowach.</translation>
    </message>
    <message>
        <source>its part %1 nests elements more than %2 deep.</source>
        <translation>jego część %1 zagnieżdża elementy głębiej niż na %2 poziomów.</translation>
    </message>
    <message>
        <source>its part %1 declares a document type, which no spreadsheet program writes.</source>
        <translation>jego część %1 deklaruje typ dokumentu, czego żaden arkusz kalkulacyjny nie zapisuje.</translation>
    </message>
    <message>
        <source>its part %1 is written in the encoding %2, and a workbook is read in UTF-8.</source>
        <translation>jego część %1 jest zapisana w kodowaniu %2, a skoroszyt jest odczytywany w UTF-8.</translation>
    </message>
    <message>
        <source>reading its part %1 takes more than %2 seconds.</source>
        <translation>odczyt jego części %1 trwa dłużej niż %2 s.</translation>
    </message>
    <message>
        <source>its part %1 unpacks to more than %2, the most such a part may hold.</source>
        <translation>jego część %1 po rozpakowaniu ma więcej niż %2, najwięcej, ile taka część może mieć.</translation>
    </message>
    <message>
        <source>its part %1 holds more than %2 of text or of one tag without a break (near line %3); no value may be longer than %4 million characters.</source>
        <translation>jego część %1 zawiera ponad %2 tekstu lub jednego znacznika bez przerwy (około wiersza %3); żadna wartość nie może mieć więcej niż %4 mln znaków.</translation>
    </message>
    <message>
        <source>its shared string %1 is longer than %2 million characters, the most a value may have.</source>
        <translation>jego tekst współdzielony nr %1 ma więcej niż %2 mln znaków, najwięcej, ile może mieć wartość.</translation>
    </message>
    <message>
        <source>row %1 of the sheet %2 is longer than %3 million characters, the most a row may have.</source>
        <translation>wiersz %1 arkusza %2 ma więcej niż %3 mln znaków, najwięcej, ile może mieć wiersz.</translation>
    </message>
    <message>
        <source>the sheet %1 has more than %2 rows, the most a sheet may have.</source>
        <translation>arkusz %1 ma więcej niż %2 wierszy, najwięcej, ile może mieć arkusz.</translation>
    </message>
    <message>
        <source>the cells of the sheet %1 hold more than %2 million characters in all, more than a catalogue takes in one import.</source>
        <translation>komórki arkusza %1 zawierają łącznie ponad %2 mln znaków, więcej, niż katalog przyjmuje w jednym imporcie.</translation>
    </message>
    <message>
        <source>it has more than %1 sheets.</source>
        <translation>ma więcej niż %1 arkuszy.</translation>
    </message>
    <message>
        <source>it has more than %1 shared strings.</source>
        <translation>ma więcej niż %1 tekstów współdzielonych.</translation>
    </message>
    <message>
        <source>its shared strings hold more than %1 of text.</source>
        <translation>jego teksty współdzielone zawierają ponad %1 tekstu.</translation>
    </message>
    <message>
        <source>the cell %1 refers to a shared string but names none</source>
        <translation>komórka %1 odwołuje się do tekstu współdzielonego, ale nie podaje jego numeru</translation>
    </message>
    <message>
        <source>the cell %1 refers to shared string %2, which the workbook does not have (it has %3)</source>
        <translation>komórka %1 odwołuje się do tekstu współdzielonego %2, którego skoroszyt nie ma (ma ich %3)</translation>
    </message>
    <message>
        <source>the cell %1 holds %2 in a date format, which is no date a calendar has</source>
        <translation>komórka %1 zawiera %2 w formacie daty, a to nie jest żadna data z kalendarza</translation>
    </message>
</context>
<context>
    <name>Wyszukaj</name>
    <message>
        <source>QMR - Search</source>
        <translation>Wyszukaj</translation>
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
        <source>Genre</source>
        <translation>Gatunek</translation>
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
    <message>
        <source>No book matches the phrase.</source>
        <translation>Żadna książka nie pasuje do frazy.</translation>
    </message>
</context>
<context>
    <name>XmlScanner</name>
    <message>
        <source>it holds no element</source>
        <translation>nie zawiera żadnego elementu</translation>
    </message>
    <message>
        <source>it ends before its elements are closed</source>
        <translation>kończy się przed zamknięciem swoich elementów</translation>
    </message>
    <message>
        <source>it ends in the middle of a tag</source>
        <translation>kończy się w środku znacznika</translation>
    </message>
    <message>
        <source>its XML declaration is not well formed</source>
        <translation>jej deklaracja XML jest niepoprawna</translation>
    </message>
    <message>
        <source>its XML declaration is not at its start</source>
        <translation>jej deklaracja XML nie stoi na początku</translation>
    </message>
    <message>
        <source>there is text after its element</source>
        <translation>za jej elementem głównym jest tekst</translation>
    </message>
    <message>
        <source>there is text before its element</source>
        <translation>przed jej elementem głównym jest tekst</translation>
    </message>
    <message>
        <source>there is a second element after its element</source>
        <translation>za jej elementem głównym jest drugi element</translation>
    </message>
    <message>
        <source>a reference with &amp; is not well formed or names an entity the format does not define</source>
        <translation>odwołanie z &amp; jest niepoprawne lub wskazuje encję, której format nie definiuje</translation>
    </message>
    <message>
        <source>an end tag is not well formed</source>
        <translation>znacznik zamykający jest niepoprawny</translation>
    </message>
    <message>
        <source>an end tag closes no element</source>
        <translation>znacznik zamykający nie zamyka żadnego elementu</translation>
    </message>
    <message>
        <source>the end tag %1 does not close the element %2</source>
        <translation>znacznik zamykający %1 nie zamyka elementu %2</translation>
    </message>
    <message>
        <source>a tag is not well formed</source>
        <translation>znacznik jest niepoprawny</translation>
    </message>
    <message>
        <source>an attribute&apos;s value holds a &lt;</source>
        <translation>wartość atrybutu zawiera znak &lt;</translation>
    </message>
    <message>
        <source>its text is not in UTF-8</source>
        <translation>jej tekst nie jest zapisany w UTF-8</translation>
    </message>
</context>
<context>
    <name>XlsxExport</name>
    <message numerus="yes">
        <source>The catalogue does not fit in a workbook: the table %1 has %n rows, and a sheet holds %2 below its header. Export it to CSV files, which have no such limit.</source>
        <translation>
            <numerusform>Katalog nie mieści się w skoroszycie: tabela %1 ma %n wiersz, a arkusz mieści %2 pod nagłówkiem. Wyeksportuj go do plików CSV, które nie mają takiego limitu.</numerusform>
            <numerusform>Katalog nie mieści się w skoroszycie: tabela %1 ma %n wiersze, a arkusz mieści %2 pod nagłówkiem. Wyeksportuj go do plików CSV, które nie mają takiego limitu.</numerusform>
            <numerusform>Katalog nie mieści się w skoroszycie: tabela %1 ma %n wierszy, a arkusz mieści %2 pod nagłówkiem. Wyeksportuj go do plików CSV, które nie mają takiego limitu.</numerusform>
        </translation>
    </message>
    <message>
        <source>the workbook could not be written: %1</source>
        <translation>nie można zapisać skoroszytu: %1</translation>
    </message>
    <message>
        <source>the workbook could not be written</source>
        <translation>nie można zapisać skoroszytu</translation>
    </message>
    <message>
        <source>the workbook was not written whole (is the disk full?)</source>
        <translation>skoroszyt nie został zapisany w całości (czy dysk jest pełny?)</translation>
    </message>
    <message>
        <source>Books</source>
        <translation>Książki</translation>
    </message>
    <message>
        <source>the workbook could not be started</source>
        <translation>nie udało się rozpocząć skoroszytu</translation>
    </message>
    <message>
        <source>the sheet %1 could not be added</source>
        <translation>nie udało się dodać arkusza %1</translation>
    </message>
    <message>
        <source>the catalogue has more rows than a sheet holds</source>
        <translation>katalog ma więcej wierszy, niż mieści arkusz</translation>
    </message>
    <message>
        <source>Values longer than a cell holds (%1 characters) were cut to that length:</source>
        <translation>Wartości dłuższe, niż mieści komórka (%1 znaków), zostały obcięte do tej długości:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>i %1 więcej</translation>
    </message>
    <message>
        <source>book %1, %2 (sheet %3, %4 characters)</source>
        <translation>książka %1, %2 (arkusz %3, %4 znaków)</translation>
    </message>
    <message>
        <source>The CSV export keeps them whole.</source>
        <translation>Eksport CSV zachowuje je w całości.</translation>
    </message>
</context>
<context>
    <name>Isbn</name>
    <message>
        <source>Nothing to check: type or scan an ISBN</source>
        <translation>Nie ma czego sprawdzić: wpisz lub zeskanuj numer ISBN</translation>
    </message>
    <message>
        <source>%1: an ISBN holds only digits (an ISBN-10 may end in X)</source>
        <translation>%1: ISBN składa się tylko z cyfr (ISBN-10 może kończyć się na X)</translation>
    </message>
    <message>
        <source>%1: a price add-on, not an ISBN — scan the larger barcode</source>
        <translation>%1: to dodatek z ceną, nie ISBN — zeskanuj większy kod kreskowy</translation>
    </message>
    <message>
        <source>%1: an ISBN has 10 or 13 digits</source>
        <translation>%1: ISBN ma 10 albo 13 cyfr</translation>
    </message>
    <message>
        <source>%1: not an ISBN (an ISBN-13 starts with 978 or 979)</source>
        <translation>%1: to nie ISBN (ISBN-13 zaczyna się od 978 lub 979)</translation>
    </message>
    <message>
        <source>%1: the check digit should be %2 — typed wrong?</source>
        <translation>%1: cyfra kontrolna powinna być %2 — literówka?</translation>
    </message>
</context>
<context>
    <name>IsbnScan</name>
    <message>
        <source>Add by ISBN</source>
        <translation>Dodaj według ISBN</translation>
    </message>
    <message>
        <source>Added by ISBN %1</source>
        <translation>Dodano według ISBN %1</translation>
    </message>
    <message>
        <source>Copy added by ISBN %1</source>
        <translation>Dodano egzemplarz według ISBN %1</translation>
    </message>
    <message>
        <source>The book was deleted meanwhile. Nothing was changed.</source>
        <translation>Książkę w międzyczasie usunięto. Niczego nie zmieniono.</translation>
    </message>
    <message>
        <source>Its Amount «%1» is not a number: open the book to change it.</source>
        <translation>Jej ilość «%1» nie jest liczbą: otwórz książkę, by ją poprawić.</translation>
    </message>
</context>
<context>
    <name>ScanWindow</name>
    <message>
        <source>Add by ISBN</source>
        <translation>Dodaj według ISBN</translation>
    </message>
    <message>
        <source>Scan a book's barcode or type its ISBN, then Enter. The field is ready for the next one at once.</source>
        <translation>Zeskanuj kod kreskowy książki albo wpisz jej ISBN i naciśnij Enter. Pole od razu czeka na następny.</translation>
    </message>
    <message>
        <source>&amp;ISBN:</source>
        <translation>&amp;ISBN:</translation>
    </message>
    <message>
        <source>978…</source>
        <translation>978…</translation>
    </message>
    <message>
        <source>&amp;Add a copy</source>
        <translation>&amp;Dodaj egzemplarz</translation>
    </message>
    <message>
        <source>&amp;Open the book</source>
        <translation>&amp;Otwórz książkę</translation>
    </message>
    <message>
        <source>S&amp;kip</source>
        <translation>&amp;Pomiń</translation>
    </message>
    <message>
        <source>When the book is already there, Enter or the next code &amp;does:</source>
        <translation>Gdy książka już jest, Enter lub następny kod &amp;robi:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>add a copy</source>
        <translation>dodaje egzemplarz</translation>
    </message>
    <message>
        <source>open the book</source>
        <translation>otwiera książkę</translation>
    </message>
    <message>
        <source>skip it</source>
        <translation>pomija ją</translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation>ISBN</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Co się stało</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Tytuł</translation>
    </message>
    <message>
        <source>Already in the catalogue: «%1» (copies: %2)</source>
        <translation>Już jest w katalogu: «%1» (egzemplarzy: %2)</translation>
    </message>
    <message>
        <source>added</source>
        <translation>dodano</translation>
    </message>
    <message>
        <source>copy added (copies: %1)</source>
        <translation>dodano egzemplarz (egzemplarzy: %1)</translation>
    </message>
    <message>
        <source>already there, opened</source>
        <translation>już jest, otwarto</translation>
    </message>
    <message>
        <source>already there, skipped</source>
        <translation>już jest, pominięto</translation>
    </message>
    <message>
        <source>already there: add a copy, open it or skip?</source>
        <translation>już jest: dodać egzemplarz, otworzyć czy pominąć?</translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation>odrzucono: %1</translation>
    </message>
    <message>
        <source>not stored: %1</source>
        <translation>nie zapisano: %1</translation>
    </message>
    <message>
        <source>%1: not stored — %2</source>
        <translation>%1: nie zapisano — %2</translation>
    </message>
    <message>
        <source>%1 added, %2 copies, %3 refused in this session</source>
        <translation>W tej sesji: dodane %1, kolejne egzemplarze %2, odrzucone %3</translation>
    </message>
</context>
<context>
    <name>RatingStars</name>
    <message>
        <source>No rating</source>
        <translation>Bez oceny</translation>
    </message>
    <message>
        <source>%1 of %2 stars</source>
        <translation>%1 z %2 gwiazdek</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Statistics</source>
        <translation>Statystyka</translation>
    </message>
    <message>
        <source>Totals</source>
        <translation>Razem</translation>
    </message>
    <message>
        <source>Books:</source>
        <translation>Książki:</translation>
    </message>
    <message>
        <source>Copies:</source>
        <translation>Egzemplarze:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Strony:</translation>
    </message>
    <message>
        <source>Authors:</source>
        <translation>Autorzy:</translation>
    </message>
    <message>
        <source>Publishers:</source>
        <translation>Wydawnictwa:</translation>
    </message>
    <message>
        <source>Lent out now:</source>
        <translation>Wypożyczone teraz:</translation>
    </message>
    <message>
        <source>Overdue:</source>
        <translation>Po terminie:</translation>
    </message>
    <message>
        <source>Show as &amp;table</source>
        <translation>Pokaż jako &amp;tabelę</translation>
    </message>
    <message>
        <source>The chart's figures as a table (Ctrl+T)</source>
        <translation>Liczby wykresu jako tabela (Ctrl+T)</translation>
    </message>
    <message>
        <source>&amp;Save chart…</source>
        <translation>&amp;Zapisz wykres…</translation>
    </message>
    <message>
        <source>&amp;Copy chart</source>
        <translation>&amp;Kopiuj wykres</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drukuj…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Save chart</source>
        <translation>Zapisz wykres</translation>
    </message>
    <message>
        <source>PNG image (*.png);;SVG drawing (*.svg)</source>
        <translation>Obraz PNG (*.png);;Rysunek SVG (*.svg)</translation>
    </message>
    <message>
        <source>&amp;Genres</source>
        <translation>&amp;Gatunki</translation>
    </message>
    <message>
        <source>&amp;Decades</source>
        <translation>D&amp;ekady</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>&amp;Języki</translation>
    </message>
    <message>
        <source>P&amp;ublishers</source>
        <translation>&amp;Wydawnictwa</translation>
    </message>
    <message>
        <source>L&amp;oans</source>
        <translation>Wyp&amp;ożyczenia</translation>
    </message>
    <message>
        <source>&amp;Borrowers</source>
        <translation>&amp;Czytelnicy</translation>
    </message>
    <message>
        <source>Books by genre</source>
        <translation>Książki według gatunku</translation>
    </message>
    <message>
        <source>Books by decade of publication</source>
        <translation>Książki według dekady wydania</translation>
    </message>
    <message>
        <source>Books by language</source>
        <translation>Książki według języka wydania</translation>
    </message>
    <message>
        <source>Books by publisher</source>
        <translation>Książki według wydawnictwa</translation>
    </message>
    <message>
        <source>Loans per month</source>
        <translation>Wypożyczenia w miesiącach</translation>
    </message>
    <message>
        <source>Borrowers with most loans</source>
        <translation>Najczęściej wypożyczający</translation>
    </message>
    <message>
        <source>Counting…</source>
        <translation>Liczenie…</translation>
    </message>
    <message>
        <source>The statistics could not be counted: %1</source>
        <translation>Nie udało się policzyć statystyki: %1</translation>
    </message>
    <message>
        <source>Click a bar, or press Enter on a row of the table, to list its books.</source>
        <translation>Kliknij słupek albo naciśnij Enter na wierszu tabeli, aby wyświetlić jego książki.</translation>
    </message>
    <message>
        <source>Other: %1</source>
        <translation>Pozostałe: %1</translation>
    </message>
    <message>
        <source>Not given: %1</source>
        <translation>Nie podano: %1</translation>
    </message>
    <message>
        <source>Books with no year in their publication date: %1</source>
        <translation>Książki bez roku w dacie wydania: %1</translation>
    </message>
    <message>
        <source>Genre: %1</source>
        <translation>Gatunek: %1</translation>
    </message>
    <message>
        <source>Published in the %1s</source>
        <translation>Dekada wydania: %1</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Język: %1</translation>
    </message>
    <message>
        <source>Publisher: %1</source>
        <translation>Wydawnictwo: %1</translation>
    </message>
    <message>
        <source>Lent in %1</source>
        <translation>Wypożyczone w miesiącu %1</translation>
    </message>
    <message>
        <source>Borrowed by %1</source>
        <translation>Wypożyczający: %1</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Zapisywanie nie powiodło się</translation>
    </message>
    <message>
        <source>The chart could not be saved to %1.</source>
        <translation>Nie udało się zapisać wykresu do %1.</translation>
    </message>
    <message>
        <source>Printing failed</source>
        <translation>Drukowanie nie powiodło się</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Nie udało się uruchomić drukarki.</translation>
    </message>
</context>
<context>
    <name>ChartPage</name>
    <message>
        <source>Books</source>
        <translation>Książki</translation>
    </message>
    <message>
        <source>Loans</source>
        <translation>Wypożyczenia</translation>
    </message>
</context>
<context>
    <name>CatalogueStatistics</name>
    <message>
        <source>Statistics</source>
        <translation>Statystyka</translation>
    </message>
</context>
</TS>
