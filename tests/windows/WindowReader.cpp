// The tests' own view of a top-level window of another process, as a screen
// reader sees it through user32, without any of our code: the window found
// by its caption, its frame and client area on the screen, its styles, the
// lines and selection of its drop-down list, and the class of the control
// with the keyboard focus; one fact a line, as
//
//     screen<TAB>1024x768
//     window<TAB>TForm1<TAB>style 0x14ca0000 exstyle 0x100
//     frame<TAB>364,330 296x107
//     client<TAB>367,352 290x82
//     lines<TAB>130
//     selected<TAB>0<TAB>1024x768, 32 Bits, 60 Hz
//     line<TAB>0<TAB>1024x768, 32 Bits, 60 Hz      (with --lines: every line)
//     focus<TAB>ComboBox
//
//     window-reader [--lines] CAPTION
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string classOf(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The text a window shows, asked for as any process may ask another's.
std::string textOf(HWND window)
{
    std::string text(static_cast<std::size_t>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

int selectionOf(HWND list)
{
    return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
}

void pressKey(HWND list, WPARAM key)
{
    SendMessageA(list, WM_KEYDOWN, key, 1);
    SendMessageA(list, WM_KEYUP, key, 0xC0000001);
}

// A closed drop-down list shows its selected line. Its lines are read as a
// person reads them: Home, then Down line after line, each shown in turn;
// then the keys take the selection back where it was. (Another process's
// CB_GETLBTEXT would hand the list a pointer into the reader's memory.)
void printLines(HWND list)
{
    const int selected = selectionOf(list);
    const auto count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        pressKey(list, i == 0 ? VK_HOME : VK_DOWN);
        if (selectionOf(list) != i) {
            std::fprintf(stderr, "window-reader: line %d could not be selected\n", i);
            std::exit(1);
        }
        std::printf("line\t%d\t%s\n", i, textOf(list).c_str());
    }
    for (int i = 0; i <= selected; ++i)
        pressKey(list, i == 0 ? VK_HOME : VK_DOWN);
}

} // namespace

int main(int argc, char** argv)
{
    const bool walk = argc == 3 && std::string(argv[1]) == "--lines";
    if (argc != 2 && !walk) {
        std::fprintf(stderr, "usage: window-reader [--lines] CAPTION\n");
        return 2;
    }
    const char* caption = argv[argc - 1];
    const HWND window = FindWindowA(nullptr, caption);
    if (window == nullptr) {
        std::fprintf(stderr, "window-reader: no window captioned %s\n", caption);
        return 1;
    }
    std::printf("screen\t%dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::printf("window\t%s\tstyle 0x%lx exstyle 0x%lx\n", classOf(window).c_str(),
                static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("frame\t%ld,%ld %ldx%ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("client\t%ld,%ld %ldx%ld\n", origin.x, origin.y, client.right, client.bottom);
    if (const HWND list = FindWindowExA(window, nullptr, "ComboBox", nullptr)) {
        std::printf("lines\t%d\n", static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0)));
        std::printf("selected\t%d\t%s\n", selectionOf(list), textOf(list).c_str());
        if (walk)
            printLines(list);
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus != nullptr)
        std::printf("focus\t%s\n", classOf(thread.hwndFocus).c_str());
    return 0;
}
