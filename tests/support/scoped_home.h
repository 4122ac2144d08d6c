#pragma once

// Sets or unsets an environment variable for the life of the object, then
// puts it back; ScopedHome points HOME at a folder.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedVariable {
public:
    /// Unsets the variable when the value is empty.
    ScopedVariable(const std::string& name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name.c_str()))
            saved_ = old;
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedVariable()
    {
        if (saved_)
            setenv(name_.c_str(), saved_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

class ScopedHome : public ScopedVariable {
public:
    explicit ScopedHome(const std::string& folder) : ScopedVariable("HOME", folder) {}
};
