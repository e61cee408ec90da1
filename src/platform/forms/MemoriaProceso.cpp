#include "platform/forms/MemoriaProceso.h"

// The settings are asked of the header that names them: a test of the C library's own macro before
// any of its headers is read would leave them out of this file whenever it is compiled on its own.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace tramonta
{

void PrepararMemoriaProceso()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Blocks up to 32 MB (the highest glibc takes for this setting) come from the heap, not from a
    // mapping of their own that is unmapped when they are freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The top of the heap goes back to the system only once 256 MB of it lie free.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace tramonta
