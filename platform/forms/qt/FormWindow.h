#pragma once
// The toolkit side of a form: its top-level window, which is also the parent
// of every control's widget. Only the Qt forms layer's own .cpp files include it.

#include "platform/forms/FormLayout.h"
#include "platform/forms/TForm.h"

#include <QWidget>

#include <functional>

struct TForm::Window final : public QWidget {
    explicit Window(const FormProperties& properties);

    // Places the window as its Position asks, then shows it.
    void showAsPlaced();

    // Called each time the window is closed, by the user or by TForm::Close.
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreOnPrimaryScreen();
    void centreOnceFramed();

    TPosition position_;
    bool shownBefore_ = false;
    // Set from the first showing of a centred window until its frame is
    // known and the window centred by it.
    bool awaitingFrame_ = false;
};

namespace forms::qt {

// The widget that a control of form is placed in; null without a form.
inline QWidget* ClientAreaOf(TForm* form)
{
    return form != nullptr ? &form->window() : nullptr;
}

} // namespace forms::qt
