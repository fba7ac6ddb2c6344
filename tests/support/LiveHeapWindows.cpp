#include "support/LiveHeap.h"

#include <malloc.h>

std::size_t LiveHeapBytes()
{
    // The C runtime's heap, block by block: the blocks in use.
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    return used;
}
