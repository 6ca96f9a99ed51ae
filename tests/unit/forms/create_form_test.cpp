// How the application creates forms and picks its main form.
#include "TestFormProperties.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The layout's name is what Application->FindComponent looks for in the tests below.
const FormLayout kProbeLayout = {.Form = TestFormProperties("ProbeForm", 100, 50), .Controls = {}};

class ProbeForm;
// CreateForm takes this pointer by reference and writes to it, and the form's constructor reads
// it, which is why it stands before the class.
ProbeForm* ProbeForm1 = nullptr;

// A form whose construction notes what the reference held and then does
// whatever the test asks, raising included.
class ProbeForm : public TForm {
public:
    explicit ProbeForm(TComponent* owner)
        : TForm(owner, kProbeLayout)
    {
        // Recorded ahead of the test's own step, so the value is kept even when that step raises
        // and the form never comes to exist.
        referenceDuringConstruction = ProbeForm1;
        if (whileConstructing)
            whileConstructing();
    }

    // Static members can be set before there is a form and read after a failed one is gone.
    static inline ProbeForm* referenceDuringConstruction = nullptr;
    static inline std::function<void()> whileConstructing;
};

class CreateForm : public testing::Test {
protected:
    void SetUp() override
    {
        // Application and its main form are shared by the tests of the process. A fatal failure
        // here skips the test body, so a leftover form is reported instead of spoiling the
        // results.
        ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
        ProbeForm1 = nullptr;
        ProbeForm::referenceDuringConstruction = nullptr;
        ProbeForm::whileConstructing = nullptr;
    }
    void TearDown() override
    {
        // The step may capture locals of the test by reference, so it is dropped once the test
        // body has ended.
        ProbeForm::whileConstructing = nullptr;
        // Deleting null does nothing, so this also suits the tests in which construction raised
        // and the reference was set back.
        delete ProbeForm1;
        ProbeForm1 = nullptr;
    }
};

TEST_F(CreateForm, StoresTheFormInTheReferenceBeforeConstructingItAndMakesTheFirstTheMainForm)
{
    Application->CreateForm(ProbeForm1);

    ASSERT_NE(ProbeForm1, nullptr);
    EXPECT_EQ(ProbeForm::referenceDuringConstruction, ProbeForm1);
    EXPECT_EQ(ProbeForm1->Owner(), Application);
    EXPECT_EQ(Application->FindComponent("ProbeForm"), ProbeForm1);
    EXPECT_EQ(Application->MainForm(), ProbeForm1);
}

TEST_F(CreateForm, OnlyTheFirstFormAliveIsTheMainFormAndItsDestructionLeavesNone)
{
    Application->CreateForm(ProbeForm1);
    // The next call overwrites ProbeForm1, so the first form needs a pointer of its own to be
    // deleted later.
    ProbeForm* first = ProbeForm1;
    Application->CreateForm(ProbeForm1);
    // Takes charge of the second form, because the third call overwrites the reference once more
    // and TearDown deletes just the last one.
    std::unique_ptr<ProbeForm> second(ProbeForm1);
    EXPECT_EQ(Application->MainForm(), first);

    // The second form is still alive at this point, yet it does not move up: the main form becomes
    // null, not second.
    delete first;
    EXPECT_EQ(Application->MainForm(), nullptr);
    // Leaves no form alive, so the third is first again and becomes the main form.
    second.reset();

    Application->CreateForm(ProbeForm1);
    EXPECT_EQ(Application->MainForm(), ProbeForm1) << "the next form created is the main form";
}

struct RaisedCase {
    const char* name;
    std::function<void()> raise;
    // Gets the creation as a callable, runs it and checks what comes out. Each case does this
    // itself because the type to catch differs.
    std::function<void(const std::function<void()>&)> expectPassedOn;
};

class CreateFormWithARaisingConstructor : public CreateForm, public testing::WithParamInterface<RaisedCase> {};

TEST_P(CreateFormWithARaisingConstructor, SetsTheReferenceBackToNullAndLetsTheExceptionPass)
{
    // Tells a raise from inside the constructor apart from a creation that failed before it got
    // that far.
    bool constructed = false;
    ProbeForm::whileConstructing = [&] {
        constructed = true;
        GetParam().raise();
    };

    GetParam().expectPassedOn([] { Application->CreateForm(ProbeForm1); });

    EXPECT_TRUE(constructed);
    // The reference was set while the constructor ran, so the null checked next is a reset and not
    // a pointer that was never written.
    EXPECT_NE(ProbeForm::referenceDuringConstruction, nullptr);
    EXPECT_EQ(ProbeForm1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->FindComponent("ProbeForm"), nullptr) << "the failed form is no longer owned";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CreateFormWithARaisingConstructor, CreateFormWithARaisingConstructor,
    testing::Values(
        RaisedCase{"framework_exception", [] { throw EOutOfResources("Unable to insert a line"); },
                   [](const std::function<void()>& create) {
                       // EXPECT_THROW checks only the type. Catching by hand also shows that the
                       // message arrives unchanged.
                       try {
                           create();
                           ADD_FAILURE() << "nothing was raised";
                       } catch (const EOutOfResources& e) {
                           EXPECT_EQ(e.Message(), "Unable to insert a line");
                       }
                   }},
        RaisedCase{"standard_exception", [] { throw std::runtime_error("not the framework's"); },
                   [](const std::function<void()>& create) { EXPECT_THROW(create(), std::runtime_error); }},
        RaisedCase{"any_value", [] { throw 42; },
                   [](const std::function<void()>& create) { EXPECT_THROW(create(), int); }}),
    [](const testing::TestParamInfo<RaisedCase>& info) { return info.param.name; });
// clang-format on

} // namespace
