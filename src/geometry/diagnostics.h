#pragma once

#include <ostream>

// Where the geometry writes the few diagnostics it has, such as a walk of a
// cut that meets two crossings in a row: standard error, unless a program
// that tries many odd lines, or a test that reads the messages, routes them
// to a stream of its own.

/// The stream the geometry writes its diagnostics to: std::cerr by default.
std::ostream& geometry_diagnostics();

/// Routes the diagnostics to out, which must outlive its use, and returns
/// the stream they went to before. Set it before threads that cut start.
std::ostream& set_geometry_diagnostics(std::ostream& out);

/// Silences the diagnostics on the calling thread for as long as it lives,
/// whatever the process-wide stream: for searches that try many odd lines
/// on threads of their own, beside a game whose own cuts still report.
class QuietThread {
public:
    QuietThread();
    ~QuietThread();
    QuietThread(const QuietThread&) = delete;
    QuietThread& operator=(const QuietThread&) = delete;

private:
    bool was_quiet_;
};

/// Routes the diagnostics to a stream for as long as it lives, then back to
/// where they went before.
class ScopedDiagnostics {
public:
    explicit ScopedDiagnostics(std::ostream& out) : before_(set_geometry_diagnostics(out)) {}
    ~ScopedDiagnostics() { set_geometry_diagnostics(before_); }
    ScopedDiagnostics(const ScopedDiagnostics&) = delete;
    ScopedDiagnostics& operator=(const ScopedDiagnostics&) = delete;

private:
    std::ostream& before_;
};
