#pragma once
// A button form that is the main form, with OnException noting every
// exception that reaches it, for tests of what becomes of an event's exception.

#include "ButtonForm.h"

#include "platform/forms/TApplication.h"

#include <gtest/gtest.h>

#include <vector>

struct Report {
    TObject* sender;
    AnsiString message;
    bool outOfResources;
};

class EventExceptions : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
        Application->CreateForm(ButtonForm1);
        Application->OnException = [this](TObject* sender, const Exception& e) {
            reports.push_back({sender, e.Message(), dynamic_cast<const EOutOfResources*>(&e) != nullptr});
        };
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        delete ButtonForm1;
        ButtonForm1 = nullptr;
    }

    std::vector<Report> reports;
};
