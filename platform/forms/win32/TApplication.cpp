// The application over Win32: the message loop with the dialog manager's
// keyboard navigation, the error box and the default title.
#include "platform/forms/TApplication.h"

#include "platform/forms/TForm.h"
#include "platform/forms/win32/EventBoundary.h"
#include "platform/forms/win32/FormWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

using forms::win32::HandleKeptExceptions;

struct TApplication::Toolkit {
    Toolkit()
    {
        // Loads common controls 6, which the programs' manifests ask for,
        // so that the controls are drawn in the system's visual style.
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&classes);
    }

    void endLoop()
    {
        if (!looping)
            return;
        loopEnds = true;
        // Wakes GetMessage, should nothing else be queued.
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    bool looping = false;
    bool loopEnds = false;
};

TApplication::TApplication(int&, char**)
    : TComponent(nullptr)
    , toolkit_(new Toolkit())
{
}

void TApplication::ToolkitDelete::operator()(Toolkit* toolkit) const
{
    delete toolkit;
}

void TApplication::Initialize()
{
    // Win32 needs nothing started before the first window.
}

namespace {

// Hands a message to its window, letting the dialog manager take the keys
// that move the focus and press buttons on a form.
void dispatch(MSG& message)
{
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (TForm::Window::isFormWindow(root) && IsDialogMessageA(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

} // namespace

void TApplication::Run()
{
    TForm* form = mainForm_;
    if (form == nullptr)
        return;
    toolkit_->looping = true;
    toolkit_->loopEnds = false;
    form->window().onClosed = [this] { toolkit_->endLoop(); };
    form->Show();
    MSG message{};
    while (!toolkit_->loopEnds && form->Visible()) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT, which ends the loop; it is queued again for any loop
            // outside this one.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        dispatch(message);
        HandleKeptExceptions();
    }
    HandleKeptExceptions();
    // The main form may have been destroyed while the loop ran.
    if (mainForm_ == form)
        form->window().onClosed = nullptr;
    toolkit_->looping = false;
}

void TApplication::ShowException(const Exception& e)
{
    // Modal to the window that is active, if any.
    MessageBoxA(GetActiveWindow(), errorText(e.Message()).c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
}

AnsiString TApplication::Title() const
{
    std::string path(MAX_PATH, '\0');
    while (true) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return defaultTitle(path);
}

namespace {

void lowerAsciiAfterTheFirst(AnsiString& title)
{
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
}

} // namespace

AnsiString TApplication::defaultTitle(const AnsiString& executablePath)
{
    const std::size_t separator = executablePath.find_last_of("\\/");
    AnsiString title = separator == AnsiString::npos ? executablePath : executablePath.substr(separator + 1);
    title.erase(std::min(title.find('.'), title.size()));
    if (title.empty())
        return title;

    // A UTF-8 name is lowered by Unicode's rules, on its UTF-16 text; a name
    // that is not keeps its bytes, and only its ASCII letters are lowered. A
    // leading byte order mark is part of the name, not a mark to drop.
    const int size = static_cast<int>(title.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, title.data(), size, nullptr, 0);
    if (units <= 0) {
        lowerAsciiAfterTheFirst(title);
        return title;
    }
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, title.data(), size, text.data(), units);
    // The first character is the first code point, which may take two
    // UTF-16 units.
    const int first = IS_HIGH_SURROGATE(text[0]) && units > 1 ? 2 : 1;
    CharLowerBuffW(text.data() + first, static_cast<DWORD>(units - first));
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    AnsiString lowered(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), units, lowered.data(), bytes, nullptr, nullptr);
    return lowered;
}

void TApplication::formDestroyed(TForm* form)
{
    if (mainForm_ != form)
        return;
    mainForm_ = nullptr;
    toolkit_->endLoop();
}
