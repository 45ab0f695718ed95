#include "app/AppMain.h"

namespace {

// Fixed when the program is built; see TANDOR_FLAVOR in the build files.
#if defined(TANDOR_FLAVOR_PRODUCTION)
constexpr AppFlavor buildFlavor = AppFlavor::Production;
#elif defined(TANDOR_FLAVOR_SYNCTEST)
constexpr AppFlavor buildFlavor = AppFlavor::SyncTest;
#else
constexpr AppFlavor buildFlavor = AppFlavor::Development;
#endif

} // namespace

int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv, buildFlavor);
}
