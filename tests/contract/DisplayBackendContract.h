#pragma once
// The rules every display backend keeps, written once and run over each
// backend: the in-memory display in the unit tests, and every real backend on
// a display server of its own. A backend joins by instantiating the suite with
// a factory:
//
//     INSTANTIATE_TEST_SUITE_P(DisplayBackendContract, DisplayBackendContract,
//                              testing::Values(BackendFactory{"memory", MakeMemoryDisplay}),
//                              BackendFactoryName);
//
// The display a factory makes must offer at least two modes, and two of them
// that share one label (such as 60.00 and 59.94 Hz at one size), so that the
// suite can see that a record names its exact mode (where records can:
// BackendFactory::exactRecords).

#include "platform/display/DisplayBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

struct BackendFactory {
    const char* name;
    std::function<std::unique_ptr<display::DisplayBackend>()> make;
    // Whether the backend's records name each mode exactly, by its own id and
    // exact rate. The operating system's on Windows carry whole hertz only, so
    // two modes of one label are one record there: Wine lists an X server's
    // 60.00 and 59.94 Hz modes of one size both as "60 Hz".
    bool exactRecords = true;
};

inline std::string BackendFactoryName(const testing::TestParamInfo<BackendFactory>& info)
{
    return info.param.name;
}

class DisplayBackendContract : public testing::TestWithParam<BackendFactory> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The mode in force when the test began; the test puts it back.
    DEVMODEA initial_{};

private:
    std::unique_ptr<display::DisplayBackend> backend_;
    std::unique_ptr<display::ScopedDisplayBackend> guard_;
};
