#include "platform/forms/TComponent.h"

#include <algorithm>

namespace {

// Component names compare as the framework compares them: ignoring the case
// of ASCII letters.
bool SameName(const AnsiString& a, const AnsiString& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

TComponent::TComponent(TComponent* owner)
    : owner_(owner)
{
    if (owner_ != nullptr)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_ != nullptr)
        std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(const AnsiString& name) const
{
    if (name.empty())
        return nullptr;
    const auto found = std::find_if(components_.begin(), components_.end(),
                                    [&](const TComponent* component) { return SameName(component->Name(), name); });
    return found != components_.end() ? *found : nullptr;
}

void TComponent::DestroyComponents()
{
    // Each component takes itself out of the list as it goes, and keeps its
    // owner until then, so that its destructor can still tell the owner.
    while (!components_.empty())
        delete components_.back();
}
