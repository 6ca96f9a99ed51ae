// Where the desktop stores the committed mode itself (GNOME), our autostart
// entry is removed, so that it does not fight the desktop's own at login.
#include "platform/display/autostart/ModeStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace display::autostart;

namespace {

namespace fs = std::filesystem;

class ForgetModeForLoginTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            old_ = old;
        char scratch[] = "/tmp/forget-mode-test.XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        config_ = scratch;
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    void TearDown() override
    {
        if (old_)
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(config_);
    }

    fs::path entry() const { return fs::path(config_) / "autostart" / "change-resolution.desktop"; }

    std::string config_;
    std::optional<std::string> old_;
};

TEST_F(ForgetModeForLoginTest, RemovesTheEntryAndNothingElse)
{
    fs::create_directories(entry().parent_path());
    std::ofstream(entry()) << "[Desktop Entry]\n";
    std::ofstream(entry().parent_path() / "other.desktop") << "[Desktop Entry]\n";

    EXPECT_TRUE(ForgetModeForLogin());
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_TRUE(fs::exists(entry().parent_path() / "other.desktop"));
}

TEST_F(ForgetModeForLoginTest, WithoutAnEntryThereIsNothingToDo)
{
    EXPECT_TRUE(ForgetModeForLogin());
    EXPECT_FALSE(fs::exists(entry().parent_path())) << "no folder is made";
}

TEST_F(ForgetModeForLoginTest, AnEntryThatCannotBeRemovedIsAFailure)
{
    // A folder by the entry's name stands for a file that unlink cannot remove.
    fs::create_directories(entry() / "inside");
    EXPECT_FALSE(ForgetModeForLogin());
}

} // namespace
