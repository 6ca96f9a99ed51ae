#include "platform/forms/win32/EventBoundary.h"

#include "platform/forms/EventDispatch.h"

#include <exception>
#include <utility>
#include <vector>

namespace forms::win32 {

namespace {

struct KeptException {
    TObject* sender;
    std::exception_ptr exception;
};

// Window procedures run on the thread whose loop dispatches to them.
thread_local std::vector<KeptException> kept;

} // namespace

void RunInWindowProcedure(TObject* sender, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            kept.push_back({sender, std::current_exception()});
        } catch (...) {
            // No memory left to keep it: the event ends here all the same.
        }
    }
}

void HandleKeptExceptions() noexcept
{
    while (!kept.empty()) {
        const KeptException next = kept.front();
        kept.erase(kept.begin());
        forms::DispatchEvent(next.sender, [&next] { std::rethrow_exception(next.exception); });
    }
}

} // namespace forms::win32
