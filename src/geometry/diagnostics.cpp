#include "geometry/diagnostics.h"

#include <atomic>
#include <iostream>

namespace {

// Atomic, so that reading it from threads that cut while another sets it is
// no data race; the stream itself is the setter's to keep safe.
std::atomic<std::ostream*> current{&std::cerr};

/// Discards what is written to it.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

std::ostream& discarded()
{
    static Discard discard;
    static std::ostream out(&discard);
    return out;
}

thread_local bool quiet = false;

} // namespace

std::ostream& geometry_diagnostics()
{
    if (quiet)
        return discarded();
    return *current.load(std::memory_order_acquire);
}

QuietThread::QuietThread() : was_quiet_(quiet)
{
    quiet = true;
}

QuietThread::~QuietThread()
{
    quiet = was_quiet_;
}

std::ostream& set_geometry_diagnostics(std::ostream& out)
{
    return *current.exchange(&out, std::memory_order_acq_rel);
}
