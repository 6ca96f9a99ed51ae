#pragma once
// Where user32 calls into the forms layer: a window procedure. A C++
// exception must not unwind through user32's frames, so an event handler that
// user32's call runs has its exception caught there and kept, and the
// application's message loop hands it on once user32 has returned.

#include <functional>

class TObject;

namespace forms::win32 {

// Runs handler on behalf of a window procedure; an exception it raises is
// kept, with its sender, for HandleKeptExceptions.
void RunInWindowProcedure(TObject* sender, const std::function<void()>& handler) noexcept;

// Hands each kept exception, oldest first, to the application's exception
// handling, as an event handler's exception (forms::DispatchEvent).
void HandleKeptExceptions() noexcept;

} // namespace forms::win32
