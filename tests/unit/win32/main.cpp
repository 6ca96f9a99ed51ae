// Unit tests over the Win32 forms layer run with one application object, as
// the program has. Under Wine they need no display server: without one, Wine
// gives the windows a display of its own that no one sees.
#include "platform/forms/TApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application = &application;
    Application->Initialize();
    return RUN_ALL_TESTS();
}
