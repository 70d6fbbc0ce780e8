#include "catalogue_generator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <random>

const char *const SearchPhrase = "Wrzosowisko";
const char *const AuthorName = "Ludwika Żurawska";
const char *const BorrowerName = "Bożena Ślązak";

namespace {

const char *const GeneratorConnection = "quillmere-bench-generator";

// The program's own schema, statement for statement, so the file is what the program
// itself would have created (see core/store/schemaversions).
const char *const Schema[] = {
    "CREATE TABLE qmrmain (id integer primary key autoincrement, tytul varchar (1024), "
    "tytul_oryg varchar (1024), gatunek varchar (1024), ilosc varchar (1024), rok_wyd varchar "
    "(1024), wydawnictwo varchar (1024), jezyk_wydania varchar (1024), opis varchar (1024), "
    "WL_ImieNazw varchar (1024), WL_Adres varchar (1024), MZ_Nazwa varchar (1024), MZ_Adres "
    "varchar (1024), MZ_WWW varchar (1024), INFO_IloscStr varchar (1024), INFO_Format varchar "
    "(1024),  INFO_Oprawa varchar (1024), INFO_Ocena varchar (1024), ISBN varchar(1024))",
    "CREATE TABLE qmra (id integer primary key autoincrement, id_m integer, imie_nazw varchar "
    "(1024), narod varchar (1024), spec varchar (1024), rozdz varchar (1024))",
    "CREATE TABLE qmrp (id integer primary key autoincrement, id_m integer, data_wyd varchar "
    "(1024), wyd varchar (1024), jezyk varchar (1024), numer_wyd varchar (1024), kraj_wyd "
    "varchar (1024))",
    "CREATE TABLE qmrb (id integer primary key autoincrement, id_m integer, osoba varchar "
    "(1024), data_wyp varchar (1024), data_odd varchar (1024), stan_wyp varchar (1024), "
    "stan_odd varchar (1024))",
    "CREATE INDEX IF NOT EXISTS qmra_id_m ON qmra (id_m)",
    "CREATE INDEX IF NOT EXISTS qmrp_id_m ON qmrp (id_m)",
    "CREATE INDEX IF NOT EXISTS qmrb_id_m ON qmrb (id_m)",
    "CREATE INDEX IF NOT EXISTS qmrmain_lookup ON qmrmain "
    "(tytul, tytul_oryg, gatunek, rok_wyd, wydawnictwo, ISBN)",
    // The stamp of the current schema: a start finds nothing to upgrade.
    "PRAGMA application_id = 1364021827",
    "PRAGMA user_version = 3",
};

const char *const InsertBook =
    "INSERT INTO qmrmain (id, tytul, tytul_oryg, gatunek, ilosc, rok_wyd, wydawnictwo, "
    "jezyk_wydania, opis, WL_ImieNazw, WL_Adres, MZ_Nazwa, MZ_Adres, MZ_WWW, INFO_IloscStr, "
    "INFO_Format, INFO_Oprawa, INFO_Ocena, ISBN) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const InsertAuthor =
    "INSERT INTO qmra (id_m, imie_nazw, narod, spec, rozdz) VALUES (?, ?, ?, ?, ?)";
const char *const InsertEdition =
    "INSERT INTO qmrp (id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd) VALUES (?, ?, ?, ?, ?, ?)";
const char *const InsertLoan =
    "INSERT INTO qmrb (id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd) "
    "VALUES (?, ?, ?, ?, ?, ?)";

// Title words: none contains the search phrase in any letter case.
const char *const TitleWords[] = {
    "Ogniem",   "i",         "mieczem",  "Pan",        "Tadeusz",   "Lalka",     "Chłopi",
    "Ziemia",   "obiecana",  "Wesele",   "Przedwiośnie", "Granica", "Solaris",   "Cesarz",
    "Dziady",   "Noce",      "dnie",     "Dolina",     "Issy",      "Ferdydurke", "Quo",
    "vadis",    "Krzyżacy",  "Potop",    "Faraon",     "Zbrodnia",  "kara",      "Księga",
    "Jakubowe", "Bieguni",   "Opowieść", "o",          "miłości",   "śmierci",   "podróży",
    "The",      "Old",       "Man",      "and",        "the",       "Sea",       "Night",
    "Garden",   "Silent",    "River",    "Winter",     "Journey",   "Kingdom",   "Shadow",
    "żółwiach", "źródłach",  "łąkach",   "ogrodzie",   "nocą",      "zimą",      "wiosną",
    "Stary",    "człowiek",  "morze",    "Mistrz",     "Małgorzata", "Sklepy",   "cynamonowe",
    "Inny",     "świat",     "Rok",      "1984",       "Wojna",     "pokój",     "Przygody",
    "Dobrego",  "wojaka",    "Szwejka",  "Czarodziejska", "góra",   "Imię",      "róży",
};

const char *const DescriptionSentences[] = {
    "Powieść opowiada o losach rodziny, której dzieje splatają się z historią kraju.",
    "Autor prowadzi czytelnika przez kolejne pokolenia, nie szczędząc gorzkich obserwacji.",
    "A story of friendship and loss, told with quiet humour and a sharp eye for detail.",
    "Książka zdobyła liczne nagrody i została przetłumaczona na kilkanaście języków.",
    "Akcja toczy się w małym miasteczku nad rzeką, gdzie nic nie dzieje się przypadkiem.",
    "Wydanie zawiera przedmowę tłumacza, przypisy oraz indeks nazwisk i miejsc.",
    "Egzemplarz z dedykacją autora, kupiony na targach książki w Krakowie.",
    "The author's finest novel, reissued with a new afterword and the original illustrations.",
    "Język jest żywy, dialogi błyskotliwe, a zakończenie zaskakuje nawet wytrawnych czytelników.",
    "Okładka lekko przetarta na grzbiecie, poza tym stan bardzo dobry.",
    "Zbiór opowiadań łączy motyw podróży, pamięci i poszukiwania własnego miejsca w świecie.",
    "Chętnie wypożyczana przez znajomych; warto pamiętać o sprawdzeniu stanu po zwrocie.",
};

const char *const OriginalTitles[] = {
    "The Deluge", "The Doll", "Peasants", "The Promised Land", "Solaris", "Ferdydurke",
    "The Teutonic Knights", "Pharaoh", "Crime and Punishment", "The Books of Jacob", "Flights",
    "The Master and Margarita", "The Street of Crocodiles", "A World Apart", "The Name of the Rose",
};
const char *const Genres[] = {"powieść", "kryminał", "fantastyka", "reportaż", "poezja",
                              "dramat", "biografia", "literatura faktu", "horror", "esej"};
const char *const Publishers[] = {"Wydawnictwo Literackie", "Znak", "Czytelnik", "Świat Książki",
                                  "PIW", "Prószyński i S-ka", "Rebis", "W.A.B.", "Albatros",
                                  "Penguin Books"};
const char *const Languages[] = {"polski", "angielski", "niemiecki", "francuski", "rosyjski",
                                 "czeski"};
const char *const Countries[] = {"Polska", "Wielka Brytania", "Niemcy", "Francja", "Czechy",
                                 "USA"};
const char *const FirstNames[] = {"Jan", "Małgorzata", "Piotr", "Zofia", "Łukasz", "Agnieszka",
                                  "Krzysztof", "Żaneta", "Wojciech", "Anna", "Michał", "Ewa"};
const char *const LastNames[] = {"Kowalski", "Wiśniewska", "Nowak", "Wójcik", "Kamińska",
                                 "Lewandowski", "Zieliński", "Szymańska", "Woźniak", "Dąbrowski",
                                 "Kozłowska", "Jankowski"};
const char *const Streets[] = {"ul. Długa", "ul. Piękna", "al. Jerozolimskie", "ul. Słoneczna",
                               "ul. Żeromskiego", "ul. Grunwaldzka", "pl. Zbawiciela"};
const char *const Cities[] = {"00-950 Warszawa", "30-001 Kraków", "80-831 Gdańsk",
                              "50-043 Wrocław", "61-772 Poznań", "90-001 Łódź"};
const char *const Shops[] = {"Księgarnia Pod Globusem", "Antykwariat Lamus", "Empik",
                             "Matras", "Dom Książki", "Księgarnia Czuły Barbarzyńca"};
const char *const Formats[] = {"A5", "B5", "125x195 mm", "145x205 mm", "A4", "kieszonkowy"};
const char *const Bindings[] = {"miękka", "twarda", "twarda z obwolutą", "zintegrowana"};
const char *const Specialities[] = {"proza", "poezja", "historia", "filozofia", "reportaż",
                                    "przekład"};
const char *const Conditions[] = {"bardzo dobry", "dobry", "zadowalający", "nowy",
                                  "zagięty róg okładki"};

template <typename T, std::size_t N> constexpr int count(T (&)[N])
{
    return int(N);
}

class Text
{
public:
    explicit Text(unsigned seed) : m_random(seed) {}

    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template <std::size_t N> QString pick(const char *const (&list)[N])
    {
        return QString::fromUtf8(list[number(0, int(N) - 1)]);
    }

