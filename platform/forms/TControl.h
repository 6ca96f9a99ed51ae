#pragma once

#include "platform/forms/TComponent.h"

#include <memory>

class TForm;

// A control on a form: a component with a native widget, placed in the form's
// client area.
class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    // True when the control has the keyboard focus within its window.
    bool Focused() const;

    // The toolkit's widget; only the forms layer's own code looks inside.
    struct Native;
    Native& native() const { return *native_; }

protected:
    TControl(TForm* form, std::unique_ptr<Native> native);

private:
    std::unique_ptr<Native> native_;
};
