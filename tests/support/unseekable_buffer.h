#pragma once

#include <streambuf>
#include <string>
#include <utility>

// A stream over the text that cannot seek, and so cannot tell how much it
// still holds: what a pipe or a terminal gives.
class UnseekableBuffer : public std::streambuf {
public:
    explicit UnseekableBuffer(std::string text) : text_(std::move(text))
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

private:
    std::string text_;
};
