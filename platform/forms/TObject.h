#pragma once

// The root of the framework's classes; event handlers receive their sender as one.
class TObject {
public:
    virtual ~TObject() = default;
};
