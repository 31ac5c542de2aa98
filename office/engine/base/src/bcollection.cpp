#include "ebase/bcollection.h"

#include "rt/mem_pool.h"

void BCollection::deleteItem(void* item)
{
    if (autoDelete) {
        TqFree(item);
    }
}
