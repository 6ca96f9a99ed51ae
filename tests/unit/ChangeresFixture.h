#pragma once
// changeres run over an in-memory display: what a command printed and how it
// ended.

#include "cli/Changeres.h"

#include "platform/display/memory/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using display::ScopedDisplayBackend;
using display::memory::MemoryDisplay;
using Mode = MemoryDisplay::Mode;

// With their exact rates, as a real display reports them, since restore picks
// a mode by that rate.
inline const Mode m640{640, 480, 32, 60, std::nullopt, 59940};
inline const Mode m1024{1024, 768, 32, 60, std::nullopt, 60000};
inline const Mode m1024at75{1024, 768, 32, 75, std::nullopt, 75029};
inline const Mode m1024at59{1024, 768, 32, 60, std::nullopt, 59940};
inline const Mode m800{800, 600, 32, 60, std::nullopt, 60317};

struct Result {
    int status;
    std::string out;
    std::string err;
};

inline Result Changeres(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunChangeres(arguments, out, err);
    return {status, out.str(), err.str()};
}

// One line on stderr, naming the program.
inline void ExpectOneProblemLine(const Result& run)
{
    EXPECT_TRUE(run.err.starts_with("changeres: ")) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

class ChangeresCommand : public testing::Test {
protected:
    // Two modes share the label "1024x768, 32 Bits, 60 Hz": 60.000 and 59.940 Hz.
    MemoryDisplay memory_{{m640, m1024, m1024at75, m1024at59, m800}, m1024};
    ScopedDisplayBackend guard_{memory_};
};
