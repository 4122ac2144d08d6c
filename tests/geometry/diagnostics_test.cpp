/*
 * Checks where geometry diagnostics go: to std::cerr until another stream is set, and nowhere from
 * a quiet thread. The tests share one destination, so each puts std::cerr back before its local
 * stream dies, by hand or through ScopedDiagnostics.
 */
#include "geometry/diagnostics.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <thread>

namespace {

TEST(GeometryDiagnostics, GoToStandardErrorByDefault)
{
    EXPECT_EQ(&geometry_diagnostics(), &std::cerr);
}

TEST(GeometryDiagnostics, SetReturnsTheStreamUsedBefore)
{
    std::ostringstream routed;
    std::ostream& before = set_geometry_diagnostics(routed);
    EXPECT_EQ(&before, &std::cerr);
    geometry_diagnostics() << "routed";
    // One call restores std::cerr and checks that routed was the stream in use; skipping it would
    // leave later tests with a dangling reference.
    EXPECT_EQ(&set_geometry_diagnostics(before), &routed);
    EXPECT_EQ(&geometry_diagnostics(), &std::cerr);
    EXPECT_EQ(routed.str(), "routed");
}

TEST(GeometryDiagnostics, ScopesNestAndRestoreInTurn)
{
    std::ostringstream outer;
    std::ostringstream inner;
    {
        const ScopedDiagnostics to_outer(outer);
        geometry_diagnostics() << "a";
        {
            const ScopedDiagnostics to_inner(inner);
            geometry_diagnostics() << "b";
        }
        geometry_diagnostics() << "c";
    }
    EXPECT_EQ(&geometry_diagnostics(), &std::cerr);
    EXPECT_EQ(outer.str(), "ac");
    EXPECT_EQ(inner.str(), "b");
}

} // namespace

namespace {

TEST(GeometryDiagnostics, AQuietThreadHearsNothingWhileOthersStillReport)
{
    std::ostringstream out;
    const ScopedDiagnostics routed(out);
    std::thread quiet_one([] {
        const QuietThread quiet;
        geometry_diagnostics() << "from the search";
        {
            const QuietThread again;
        }
        // Still quiet after a nested one ends.
        geometry_diagnostics() << " and more";
    });
    // Joining first means the other thread has finished before out is read, so a leaked message
    // would show in the comparison.
    quiet_one.join();
    geometry_diagnostics() << "from the game";
    EXPECT_EQ(out.str(), "from the game");
}

} // namespace
