#include "platform/forms/EventDispatch.h"

#include "platform/forms/TApplication.h"

#include <cstdio>

namespace forms {

void DispatchEvent(TObject* sender, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            if (Application != nullptr)
                Application->HandleException(sender);
            else
                std::fputs("An event handler raised an exception, and there is no application to show it.\n", stderr);
        } catch (...) {
            // Showing the error failed as well (an OnException that raises);
            // the event ends here all the same.
            std::fputs("Showing an exception raised another.\n", stderr);
        }
    }
}

} // namespace forms
