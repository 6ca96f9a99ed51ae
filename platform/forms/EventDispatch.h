#pragma once

#include <functional>

class TObject;

namespace forms {

// Runs an event handler on behalf of the toolkit's event loop. An exception
// that the handler raises goes to the application's exception handling and
// never further: the toolkit's loop must not see it.
void DispatchEvent(TObject* sender, const std::function<void()>& handler) noexcept;

} // namespace forms
