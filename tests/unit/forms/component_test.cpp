// Ownership and lookup of components.
#include "platform/forms/TComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A component that notes its going in a shared log.
class LoggedComponent : public TComponent {
public:
    // The log is kept by reference and written to in the destructor, so it must outlive the
    // component. Each test therefore declares its vector before the owner: locals are destroyed in
    // reverse order, and the owner still logs through its children while it goes.
    LoggedComponent(TComponent* owner, AnsiString name, std::vector<AnsiString>& log)
        : TComponent(owner)
        , log_(log)
    {
        // The name reaches the component only here, after the base constructor has already tied it
        // to its owner.
        SetName(std::move(name));
    }
    ~LoggedComponent() override { log_.push_back(Name()); }

private:
    std::vector<AnsiString>& log_;
};

TEST(ComponentOwnership, TheOwnerDestroysWhatItOwnsLastCreatedFirst)
{
    std::vector<AnsiString> destroyed;
    {
        TComponent owner(nullptr);
        // The returned pointer is dropped on purpose: the owner deletes the component when the
        // block ends.
        new LoggedComponent(&owner, "First", destroyed);
        auto* second = new LoggedComponent(&owner, "Second", destroyed);
        // This one belongs to Second, not to owner, so it goes when Second does. It is logged
        // after Second because Second's own destructor body writes first and only then does its
        // base part destroy it.
        new LoggedComponent(second, "OwnedBySecond", destroyed);
        new LoggedComponent(&owner, "Third", destroyed);
    }
    // Each logs from its own destructor, which runs before the component
    // part of it destroys what it owns in turn.
    EXPECT_EQ(destroyed, (std::vector<AnsiString>{"Third", "Second", "OwnedBySecond", "First"}));
}

TEST(ComponentOwnership, AComponentDestroyedFirstLeavesItsOwner)
{
    std::vector<AnsiString> destroyed;
    {
        TComponent owner(nullptr);
        new LoggedComponent(&owner, "Kept", destroyed);
        // The early delete must also take the component out of its owner's list. Were it left
        // there, the end of the block would destroy it a second time.
        delete new LoggedComponent(&owner, "Gone", destroyed);
        EXPECT_EQ(owner.FindComponent("Gone"), nullptr);
        EXPECT_NE(owner.FindComponent("Kept"), nullptr);
    }
    EXPECT_EQ(destroyed, (std::vector<AnsiString>{"Gone", "Kept"}));
}

TEST(FindComponent, FindsAnOwnedComponentByNameIgnoringCase)
{
    std::vector<AnsiString> destroyed;
    TComponent owner(nullptr);
    auto* label = new LoggedComponent(&owner, "Label1", destroyed);
    auto* button = new LoggedComponent(&owner, "Button1", destroyed);
    new LoggedComponent(button, "Inner", destroyed);

    EXPECT_EQ(owner.FindComponent("Label1"), label);
    EXPECT_EQ(owner.FindComponent("BUTTON1"), button);
    EXPECT_EQ(owner.FindComponent("Inner"), nullptr) << "only what the owner itself owns";
    // A leading part of Label1 is no match: the whole name has to agree, apart from case.
    EXPECT_EQ(owner.FindComponent("Label"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_EQ(label->Owner(), &owner);
}

} // namespace
