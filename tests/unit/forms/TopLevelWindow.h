#pragma once
// A form's window as the toolkit holds it, found by the form's name, which
// the window takes as its object name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

// The top-level window named name; null when there is none. Several of that
// name fail the test, since tests keep at most one form of each name alive.
inline QWidget* TopLevelWindow(const char* name)
{
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != name)
            continue;
        if (found != nullptr)
            ADD_FAILURE() << "more than one window named " << name;
        else
            found = window;
    }
    return found;
}
