/*
 * Handles the thread's message boxes from a timer while a test is blocked in a message loop. A
 * tick does at most one thing: it notes an open box and clicks its OK, or else runs the next step,
 * or else, once more than five seconds have passed since construction, closes the thread's
 * windows. The timer callback is given no closer, so it finds it through the shared pointer
 * running, which has room for one at a time.
 */
#include "NativeWindows.h"

namespace {

ModalBoxCloser* running = nullptr;

// The dialog class of message boxes, and the id of their text.
constexpr char kDialogClass[] = "#32770";
constexpr int kMessageTextId = 0xFFFF;

BOOL CALLBACK findBox(HWND window, LPARAM found)
{
    char windowClass[16] = {};
    GetClassNameA(window, windowClass, sizeof windowClass);
    if (IsWindowVisible(window) && std::string(windowClass) == kDialogClass) {
        *reinterpret_cast<HWND*>(found) = window;
        // FALSE ends the enumeration, so the first visible box is the one kept.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK hasErrorIcon(HWND child, LPARAM found)
{
    // Loading a system icon gives a shared handle, so equal handles mean the same icon.
    if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON && reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) ==
                                                         LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_ERROR)))
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

BOOL CALLBACK closeWindow(HWND window, LPARAM)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

ModalBoxCloser::ModalBoxCloser(std::vector<std::function<void()>> steps)
    : steps_(std::move(steps))
{
    running = this;
    timer_ = SetTimer(nullptr, 0, 10, &ModalBoxCloser::tick);
}

ModalBoxCloser::~ModalBoxCloser()
{
    KillTimer(nullptr, timer_);
    running = nullptr;
}

void CALLBACK ModalBoxCloser::tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (running != nullptr)
        running->poll();
}

void ModalBoxCloser::poll()
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
    if (box != nullptr) {
        char text[512] = {};
        GetDlgItemTextA(box, kMessageTextId, text, sizeof text);
        bool errorIcon = false;
        EnumChildWindows(box, hasErrorIcon, reinterpret_cast<LPARAM>(&errorIcon));
        const HWND ok = GetDlgItem(box, IDOK);
        bool others = false;
        for (int id : {IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
            others = others || GetDlgItem(box, id) != nullptr;
        boxes_.push_back({TextOf(box), text, ok != nullptr, others, errorIcon});
        // Posted messages are fetched before timer messages, so the click is handled before
        // another tick could note the same box again.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
        return;
    }
    if (next_ < steps_.size()) {
        // next_ moves on before the step runs, so a tick in a loop that the step itself opens goes
        // on to the following step.
        steps_[next_++]();
        return;
    }
    if (!gaveUp_ && std::chrono::steady_clock::now() - started_ > std::chrono::seconds(5)) {
        gaveUp_ = true;
        EnumThreadWindows(GetCurrentThreadId(), closeWindow, 0);
    }
}

void ExpectErrorBox(const SeenBox& box, const std::string& text)
{
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.title, "forms_win32_tests") << "the application's title";
    EXPECT_TRUE(box.okButton);
    EXPECT_FALSE(box.otherButtons);
    EXPECT_TRUE(box.errorIcon);
}
