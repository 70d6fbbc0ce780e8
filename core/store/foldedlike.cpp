#include "core/store/foldedlike.h"

#include "core/store/sqlitehandle.h"

#include <QChar>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const char *const FoldedLikeName = "folded_like";
const char *const FoldedLikeUnhyphenatedName = "folded_like_unhyphenated";
const char *const FoldedTextName = "folded_text";

namespace {

// Pattern elements besides folded code points.
constexpr char32_t AnyRun = 0xFFFFFFFFu; // "%"
constexpr char32_t AnyOne = 0xFFFFFFFEu; // "_"

inline bool isLiteral(char32_t element)
{
    return element != AnyRun && element != AnyOne;
}

inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(uint(c));
}

// Reads the code point at text[at], leniently as SQLite does: a byte that starts no valid
// sequence stands for itself. Returns its length in bytes.
inline int decode(const unsigned char *text, int at, int length, char32_t &c)
{
    const unsigned char lead = text[at];
    if (lead < 0xC0) {
        c = lead;
        return 1;
    }
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    c = lead & (0x3F >> extra);
    int used = 1;
    while (extra-- > 0 && at + used < length && (text[at + used] & 0xC0) == 0x80)
        c = (c << 6) | (text[at + used++] & 0x3F);
    return used;
}

// The pattern folded once per statement. After each "%" that a literal follows, the bytes
// that can start a text character folding to that literal, so a search skips ahead to
// them instead of trying every position (what makes "%phrase%" over long texts cheap).
struct Pattern
{
    std::vector<char32_t> elements;
    std::vector<std::unique_ptr<std::array<bool, 256>>> starts; // by element index

    explicit Pattern(const unsigned char *text, int length)
    {
        for (int at = 0; at < length;) {
            char32_t c;
            at += decode(text, at, length, c);
            elements.push_back(c == '%' ? AnyRun : c == '_' ? AnyOne : fold(c));
        }
        starts.resize(elements.size());
        for (std::size_t i = 1; i < elements.size(); ++i) {
            if (elements[i - 1] != AnyRun || !isLiteral(elements[i]))
                continue;
            auto table = std::make_unique<std::array<bool, 256>>();
            for (int byte = 0; byte < 256; ++byte) {
                // Every multi-byte character may fold to the literal (the Kelvin sign folds
                // to "k"); continuation bytes never start one.
                (*table)[byte] = byte < 0x80 ? fold(char32_t(byte)) == elements[i] : byte >= 0xC0;
            }
            starts[i] = std::move(table);
        }
    }

    int skip(std::size_t element, const unsigned char *text, int at, int length) const
    {
        const std::array<bool, 256> *table = element < starts.size() ? starts[element].get() : nullptr;
        if (!table)
            return at;
        while (at < length && !(*table)[text[at]])
            ++at;
        return at;
    }

    // Greedy matching that goes back only to the last "%": enough for "%" and "_".
    bool matches(const unsigned char *text, int length) const
    {
        const std::size_t count = elements.size();
        int at = 0;
        std::size_t element = 0;
        int star = -1;
        int mark = 0;
        for (;;) {
            if (element < count && elements[element] == AnyRun) {
                star = int(element++);
                mark = at = skip(element, text, at, length);
                continue;
            }
            if (at >= length)
                break;
            char32_t c;
            const int used = decode(text, at, length, c);
            if (element < count && (elements[element] == AnyOne || elements[element] == fold(c))) {
                at += used;
                ++element;
                continue;
            }
            if (star < 0)
                return false;
            element = std::size_t(star) + 1;
            mark += decode(text, mark, length, c);
            mark = at = skip(element, text, mark, length);
        }
        while (element < count && elements[element] == AnyRun)
            ++element;
        return element == count;
    }
};

void foldedLike(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Both are seen up to an embedded NUL, as LIKE sees them.
    const auto *text = sqlite3_value_text(arguments[1]);
    int textLength = text ? int(std::strlen(reinterpret_cast<const char *>(text))) : 0;
    if (text && sqlite3_user_data(context)) {
        // Hyphens and spaces are single bytes that no other character's encoding holds.
        thread_local std::string unhyphenated;
        unhyphenated.clear();
        for (int at = 0; at < textLength; ++at)
            if (text[at] != '-' && text[at] != ' ')
                unhyphenated.push_back(char(text[at]));
        text = reinterpret_cast<const unsigned char *>(unhyphenated.c_str());
        textLength = int(unhyphenated.size());
    }
    auto *cached = static_cast<const Pattern *>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<Pattern> made;
    if (!cached) {
        const auto *pattern = sqlite3_value_text(arguments[0]);
        const int patternLength = pattern ? int(std::strlen(reinterpret_cast<const char *>(pattern))) : 0;
        made = std::make_unique<Pattern>(pattern, patternLength);
        cached = made.get();
    }
    sqlite3_result_int(context, cached->matches(text ? text : reinterpret_cast<const unsigned char *>(""),
                                                textLength));
    // Kept for the statement's next rows while the pattern stays the same bound value;
    // SQLite may drop it at once, so it is handed over only after its last use here.
    if (made)
        sqlite3_set_auxdata(context, 0, made.release(), [](void *p) { delete static_cast<Pattern *>(p); });
}

void foldedText(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = sqlite3_value_text(arguments[0]);
    const int length = text ? sqlite3_value_bytes(arguments[0]) : 0;
    std::string folded;
    folded.reserve(std::size_t(length));
    for (int at = 0; at < length;) {
        char32_t c;
        const int used = decode(text, at, length, c);
        // A byte that starts no valid sequence is kept as it is.
        if (used == 1 && text[at] >= 0x80) {
            folded.push_back(char(text[at]));
            ++at;
            continue;
        }
        at += used;
        c = fold(c);
        if (c < 0x80) {
            folded.push_back(char(c));
        } else if (c < 0x800) {
            folded.push_back(char(0xC0 | (c >> 6)));
            folded.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            folded.push_back(char(0xE0 | (c >> 12)));
            folded.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            folded.push_back(char(0x80 | (c & 0x3F)));
        } else {
            folded.push_back(char(0xF0 | (c >> 18)));
            folded.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            folded.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            folded.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

bool InstallFoldedText(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    return connection && sqlite3_create_function_v2(connection, FoldedTextName, 1,
                                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                    foldedText, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool InstallFoldedLike(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return false;
    static char unhyphenated = 1;
    return sqlite3_create_function_v2(connection, FoldedLikeName, 2,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldedLike,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(connection, FoldedLikeUnhyphenatedName, 2,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, &unhyphenated, foldedLike,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}
