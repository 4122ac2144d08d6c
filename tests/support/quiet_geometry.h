#pragma once

#include "geometry/diagnostics.h"

#include <ostream>

/// Keeps the geometry's diagnostics of the odd lines tried off the test's output.
class QuietGeometry {
public:
    QuietGeometry() : discarded_(nullptr), routed_(discarded_) {}

private:
    std::ostream discarded_;
    ScopedDiagnostics routed_;
};
