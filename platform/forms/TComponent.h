#pragma once

#include "platform/forms/TObject.h"
#include "platform/text/AnsiString.h"

#include <vector>

// A named object that may own others: the owner destroys what it owns, last
// created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    void SetName(AnsiString name) { name_ = std::move(name); }

    // The owned component of that name, or null.
    TComponent* FindComponent(const AnsiString& name) const;

    // Destroys the owned components now; for owners that must do so before
    // their own members go.
    void DestroyComponents();

private:
    TComponent* owner_;
    AnsiString name_;
    std::vector<TComponent*> components_;
};
