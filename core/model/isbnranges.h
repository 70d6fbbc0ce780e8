#ifndef QUILLMERE_ISBNRANGES_H
#define QUILLMERE_ISBNRANGES_H

// The ISBN ranges the International ISBN Agency publishes, as the build took them from
// python3-stdnum's isbn.dat (core/model/isbnranges.cmake): per registration group, its
// EAN prefix and group digits ("97883") and the publisher ranges it has given out
// ("00-19,200-599,..."), each range's bounds as long as the publisher part they cover.
namespace IsbnRanges {

struct Group
{
    const char *prefix;
    const char *ranges;
};

extern const Group Groups[];
extern const int GroupCount;

} // namespace IsbnRanges

#endif
