#include "base/thread/FreedMemory.h"

#include <QtCore/QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FreedMemory::release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FreedMemory::releaseInBackground()
{
    QThreadPool::globalInstance()->start([] { release(); });
}
