<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>About</name>
    <message>
        <source>QMR - About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This program uses Qt 5 Library licensed under terms of GNU LGPL 2.1 License</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupSettingsPage</name>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>backups beside the catalogue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up automatically when the window closes, if the catalogue changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic backups to keep:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BookFields</name>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished">Copies</translation>
    </message>
    <message>
        <source>Publication date</source>
        <translation>Published</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publication language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Synopsis</translation>
    </message>
    <message>
        <source>Owner&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner&apos;s address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shop name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shop address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shop website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition publisher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Borrower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date lent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition when lent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition when returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Book id</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BookImport</name>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many fields (%1 where the header has %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too few fields (%1 where the header has %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No column of %1 goes to a field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue could not be opened: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds a header and no rows below it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no rows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a second book with id %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no column names the book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no book with id %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import was cancelled. The catalogue is as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Books imported: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Duplicates skipped: %n (rows %1).</source>
        <translation>
            <numerusform>Duplicates skipped: %n (row %1).</numerusform>
            <numerusform>Duplicates skipped: %n (rows %1).</numerusform>
        </translation>
    </message>
    <message>
        <source>Rows skipped for problems: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, row %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a text file: it cannot be a spreadsheet saved as CSV.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first row of %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue is busy: another program has been writing to it for more than %1 seconds. Try again when it has finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (not found beside %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (could not be read: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blank rows skipped: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns not recognised, left out: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files left out: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first sheet of %1 (%2) is empty: there is no header row to read the columns from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the first sheet, %1, is read; the other sheets of the workbook are left out: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sheets of the workbook left out: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (no such sheet in %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BookSearch</name>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original Title</source>
        <translation type="unfinished">Original title</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count</source>
        <translation type="unfinished">Copies</translation>
    </message>
    <message>
        <source>Date Published</source>
        <translation type="unfinished">Publication date</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Published in Language</source>
        <translation type="unfinished">Publication language</translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Synopsis</translation>
    </message>
    <message>
        <source>Owner - Name &amp; Lastname</source>
        <translation type="unfinished">Owner - Full name</translation>
    </message>
    <message>
        <source>Owner - Adress</source>
        <translation type="unfinished">Owner - Address</translation>
    </message>
    <message>
        <source>Shop - Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shop - Adress</source>
        <translation type="unfinished">Shop - Address</translation>
    </message>
    <message>
        <source>Shop - WWW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages Count</source>
        <translation type="unfinished">Page count</translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Borrower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lent out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BookStore</name>
    <message>
        <source>Book %1 is not in the catalogue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lend failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CatalogueBackup</name>
    <message>
        <source>There is no catalogue (%1) in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot make the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup was not made: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CatalogueFile</name>
    <message>
        <source>%1 is the catalogue itself; a backup must be another file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a database another program has open; it was not overwritten. Choose another file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue %1 is a link to a file that does not exist; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot make the catalogue %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full. Make room on it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program is using the catalogue; nothing was changed. Close it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file or its folder is read-only. Change its permissions and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is damaged or is not an SQLite database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be opened: it or its folder is missing or not readable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading or writing the disk failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CatalogueRestore</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is not an SQLite database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is not a Quillmere catalogue: it has no table %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is not a Quillmere catalogue: its table %2 has no column %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is damaged: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The restore failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue was not replaced, since it could not be backed up first. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup holds a trigger named %1; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup holds a view named %1; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup holds a table named %1, which is not part of a catalogue; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup&apos;s column %1 of table %2 is declared &quot;%3&quot; instead of &quot;%4&quot;; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup&apos;s table %1 has a column %2, which a catalogue does not have; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup&apos;s table %1 is not declared as a catalogue&apos;s is; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup holds an index named %1, which is not the program&apos;s; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup&apos;s index %1 is not the program&apos;s; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is cut short or damaged: it is not a whole SQLite database. Take another backup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 has %2 beside it: changes that are not in the file itself, or a program that still has it open. Close that program (or open the file once with the sqlite3 shell) and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be checked safely with this SQLite library; it was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is the catalogue itself; there is nothing to restore.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CatalogueTitle</name>
    <message>
        <source>%1 — %2</source>
        <extracomment>The main window&apos;s title: the program&apos;s title, then the catalogue&apos;s folder.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Backed up the catalogue to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored the catalogue from %1 (books: %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue it replaced was backed up to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up the catalogue to FILE, or into the backup folder of the settings (by default backups/ beside the catalogue).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the catalogue with the backup FILE, after checking it and backing up the catalogue it replaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the catalogue qmrmain.db (default: the current directory).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported the catalogue to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: quillmere [COMMAND] [--catalogue DIR]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without a command, the window starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 cannot be given together.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delimiter must be one character other than a quote or a line break, or &quot;tab&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delimiter: one character, or &quot;tab&quot;. The export&apos;s default is &quot;;&quot; where decimals are written with a comma and &quot;,&quot; elsewhere; the import&apos;s is guessed from the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--delimiter goes only with --export or --import.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1 (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write books.csv, authors.csv, editions.csv and loans.csv into the folder DIR, or, for a name ending in .xlsx, one Excel workbook of four sheets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import the books of FILE (CSV, .xlsx or .ods): our own export, a Goodreads library export, or a file whose headers are the field captions. Duplicates are skipped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported the catalogue to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backing up the catalogue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing books</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting edition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting loan</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandProgress</name>
    <message>
        <source>%1… %2 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1… %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompletionDialog</name>
    <message numerus="yes">
        <source>Looking up %n book(s) that have an ISBN and no title…</source>
        <translation>
            <numerusform>Looking up %n book that has an ISBN and no title…</numerusform>
            <numerusform>Looking up %n books that have an ISBN and no title…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CsvExport</name>
    <message>
        <source>There is no catalogue (%1) in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot make the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>text that is not valid %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>binary data, which no spreadsheet writes, after row %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unterminated quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text after a closing quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a row longer than %1 million characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more than %1 fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the quote opened in row %1 is never closed, so every line after it would be part of one value (rows read before it: %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Drukuj</name>
    <message>
        <source>QMR - Drukuj</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Select how many book records to print</source>
        <translation>Books to print</translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current record</source>
        <translation>Current book</translation>
    </message>
    <message>
        <source>Select what data to print</source>
        <translation>What to print</translation>
    </message>
    <message>
        <source>Basic information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Borrows register</source>
        <translation>Loans</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publishings</source>
        <translation>Editions</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oryginalny tytuł</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gatunek</source>
        <translation type="unfinished">Genre</translation>
    </message>
    <message>
        <source>Ilość</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rok wydania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wydawnictwo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Język wydania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Właściciel - Imię i nazwisko</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Właściciel - Adres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Miejsce zakupu - Nazwa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Miejsce zakupu - Adres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Miejsce zakupu - WWW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilość stron</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oprawa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocena książki</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imie i Nazwisko</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Narodowość</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specjalność</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Napisane rozdziały</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Wydania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wydawca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numer Wydania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kraj Wydania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Osoba wypożyczająca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data wypożyczenia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data oddania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stan przed wypożyczeniem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stan po oddaniu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Printing from database - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose what to print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the report: book %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing book %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QMR - Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The report of %1 books takes about %Ln pages, too many to preview. Print it instead?</source>
        <translation>
            <numerusform>The report of %1 books takes about %Ln page, too many to preview. Print it instead?</numerusform>
            <numerusform>The report of %1 books takes about %Ln pages, too many to preview. Print it instead?</numerusform>
        </translation>
    </message>
    <message>
        <source>Do not print</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>The catalogue is written as books.csv, authors.csv, editions.csv and loans.csv into the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delimiter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; (semicolon)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, (comma)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to a spreadsheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (a folder of four files)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel workbook (.xlsx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue is written as one workbook with the sheets Books, Authors, Editions and Loans; every value is a text cell, exactly as stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FailureBox</name>
    <message>
        <source>FAIL</source>
        <comment>title</comment>
        <translation>Could not create the catalogue</translation>
    </message>
    <message>
        <source>Fail</source>
        <comment>title</comment>
        <translation>Could not set up the catalogue</translation>
    </message>
    <message>
        <source>FAIL read rec</source>
        <comment>title</comment>
        <translation>Could not show the book</translation>
    </message>
    <message>
        <source>FAIL read rec qmrmain qry </source>
        <comment>title</comment>
        <translation>Could not show the book</translation>
    </message>
    <message>
        <source>FAIL read rec qmra qry </source>
        <comment>title</comment>
        <translation>Could not show the authors</translation>
    </message>
    <message>
        <source>FAIL read rec qmrp qry </source>
        <comment>title</comment>
        <translation>Could not show the editions</translation>
    </message>
    <message>
        <source>FAIL read rec qmrb qry </source>
        <comment>title</comment>
        <translation>Could not show the loans</translation>
    </message>
    <message>
        <source>FAIL read start rec</source>
        <comment>title</comment>
        <translation>Could not open the catalogue</translation>
    </message>
    <message>
        <source>Fail REC qmrmain SAVE</source>
        <comment>title</comment>
        <translation>Could not save the book</translation>
    </message>
    <message>
        <source>Fail Add new rec</source>
        <comment>title</comment>
        <translation>Could not add the book</translation>
    </message>
    <message>
        <source>Fail new rec qmra</source>
        <comment>title</comment>
        <translation>Could not add an author</translation>
    </message>
    <message>
        <source>Fail new rec qmrp</source>
        <comment>title</comment>
        <translation>Could not add an edition</translation>
    </message>
    <message>
        <source>Fail new rec qmrb</source>
        <comment>title</comment>
        <translation>Could not add a loan</translation>
    </message>
    <message>
        <source>Fail qmra update</source>
        <comment>title</comment>
        <translation>Could not save an author</translation>
    </message>
    <message>
        <source>Fail qmrp update</source>
        <comment>title</comment>
        <translation>Could not save an edition</translation>
    </message>
    <message>
        <source>Fail qmrb update</source>
        <comment>title</comment>
        <translation>Could not save a loan</translation>
    </message>
    <message>
        <source>Fail Search index</source>
        <comment>title</comment>
        <translation>Could not search</translation>
    </message>
    <message>
        <source>Fail settings save</source>
        <comment>title</comment>
        <translation>Could not keep the settings</translation>
    </message>
    <message>
        <source>FAIL</source>
        <comment>explanation</comment>
        <translation>A new catalogue file could not be created in the current folder. Check that the folder exists and that you may write in it, then start the program again.</translation>
    </message>
    <message>
        <source>Fail</source>
        <comment>explanation</comment>
        <translation>Part of the new catalogue could not be set up. The file qmrmain.db may be damaged, read-only, or open in another program.</translation>
    </message>
    <message>
        <source>FAIL read rec</source>
        <comment>explanation</comment>
        <translation>The catalogue could not be opened. Check that the file qmrmain.db is in the program&apos;s folder and that you may read it.</translation>
    </message>
    <message>
        <source>FAIL read rec qmrmain qry </source>
        <comment>explanation</comment>
        <translation>The book could not be read from the catalogue. Another program may have the catalogue open, or the file may be damaged. Try again in a moment.</translation>
    </message>
    <message>
        <source>FAIL read rec qmra qry </source>
        <comment>explanation</comment>
        <translation>The book&apos;s authors could not be read from the catalogue. Another program may have the catalogue open. Try again in a moment.</translation>
    </message>
    <message>
        <source>FAIL read rec qmrp qry </source>
        <comment>explanation</comment>
        <translation>The book&apos;s editions could not be read from the catalogue. Another program may have the catalogue open. Try again in a moment.</translation>
    </message>
    <message>
        <source>FAIL read rec qmrb qry </source>
        <comment>explanation</comment>
        <translation>The book&apos;s loans could not be read from the catalogue. Another program may have the catalogue open. Try again in a moment.</translation>
    </message>
    <message>
        <source>FAIL read start rec</source>
        <comment>explanation</comment>
        <translation>The first book could not be read. Another program may have the catalogue open, or the file qmrmain.db may be damaged or not be a catalogue.</translation>
    </message>
    <message>
        <source>Fail REC qmrmain SAVE</source>
        <comment>explanation</comment>
        <translation>Your changes to the book were not saved. Another program may have the catalogue open: close it and press Save again.</translation>
    </message>
    <message>
        <source>Fail Add new rec</source>
        <comment>explanation</comment>
        <translation>The new book was not added to the catalogue. Another program may have the catalogue open, or the disk may be full or read-only. Close the other program and try again.</translation>
    </message>
    <message>
        <source>Fail new rec qmra</source>
        <comment>explanation</comment>
        <translation>The new author was not added. Another program may have the catalogue open: close it and try again.</translation>
    </message>
    <message>
        <source>Fail new rec qmrp</source>
        <comment>explanation</comment>
        <translation>The new edition was not added. Another program may have the catalogue open: close it and try again.</translation>
    </message>
    <message>
        <source>Fail new rec qmrb</source>
        <comment>explanation</comment>
        <translation>The new loan was not added. Another program may have the catalogue open: close it and try again.</translation>
    </message>
    <message>
        <source>Fail qmra update</source>
        <comment>explanation</comment>
        <translation>Changes to one of the authors were not saved. Another program may have the catalogue open: close it and press Save again.</translation>
    </message>
    <message>
        <source>Fail qmrp update</source>
        <comment>explanation</comment>
        <translation>Changes to one of the editions were not saved. Another program may have the catalogue open: close it and press Save again.</translation>
    </message>
    <message>
        <source>Fail qmrb update</source>
        <comment>explanation</comment>
        <translation>Changes to one of the loans were not saved. Another program may have the catalogue open: close it and press Save again.</translation>
    </message>
    <message>
        <source>Fail Search index</source>
        <comment>explanation</comment>
        <translation>The search could not be run. Another program may have the catalogue open: try again in a moment.</translation>
    </message>
    <message>
        <source>Fail settings save</source>
        <comment>explanation</comment>
        <translation>The settings apply until the program ends, but they could not be written to the file below. Check that you may write in your configuration folder.</translation>
    </message>
    <message>
        <source>Fail conn not established</source>
        <comment>detail</comment>
        <translation>The file qmrmain.db could not be opened.</translation>
    </message>
    <message>
        <source>DB OPEN FAILED</source>
        <comment>detail</comment>
        <translation>The file qmrmain.db could not be opened.</translation>
    </message>
    <message>
        <source>Fail cant open db</source>
        <comment>detail</comment>
        <translation>The file qmrmain.db could not be opened.</translation>
    </message>
    <message>
        <source>Cant open db</source>
        <comment>detail</comment>
        <translation>The file qmrmain.db could not be opened.</translation>
    </message>
    <message>
        <source>query to qmrmain failed</source>
        <comment>detail</comment>
        <translation>The catalogue did not answer the query for the book.</translation>
    </message>
    <message>
        <source>query to qmra failed</source>
        <comment>detail</comment>
        <translation>The catalogue did not answer the query for the authors.</translation>
    </message>
    <message>
        <source>query to qmrp failed</source>
        <comment>detail</comment>
        <translation>The catalogue did not answer the query for the editions.</translation>
    </message>
    <message>
        <source>query to qmrb failed</source>
        <comment>detail</comment>
        <translation>The catalogue did not answer the query for the loans.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Quillmere Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en</source>
        <comment>language code of the manual to show</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The manual is not installed, so it cannot be shown. Reinstall Quillmere to get it back.
Looked in: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportCommand</name>
    <message>
        <source>No column of %1 is recognised: give its columns the field captions as headers, or import it in the window and choose the fields there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open the catalogue folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue could not be created: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportFormats</name>
    <message>
        <source>Quillmere export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goodreads library export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>headers named after the fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not recognised: choose the fields</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportPreview</name>
    <message numerus="yes">
        <source>%n rows with problems</source>
        <translation>
            <numerusform>%n row with problems</numerusform>
            <numerusform>%n rows with problems</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicates</source>
        <translation>
            <numerusform>%n duplicate</numerusform>
            <numerusform>%n duplicates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n books</source>
        <translation>
            <numerusform>%n book</numerusform>
            <numerusform>%n books</numerusform>
        </translation>
    </message>
    <message>
        <source>QMR - Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognised as:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoding:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delimiter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma (,)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Semicolon (;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First row is a header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose for each column the field it goes to (the first row of the table):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import duplicates too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, when the other column leaves it empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authors, separated by &quot;;&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More authors, separated by commas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id in the export (keeps detail rows with their book)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(skip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a field for at least one column.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counting the rows…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rows were not counted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import will add %1 and skip %2 and %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical bar (|)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other character:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportProgress</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spreadsheets (*.csv *.txt *.xlsx *.ods);;CSV files (*.csv *.txt);;Workbooks (*.xlsx *.ods);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LendDialog</name>
    <message>
        <source>Lend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Borrower:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Date lent:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Condition when lent:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lend “%1”</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoanDateEdit</name>
    <message>
        <source>Choose the day in a calendar (Alt+Down)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoanTable</name>
    <message>
        <source>Days out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoansModel</name>
    <message>
        <source>(no borrower)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (books: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overdue: out longer than the loan period (days: %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This date cannot be read: it is shown as typed and sorts last.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (books: %2, overdue: %3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoansWindow</name>
    <message>
        <source>Loans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Borrower or title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Group by borrower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marks the selected loans returned today (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export the loans shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spreadsheet (CSV) (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition when returned (may stay empty):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition of the %1 books when returned (may stay empty):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The loans could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Books lent: %1, overdue: %2 (loan period: %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln days</source>
        <translation>
            <numerusform>%Ln day</numerusform>
            <numerusform>%Ln days</numerusform>
        </translation>
    </message>
    <message>
        <source>Books lent: %1 (overdue marking is off)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>shown: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the loans that came back first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loans on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The loans shown were exported to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LongValues</name>
    <message>
        <source>Whole value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown in part: the value is %L1 characters long. Double-click to read it whole; it is stored unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenLoans</name>
    <message>
        <source>Loans</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintProgress</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Quillmere</name>
    <message>
        <source>Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orig. title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>Date Pub.</source>
        <translation>Published</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pub. Lang.</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Synopsis</translation>
    </message>
    <message>
        <source>Decription</source>
        <translation>Synopsis</translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name &amp; Lastname</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner Data</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>Adress</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Shop Data</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WWW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation>More about the book</translation>
    </message>
    <message>
        <source>Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages count</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Librarian</source>
        <translation>Loans</translation>
    </message>
    <message>
        <source>Borrows</source>
        <translation>Loans</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Borrower</translation>
    </message>
    <message>
        <source>Date borrowed</source>
        <translation>Date lent</translation>
    </message>
    <message>
        <source>Date of return</source>
        <translation>Date returned</translation>
    </message>
    <message>
        <source>Condition before borrowing</source>
        <translation>Condition when lent</translation>
    </message>
    <message>
        <source>Condition after return</source>
        <translation>Condition when returned</translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|&lt;</source>
        <comment>|&lt;</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISBN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lista książek</source>
        <translation>Books list</translation>
    </message>
    <message>
        <source>Tytuł</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Gatunek</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Premiera</source>
        <translation>Published</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se&amp;ttings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ne&amp;xt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Catalogue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back up now…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore from a backup…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backing up the catalogue…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue was backed up to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring the catalogue…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue was restored from %1 (books: %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue it replaced was backed up to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting the catalogue…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue was exported to %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QMR - Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Importing books…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Book changed elsewhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed “%1” in the catalogue after you opened it here.

Keep your version, or take the one stored now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep my version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the stored one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Book deleted elsewhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program deleted “%1” from the catalogue after you opened it here.

Keep your version as a new book, or drop your changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep it as a new book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop my changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row changed elsewhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed the row “%1” of %2 after you opened it here.

Keep your version, or take the one stored now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row deleted elsewhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program deleted the row “%1” of %2 after you opened it here.

Keep your version as a new row, or drop it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep it as a new row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Loans…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L&amp;end…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This book is not stored yet. Save it first: only a stored book can be lent or returned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is already lent out. Mark it returned first (Record, Returned), then lend it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lent to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is no longer in the catalogue: another program deleted it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not lent out: there is no loan to mark returned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Returned: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter…</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 books</source>
        <translation>
            <numerusform>%1 of %2 book</numerusform>
            <numerusform>%1 of %2 books</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Export to a spreadsheet…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue was exported to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What Undo and Redo could take back belonged to the catalogue replaced: they start anew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be undone: another program has changed the book since. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be redone: another program has changed the book since. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import «%1»</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordEditing</name>
    <message>
        <source>%1 «%2»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Returned (%1 loans)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreDialog</name>
    <message>
        <source>Restore from a backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Books</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue is backed up before it is replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no backups in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backups in %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>by hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalogues (*.db);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalogue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the backups of every catalogue in the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>QMR - Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Form size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Size of the windows:</source>
        <translation>&amp;Size of the forms:</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic makes the text as large as the desktop&apos;s own, as far as the screen has room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Language of the program:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loan &amp;period (overdue after):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Loans window marks a book overdue once it is out longer than this; 0 turns the marking off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Larger than the screen: the main window scrolls</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusNotes</name>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New book stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Books found: %Ln</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Deleted. Undo: Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted «%1». Undo: Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StepName</name>
    <message numerus="yes">
        <source>Completed from the internet (%n books)</source>
        <translation>
            <numerusform>Completed from the internet (%n book)</numerusform>
            <numerusform>Completed from the internet (%n books)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WorkbookReader</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no sheet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has no sheet %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a workbook: the sheet %2 has no part.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a workbook: the part %2 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged or incomplete: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a workbook: it is neither an Excel workbook (.xlsx) nor an OpenDocument spreadsheet (.ods).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Wyszukaj</name>
    <message>
        <source>QMR - Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search in field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orig. Title</source>
        <translation>Orig. title</translation>
    </message>
    <message>
        <source>Date Pub.</source>
        <translation type="unfinished">Published</translation>
    </message>
    <message>
        <source>S E A R C H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No book matches the phrase.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XlsxExport</name>
    <message numerus="yes">
        <source>The catalogue does not fit in a workbook: the table %1 has %n rows, and a sheet holds %2 below its header. Export it to CSV files, which have no such limit.</source>
        <translation>
            <numerusform>The catalogue does not fit in a workbook: the table %1 has %n row, and a sheet holds %2 below its header. Export it to CSV files, which have no such limit.</numerusform>
            <numerusform>The catalogue does not fit in a workbook: the table %1 has %n rows, and a sheet holds %2 below its header. Export it to CSV files, which have no such limit.</numerusform>
        </translation>
    </message>
    <message>
        <source>the workbook was not written whole (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the workbook was not written whole (is the disk full?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Books</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the workbook could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sheet %1 could not be added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the catalogue has more rows than a sheet holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Values longer than a cell holds (%1 characters) were cut to that length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>book %1, %2 (sheet %3, %4 characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CSV export keeps them whole.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
