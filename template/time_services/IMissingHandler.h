#pragma once
// Told how long the application was away (closed or in the background).

namespace Template::Scripts::TimeServices {

class IMissingHandler {
public:
    virtual ~IMissingHandler() = default;
    virtual void OnMissing(double secondMissing) = 0;  // seconds away, always more than 1
};

}  // namespace Template::Scripts::TimeServices