    // Words until the target length is reached, cut back to it; 20 to 60 characters.
    QString title(bool withPhrase)
    {
        const int target = number(20, 60);
        QString text = withPhrase ? QString::fromLatin1(SearchPhrase) : pick(TitleWords);
        while (text.size() < target)
            text += QLatin1Char(' ') + pick(TitleWords);
        text.truncate(target);
        text = text.trimmed();
        return text.size() >= 20 ? text : text + QStringLiteral(" (wyd. II)");
    }

    QString description()
    {
        const int target = number(470, 530);
        QString text;
        while (text.size() < target) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += pick(DescriptionSentences);
        }
        text.truncate(target);
        return text;
    }

    QString person() { return pick(FirstNames) + QLatin1Char(' ') + pick(LastNames); }
    QString address()
    {
        return pick(Streets) + QLatin1Char(' ') + QString::number(number(1, 120)) +
               QStringLiteral(", ") + pick(Cities);
    }
    QString date(int fromYear, int toYear)
    {
        return QStringLiteral("%1-%2-%3")
            .arg(number(fromYear, toYear))
            .arg(number(1, 12), 2, 10, QLatin1Char('0'))
            .arg(number(1, 28), 2, 10, QLatin1Char('0'));
    }
    QString isbn()
    {
        QString digits = QStringLiteral("97883");
        while (digits.size() < 13)
            digits += QLatin1Char(char('0' + number(0, 9)));
        return digits.left(3) + QLatin1Char('-') + digits.mid(3, 2) + QLatin1Char('-') +
               digits.mid(5, 4) + QLatin1Char('-') + digits.mid(9, 3) + QLatin1Char('-') +
               digits.mid(12);
    }

private:
    std::mt19937 m_random;
};

