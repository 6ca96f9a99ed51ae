#pragma once
// The native side of a form: its top-level window, which is also the parent
// of every control's child window. Only the Win32 forms layer's own .cpp
// files include it.

#include "platform/forms/win32/Win32.h"

#include "platform/forms/win32/Dpi.h"

#include "platform/forms/FormLayout.h"
#include "platform/forms/TForm.h"

#include <functional>

struct TForm::Window {
    Window(TForm& form, const FormProperties& properties);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Places the window as its Position asks, then shows and activates it.
    void showAsPlaced();

    HWND handle() const { return handle_; }
    // The font that every control of the form draws with, at the window's DPI.
    HFONT font() const { return font_; }
    // The window's DPI: its pixels per inch, where the layout has 96.
    int dpi() const { return dpi_; }
    // The control that has the keyboard focus, or gets it when the window is
    // next activated.
    HWND focusedControl() const;
    void setFocusedControl(HWND control) { focus_ = control; }
    // The id that the next control made on the form gets.
    int nextControlId() { return nextControlId_++; }

    // Called each time the window is closed, by the user or by TForm::Close.
    std::function<void()> onClosed;

    // Whether window is a form's top-level window.
    static bool isFormWindow(HWND window);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the form answers message itself, with result; otherwise the
    // default window procedure does.
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void centreOnPrimaryScreen();
    // Sizes the window, its font and its controls for dpi; frame is where
    // the system suggests the window go, or null to keep its top left corner.
    void applyDpi(int dpi, const RECT* frame);
    HBRUSH backgroundBrush() const;
    void releaseGdiObjects();

    TForm& form_;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    TFontDesc fontDescription_;
    int dpi_ = forms::win32::kLayoutDpi;
    int clientWidth_; // in the layout's pixels
    int clientHeight_;
    DWORD style_;
    DWORD extendedStyle_;
    HBRUSH background_ = nullptr;         // for a colour that is no system colour
    int backgroundIndex_ = COLOR_BTNFACE; // the system colour's, otherwise
    COLORREF backgroundColour_ = 0;
    COLORREF textColour_ = 0;
    TPosition position_;
    bool shownBefore_ = false;
    HWND focus_ = nullptr;
    // Control ids start above those that the dialog manager sends for Enter
    // and Escape (IDOK, IDCANCEL), which no control of ours answers to.
    int nextControlId_ = 100;
};
