#pragma once

#include "platform/forms/Exception.h"
#include "platform/forms/FormLayout.h"
#include "platform/forms/TComponent.h"

#include <memory>
#include <vector>

class TControl;

// A top-level window built from its layout: construction makes the window and
// every control of the layout, owned by the form and named as the layout
// names them, with their handlers bound to the form. The toolkit-free members
// are in platform/forms/TForm.cpp, the rest with each toolkit.
class TForm : public TComponent {
public:
    TForm(TComponent* owner, const FormLayout& layout);
    ~TForm() override;

    AnsiString Caption() const;
    // Shows the window; a poScreenCenter form is centred on its first showing.
    void Show();
    // Closes the window; closing the main form ends the application's message loop.
    void Close();
    bool Visible() const;

    // The control of that name, which must exist and be a T.
    template <class T>
    T* find(const char* name) const
    {
        if (auto* control = dynamic_cast<T*>(FindComponent(name)))
            return control;
        throw Exception(AnsiString("The form has no control named ") + name);
    }

    struct Window;
    Window& window() const { return *window_; }

private:
    // Names the form, makes and places every control of the layout, chains
    // the tab stops in their tab order and binds each label to its
    // FocusControl.
    void createControls(const FormLayout& layout);
    // With each toolkit: puts a control where its row places it, and chains
    // the tab stops, given in their tab order, giving the first the focus.
    void placeControl(TControl& control, const ControlProperties& row);
    void applyTabOrder(const std::vector<TControl*>& stops);

    // Deletes the window; defined with each toolkit, where Window is complete.
    struct WindowDelete {
        void operator()(Window* window) const;
    };
    std::unique_ptr<Window, WindowDelete> window_;
};
