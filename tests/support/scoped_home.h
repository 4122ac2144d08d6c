#pragma once

// Points HOME at a folder for the life of the object, then puts it back.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedHome {
public:
    explicit ScopedHome(const std::string& folder)
    {
        if (const char* home = std::getenv("HOME"))
            saved_ = home;
        setenv("HOME", folder.c_str(), 1);
    }
    ~ScopedHome()
    {
        if (saved_)
            setenv("HOME", saved_->c_str(), 1);
        else
            unsetenv("HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> saved_;
};