bool execOrFail(QSqlQuery &query, QString &error)
{
    if (query.exec())
        return true;
    error = query.lastError().text();
    return false;
}

bool fill(QSqlDatabase &db, int books, GeneratedCatalogue &result, QString &error)
{
    QSqlQuery schema(db);
    for (const char *sql : Schema) {
        if (!schema.exec(QLatin1String(sql))) {
            error = schema.lastError().text();
            return false;
        }
    }
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery book(db), author(db), edition(db), loan(db);
    if (!book.prepare(QLatin1String(InsertBook)) || !author.prepare(QLatin1String(InsertAuthor)) ||
        !edition.prepare(QLatin1String(InsertEdition)) || !loan.prepare(QLatin1String(InsertLoan))) {
        error = book.lastError().text() + author.lastError().text();
        return false;
    }

    Text text(20260101u + unsigned(books));
    int id = 0;
    for (int i = 0; i < books; ++i) {
        // A few gaps, as books deleted over the years leave them: one id in 250 is missing.
        id += (i % 250 == 249) ? 2 : 1;
        if (i % 250 == 249)
            ++result.gaps;
        if (i == 0)
            result.firstId = id;
        const bool withPhrase = i % 100 == 37;
        if (withPhrase)
            ++result.phraseMatches;

        const QVariant values[] = {
            id,
            text.title(withPhrase),
            text.pick(OriginalTitles),
            text.pick(Genres),
            QString::number(text.number(1, 3)),
            QString::number(text.number(1950, 2025)),
            text.pick(Publishers),
            text.pick(Languages),
            text.description(),
            text.person(),
            text.address(),
            text.pick(Shops),
            text.address(),
            QStringLiteral("https://www.ksiegarnia-%1.pl/ksiazka/%2").arg(text.number(1, 40)).arg(id),
            QString::number(text.number(96, 960)),
            text.pick(Formats),
            text.pick(Bindings),
            QStringLiteral("%1,%2 zł").arg(text.number(15, 120)).arg(text.number(0, 99), 2, 10, QLatin1Char('0')),
            text.isbn(),
        };
        for (int v = 0; v < count(values); ++v)
            book.bindValue(v, values[v]);
        if (!execOrFail(book, error))
            return false;

        // The names every run draws stay the same; a few are replaced afterwards.
        const bool withAuthor = i % 100 == 53;
        if (withAuthor)
            ++result.authorMatches;
        const bool withBorrower = i % 100 == 71;
        if (withBorrower)
            ++result.borrowerMatches;

        for (int a = 0; a < 2; ++a) {
            author.bindValue(0, id);
            const QString name = text.person();
            author.bindValue(1, withAuthor && a == 1 ? QString::fromUtf8(AuthorName) : name);
            author.bindValue(2, text.pick(Countries));
            author.bindValue(3, text.pick(Specialities));
            author.bindValue(4, a == 0 ? QStringLiteral("1-%1").arg(text.number(3, 12))
                                       : QStringLiteral("posłowie"));
            if (!execOrFail(author, error))
                return false;
        }

        edition.bindValue(0, id);
        edition.bindValue(1, text.date(1950, 2025));
        edition.bindValue(2, text.pick(Publishers));
        edition.bindValue(3, text.pick(Languages));
        edition.bindValue(4, QString::number(text.number(1, 9)));
        edition.bindValue(5, text.pick(Countries));
        if (!execOrFail(edition, error))
            return false;

        loan.bindValue(0, id);
        const QString borrower = text.person();
        loan.bindValue(1, withBorrower ? QString::fromUtf8(BorrowerName) : borrower);
        loan.bindValue(2, text.date(2015, 2024));
        // Every book's draws stay the same; one loan in twenty is still out.
        const QString returned = text.date(2015, 2025);
        const bool open = i % 20 == 7;
        if (open)
            ++result.openLoans;
        loan.bindValue(3, open ? QStringLiteral("") : returned);
        loan.bindValue(4, text.pick(Conditions));
        loan.bindValue(5, text.pick(Conditions));
        if (!execOrFail(loan, error))
            return false;
    }
    result.lastId = id;
    result.books = books;
    if (!db.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

bool generateCatalogue(const QString &directory, int books, GeneratedCatalogue &result,
                       QString &error)
{
    result = GeneratedCatalogue();
    const QString path = QDir(directory).filePath(QStringLiteral("qmrmain.db"));
    QFile::remove(path);

    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QLatin1String(GeneratorConnection));
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            ok = fill(db, books, result, error);
            if (!ok)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(GeneratorConnection));
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.fileBytes = QFileInfo(path).size();
    return ok;
}
