#ifndef QUILLMERE_CATALOGUEFAILURE_H
#define QUILLMERE_CATALOGUEFAILURE_H

#include <QString>

#include <optional>
#include <utility>

// A failure of a catalogue operation, as the user is told of it: the title and the text of
// its box. The core shows nothing itself; the window that ran the operation shows the box.
struct CatalogueFailure
{
    QString title;
    QString text;
    // The catalogue did not open. Some operations report that, others stay silent; the
    // caller decides (the title and text are the ones to show when it does).
    bool unopened = false;
};

// What an operation gives back: its value, or the failure that kept it from one.
template <typename T> class Outcome
{
public:
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(CatalogueFailure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const CatalogueFailure &failure() const { return *m_failure; }

private:
    std::optional<T> m_value;
    std::optional<CatalogueFailure> m_failure;
};

#endif
