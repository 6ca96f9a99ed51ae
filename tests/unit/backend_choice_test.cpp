// The process's display backend is the first of the platform's candidates that
// can run here; the ones after it are never tried.
#include "platform/display/BackendChoice.h"
#include "platform/display/memory/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using display::BackendCandidate;
using display::ChooseDisplayBackend;

struct ChoiceCase {
    const char* what;
    std::vector<bool> answers; // whether each candidate, in order, can run here
    std::string chosen;        // the name of the backend chosen
    int tried;                 // how many candidates were asked
};

class BackendChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoice, TakesTheFirstCandidateThatRunsAndAsksNoFurther)
{
    const ChoiceCase& c = GetParam();
    int tried = 0;
    std::vector<BackendCandidate> candidates;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        const bool answers = c.answers[i];
        candidates.push_back(
            {"candidate", [&tried, answers](display::ServiceFailure*) -> std::unique_ptr<display::DisplayBackend> {
                 ++tried;
                 if (!answers)
                     return nullptr;
                 return std::make_unique<display::memory::MemoryDisplay>();
             }});
    }
    const std::unique_ptr<display::DisplayBackend> backend = ChooseDisplayBackend(candidates);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->name(), c.chosen);
    EXPECT_EQ(tried, c.tried);
}

INSTANTIATE_TEST_SUITE_P(BackendChoice, BackendChoice,
                         testing::Values(ChoiceCase{"none_at_all", {}, "none", 0},
                                         ChoiceCase{"none_answers", {false, false}, "none", 2},
                                         ChoiceCase{"the_first_answers", {true, true}, "in-memory", 1},
                                         ChoiceCase{"only_the_second_answers", {false, true}, "in-memory", 2},
                                         ChoiceCase{"the_second_of_three", {false, true, true}, "in-memory", 2}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.what); });

// A candidate that cannot run here may say why; the display with no modes
// then tells the first reason given, so that a server without mode setting is
// not taken for no server at all.
struct ReasonCase {
    const char* what;
    // Each candidate in order: null without a reason (nullopt), a backend
    // that serves (None), or null with the reason it gives.
    std::vector<std::optional<display::ServiceFailure>> answers;
    std::string chosen;
    display::ServiceFailure failure;
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << c.what;
}

// A candidate for each answer, as ReasonCase's answers say; each counts in
// tried when it is asked.
std::vector<BackendCandidate> candidatesAnswering(const std::vector<std::optional<display::ServiceFailure>>& answers,
                                                  int& tried)
{
    std::vector<BackendCandidate> candidates;
    for (const std::optional<display::ServiceFailure>& answer : answers)
        candidates.push_back(
            {"candidate", [answer, &tried](display::ServiceFailure* why) -> std::unique_ptr<display::DisplayBackend> {
                 ++tried;
                 if (answer == display::ServiceFailure::None)
                     return std::make_unique<display::memory::MemoryDisplay>();
                 if (answer)
                     *why = *answer;
                 return nullptr;
             }});
    return candidates;
}

// Chooses among candidates that answer as answers says, and checks which
// backend came of it and what it says failed; how many candidates were asked.
int expectChoice(const std::vector<std::optional<display::ServiceFailure>>& answers, const std::string& chosen,
                 display::ServiceFailure failure)
{
    int tried = 0;
    const std::unique_ptr<display::DisplayBackend> backend = ChooseDisplayBackend(candidatesAnswering(answers, tried));
    if (backend == nullptr) {
        ADD_FAILURE() << "no backend at all";
        return tried;
    }
    EXPECT_EQ(backend->name(), chosen);
    EXPECT_EQ(backend->failure(), failure);
    return tried;
}

class BackendChoiceReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(BackendChoiceReason, TellsWhyNoCandidateServes)
{
    const ReasonCase& c = GetParam();
    expectChoice(c.answers, c.chosen, c.failure);
}

using display::ServiceFailure;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    BackendChoiceReason, BackendChoiceReason,
    testing::Values(
        ReasonCase{"none_at_all", {}, "none", ServiceFailure::NoServer},
        ReasonCase{"no_server", {std::nullopt}, "none", ServiceFailure::NoServer},
        ReasonCase{"no_mode_setting", {ServiceFailure::NoModeSetting}, "none", ServiceFailure::NoModeSetting},
        ReasonCase{"no_server_then_no_mode_setting", {std::nullopt, ServiceFailure::NoModeSetting}, "none",
                   ServiceFailure::NoModeSetting},
        ReasonCase{"the_first_reason_is_told",
                   {ServiceFailure::TimedOut, ServiceFailure::NoModeSetting},
                   "none",
                   ServiceFailure::TimedOut},
        ReasonCase{"a_later_one_serves", {ServiceFailure::NoModeSetting, ServiceFailure::None}, "in-memory",
                   ServiceFailure::None}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.what); });
// clang-format on

// A candidate whose server is there but stalls or goes away ends the choice
// with that failure: under a compositor, RandR would reach Xwayland and take
// its modes for the display's. One that cannot run here passes to the next.
struct StallCase {
    const char* what;
    std::vector<std::optional<display::ServiceFailure>> answers; // as in ReasonCase
    std::string chosen;
    display::ServiceFailure failure;
    int tried;
};

void PrintTo(const StallCase& c, std::ostream* os)
{
    *os << c.what;
}

class BackendChoiceStall : public testing::TestWithParam<StallCase> {};

TEST_P(BackendChoiceStall, EndsAtAServerThatIsThereButDoesNotServe)
{
    const StallCase& c = GetParam();
    EXPECT_EQ(expectChoice(c.answers, c.chosen, c.failure), c.tried);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    BackendChoiceStall, BackendChoiceStall,
    testing::Values(
        StallCase{"timed_out_before_one_that_serves", {ServiceFailure::TimedOut, ServiceFailure::None}, "none",
                  ServiceFailure::TimedOut, 1},
        StallCase{"gone_before_one_that_serves", {ServiceFailure::ServerGone, ServiceFailure::None}, "none",
                  ServiceFailure::ServerGone, 1},
        StallCase{"no_server_then_timed_out_then_one_that_serves",
                  {std::nullopt, ServiceFailure::TimedOut, ServiceFailure::None}, "none", ServiceFailure::TimedOut, 2},
        StallCase{"no_mode_setting_then_gone", {ServiceFailure::NoModeSetting, ServiceFailure::ServerGone}, "none",
                  ServiceFailure::ServerGone, 2},
        StallCase{"no_server_passes_on", {std::nullopt, ServiceFailure::None}, "in-memory", ServiceFailure::None, 2},
        StallCase{"no_mode_setting_passes_on", {ServiceFailure::NoModeSetting, ServiceFailure::None}, "in-memory",
                  ServiceFailure::None, 2}),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.what); });
// clang-format on

} // namespace
