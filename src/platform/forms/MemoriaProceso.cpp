#include "platform/forms/MemoriaProceso.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tramonta
{

void PrepararMemoriaProceso()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the highest glibc takes for this setting) come from the heap, not from a
    // mapping of their own that is unmapped when they are freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The top of the heap goes back to the system only once 256 MB of it lie free.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace tramonta
