#include "geometry/diagnostics.h"

#include <atomic>
#include <iostream>

namespace {

// Atomic, so that reading it from threads that cut while another sets it is
// no data race; the stream itself is the setter's to keep safe.
std::atomic<std::ostream*> current{&std::cerr};

} // namespace

std::ostream& geometry_diagnostics()
{
    return *current.load(std::memory_order_acquire);
}

std::ostream& set_geometry_diagnostics(std::ostream& out)
{
    return *current.exchange(&out, std::memory_order_acq_rel);
}
