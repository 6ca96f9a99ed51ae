#pragma once
// A fresh connection of the service to the test display for every test, and
// the display put back as the test found it, so that a test that switches
// modes leaves nothing for the next one to trip over.

#include "DisplayOracle.h"

#include "platform/display/DisplayBackend.h"
#include "platform/display/x11/RandrDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace display::x11;

inline constexpr char kOutput[] = "DUMMY0";
inline constexpr DWORD kQueryFields =
    DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
// The fields that the window marks before it hands a listed record back.
inline constexpr DWORD kChangeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

class RandrDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<oracle::Output> output = oracle::OutputNamed(kOutput);
        ASSERT_TRUE(output && output->current()) << "the test display has no mode in force";
        initialModeId_ = output->current()->id;
        display_ = RandrDisplay::connect();
        ASSERT_NE(display_, nullptr) << "no RandR display at $DISPLAY";
        // The service's own calls reach this connection too.
        guard_.emplace(*display_);
    }

    void TearDown() override
    {
        const std::optional<oracle::Output> output = oracle::OutputNamed(kOutput);
        if (!output || !output->primary || output->current() == nullptr || output->current()->id != initialModeId_) {
            char arguments[64];
            std::snprintf(arguments, sizeof arguments, "--output %s --primary --mode 0x%x", kOutput, initialModeId_);
            EXPECT_TRUE(oracle::Xrandr(arguments)) << "could not put the display back";
        }
    }

    RandrDisplay& display() { return *display_; }

    // The record that a query for modeNum fills in a zeroed record; a failed
    // query fails the test.
    DEVMODEA Query(DWORD modeNum, const char* deviceName = nullptr)
    {
        DEVMODEA record{};
        EXPECT_TRUE(display().enumerate(deviceName, modeNum, record)) << "query for mode " << modeNum;
        return record;
    }

    // Every mode the service lists, from 0 to the first failed query.
    std::vector<DEVMODEA> Walk(const char* deviceName = nullptr)
    {
        std::vector<DEVMODEA> modes;
        DEVMODEA record{};
        while (display().enumerate(deviceName, static_cast<DWORD>(modes.size()), record)) {
            modes.push_back(record);
            record = DEVMODEA{};
        }
        return modes;
    }

    // The listed record of the mode that xrandr calls name, marked as the window marks it.
    DEVMODEA ListedRecordOf(const std::string& name)
    {
        unsigned id = 0;
        if (const std::optional<oracle::Output> output = oracle::OutputNamed(kOutput))
            for (const oracle::Mode& mode : output->modes)
                if (mode.name == name && id == 0)
                    id = mode.id;
        for (DEVMODEA record : Walk())
            if (id != 0 && record.serviceModeId == id) {
                record.dmFields = kChangeFields;
                return record;
            }
        ADD_FAILURE() << "no listed mode is called " << name;
        return {};
    }

    unsigned initialModeId() const { return initialModeId_; }

private:
    std::unique_ptr<RandrDisplay> display_;
    std::optional<display::ScopedDisplayBackend> guard_;
    unsigned initialModeId_ = 0;
};
