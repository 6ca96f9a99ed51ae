#include "CallWinMain.h"

#include "platform/forms/WinMain.h"

namespace {

// The show command of a window opened neither minimised nor maximised.
constexpr int kShowNormal = 1;

} // namespace

int CallWinMain()
{
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, kShowNormal);
}
