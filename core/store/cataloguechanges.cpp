#include "core/store/cataloguechanges.h"

CatalogueChanges *CatalogueChanges::instance()
{
    static CatalogueChanges changes;
    return &changes;
}
