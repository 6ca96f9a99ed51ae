#pragma once
// A test's own X server, apart from the one the test binary runs under, so
// that stopping, pausing or killing it disturbs nothing else; and another
// client that holds such a server for a while.

#include "DisplayOracle.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace oracle {

inline const std::string kTestDisplay =
    (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools" / "test-display").string();

class PrivateServer {
public:
    // options as tools/test-display start takes them.
    explicit PrivateServer(const std::string& options = "")
    {
        const auto [started, ok] = Run(kTestDisplay + " start " + options);
        if (ok)
            std::istringstream(started) >> name_ >> pid_;
    }
    ~PrivateServer() { stop(); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool started() const { return !name_.empty() && pid_ > 0; }
    const std::string& displayName() const { return name_; }

    // The server stops answering, as a stalled one does, until resume().
    // Never with pid 0, which would signal the test's own process group.
    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    void stop()
    {
        if (pid_ <= 0)
            return;
        Run(kTestDisplay + " stop " + std::to_string(pid_));
        pid_ = 0;
    }

    // A shell command line run with DISPLAY set to this server.
    // Has another client change the screen's size in millimetres, which the
    // server tells every client of: a display that keeps the screen must read
    // it again at its next call, and that call waits on the server.
    void changeBehindTheDisplaysBack() const { run("xrandr --dpi 100 && xrandr --dpi 96"); }

    std::pair<std::string, bool> run(const std::string& command) const
    {
        return Run("DISPLAY=" + name_ + " " + command);
    }

private:
    void signal(int number)
    {
        if (pid_ > 0)
            ::kill(pid_, number);
    }

    std::string name_;
    pid_t pid_ = 0;
};

// Another client that grabs the server and holds it for the seconds given;
// the grab is in force once the constructor returns.
class ServerHeldByAnotherClient {
public:
    ServerHeldByAnotherClient(const PrivateServer& server, double seconds)
    {
        const char* bin = std::getenv("CHANGE_RESOLUTION_BIN_DIR");
        const std::string helper = std::string(bin != nullptr ? bin : ".") + "/hold_server_grab";
        // The holder is the very process popen starts, so that its id stays
        // its own until pclose reaps it, and the kill below cannot reach
        // another process that was given the id after the holder ended.
        pipe_ =
            popen(("echo $$; exec env DISPLAY=" + server.displayName() + " " + helper + " " + std::to_string(seconds))
                      .c_str(),
                  "r");
        char line[64];
        if (pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr)
            pid_ = std::atoi(line);
        held_ = pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr && std::string(line) == "held\n";
    }
    ~ServerHeldByAnotherClient()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        if (pipe_ != nullptr)
            pclose(pipe_);
    }
    ServerHeldByAnotherClient(const ServerHeldByAnotherClient&) = delete;
    ServerHeldByAnotherClient& operator=(const ServerHeldByAnotherClient&) = delete;

    bool held() const { return held_; }

private:
    FILE* pipe_ = nullptr;
    pid_t pid_ = 0;
    bool held_ = false;
};

} // namespace oracle
