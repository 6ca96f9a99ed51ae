// The forms layer's tests run on Qt's offscreen platform with one application
// object, as the program has, so they need no display server.
#include "platform/forms/TApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application = &application;
    Application->Initialize();
    return RUN_ALL_TESTS();
}
