#pragma once
// A main window over an in-memory display, for tests of the window's routines.

#include "platform/display/memory/MemoryDisplay.h"
#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using display::ScopedDisplayBackend;
using display::memory::MemoryDisplay;

using Mode = MemoryDisplay::Mode;
using Call = MemoryDisplay::Call;

inline bool SameBytes(const DEVMODEA& a, const DEVMODEA& b)
{
    return std::memcmp(&a, &b, sizeof(DEVMODEA)) == 0;
}

inline bool IsCleared(const DEVMODEA& record)
{
    return SameBytes(record, DEVMODEA{});
}

class WindowTest : public testing::Test {
protected:
    // Opens the window, which fills its list from the display.
    TForm1& OpenWindow()
    {
        window_ = std::make_unique<TForm1>(Application);
        return *window_;
    }

    std::vector<AnsiString> Lines() const
    {
        std::vector<AnsiString> lines;
        for (int i = 0; i < window_->ComboBox1->Items->Count(); ++i)
            lines.push_back(window_->ComboBox1->Items->Strings(i));
        return lines;
    }

    // The mode numbers of the listing queries, in the order they were made.
    std::vector<DWORD> QueriedModeNumbers() const
    {
        std::vector<DWORD> numbers;
        for (const Call& call : display.calls())
            if (call.kind == Call::Kind::Enumerate)
                numbers.push_back(call.modeNum);
        return numbers;
    }

    MemoryDisplay display;
    ScopedDisplayBackend guard{display};

private:
    std::unique_ptr<TForm1> window_;
};
