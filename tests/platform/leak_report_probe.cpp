// Started by the leak report test: asks for the report in the file of its first argument, then
// leaks a block when its second argument is "leak".
#include "leak_report.h"

#include <cstring>

namespace {

int* volatile lost = nullptr;

// In a frame of its own, so that no register or stack slot of main still holds the block.
__attribute__((noinline)) void Leak()
{
    lost = new int[64];
    lost = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    platform::StartLeakReport(argv[1]);
    if (std::strcmp(argv[2], "leak") == 0)
        Leak();
    return 0;
}
