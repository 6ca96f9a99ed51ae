#pragma once

#include "platform/text/AnsiString.h"

#include <exception>

// The framework's exceptions: a message for the user, and two kinds of it.
class Exception : public std::exception {
public:
    explicit Exception(AnsiString message)
        : message_(std::move(message))
    {
    }
    const AnsiString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    AnsiString message_;
};

// A resource ran out, or a control refused what it was given.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// Ends an event quietly: the message loop drops it without showing anything.
class EAbort : public Exception {
public:
    using Exception::Exception;
};
