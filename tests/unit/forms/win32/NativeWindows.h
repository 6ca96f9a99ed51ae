#pragma once
// The native windows of forms, found as a person's tools find them: by window
// class and text, with user32's own calls.

#include "platform/forms/win32/Win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The top-level window of the form named formName (of window class "T"
// followed by the name); null when there is none.
inline HWND FormWindowNamed(const char* formName)
{
    return FindWindowA((std::string("T") + formName).c_str(), nullptr);
}

// The first child window of that window class, such as "Button".
inline HWND ChildOfClass(HWND parent, const char* windowClass)
{
    return FindWindowExA(parent, nullptr, windowClass, nullptr);
}

inline std::string TextOf(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

// What an error box showed.
struct SeenBox {
    std::string title;
    std::string text;
    bool okButton;
    bool otherButtons;
    bool errorIcon;
};

// Runs steps, one each time the message loop that is running (the
// application's, or a message box's own) dispatches a timer message, and
// notes and closes with OK each message box of this thread that it finds
// open, as a person would. Should the steps be done and a loop still run
// after a few seconds, it closes every window of the thread so that the test
// ends.
class ModalBoxCloser {
public:
    explicit ModalBoxCloser(std::vector<std::function<void()>> steps = {});
    ~ModalBoxCloser();
    ModalBoxCloser(const ModalBoxCloser&) = delete;
    ModalBoxCloser& operator=(const ModalBoxCloser&) = delete;

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    bool gaveUp() const { return gaveUp_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void poll();

    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    std::vector<SeenBox> boxes_;
    bool gaveUp_ = false;
    UINT_PTR timer_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

void ExpectErrorBox(const SeenBox& box, const std::string& text);
