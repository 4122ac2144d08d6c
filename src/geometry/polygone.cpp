#include "geometry/polygone.h"

#include "geometry/board.h"
#include "geometry/stream_capacity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

Polygone::Polygone(const std::vector<Point>& vertices) : vertices_(vertices)
{
    if (vertices_.size() < 3)
        throw Bad_Polygone();
}

Polygone::Polygone(std::vector<Point>&& vertices) : vertices_(std::move(vertices))
{
    if (vertices_.size() < 3)
        throw Bad_Polygone();
}

Polygone::Polygone(std::istream& in, ReadTrace* trace)
{
    read_from(in, trace);
    if (vertices_.size() < 3) {
        if (trace) {
            trace->refusal = ReadTrace::Refusal::FEWER_THAN_THREE_VERTICES;
            trace->count = vertices_.size();
        }
        throw Bad_Polygone();
    }
}

std::istream& Polygone::read_from(std::istream& in, ReadTrace* trace)
{
    // A count the stream never delivers is 0.
    unsigned count = 0;
    in >> count;
    // Each vertex takes two more numbers of two characters at least (a blank
    // and a digit, or a number such as ".5" or "-5" right after another), so
    // a count the rest cannot hold is refused before anything is allocated.
    if (std::uint64_t(count) * 4 > stream_chars_left(in)) {
        if (trace) {
            trace->refusal = ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS;
            trace->count = count;
        }
        throw Bad_Polygone();
    }
    vertices_.resize(count);
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        Point& vertex = vertices_[i];
        vertex.read_from(in);
        // A NaN would pass, but formatted extraction never produces one.
        if (vertex.x() < 0 || vertex.x() > BOARD_WIDTH || vertex.y() < 0 || vertex.y() > BOARD_HEIGHT) {
            if (trace) {
                trace->refusal = ReadTrace::Refusal::OFF_THE_BOARD;
                trace->vertex = i;
                trace->point = vertex;
            }
            throw Bad_Polygone();
        }
    }
    return in;
}

bool Polygone::contains(const Point& p) const
{
    const std::size_t n = vertices_.size();
    // The boundary counts as inside, by the exact on-segment test.
    for (std::size_t i = 1; i <= n; ++i) {
        if (Segment(vertices_[i - 1], vertices_[i % n]).contains(p))
            return true;
    }
    double sum = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        const Vector from(p, vertices_[i - 1]);
        sum += from.signed_angle(Vector(p, vertices_[i % n]));
    }
    // Inside a simple polygon the sum is about 2 pi; a region wound around
    // twice (about 4 pi) counts as outside.
    return std::round(std::fabs(sum)) == 6.0;
}

double Polygone::area() const
{
    const std::size_t n = vertices_.size();
    double sum = 0.0;
    for (std::size_t i = 1; i <= n; ++i)
        sum += Segment(vertices_[i - 1], vertices_[i % n]).integral();
    return std::fabs(sum);
}

void Polygone::translate(int dx, int dy)
{
    for (Point& v : vertices_)
        v.translate(static_cast<float>(dx), static_cast<float>(dy));
}

Polygone Polygone::scaled_about(const Point& center, double factor) const
{
    const std::size_t n = vertices_.size();
    Polygone scaled;
    scaled.vertices_.reserve(n);
    for (std::size_t i = 1; i <= n; ++i)
        scaled.vertices_.push_back(Segment(vertices_[i - 1], vertices_[i % n]).scaled_about(center, factor).start());
    return scaled;
}

Point Polygone::mean_point() const
{
    Point sum;
    for (const Point& v : vertices_)
        sum.add(v);
    return sum.divided_by(static_cast<float>(vertices_.size()));
}
