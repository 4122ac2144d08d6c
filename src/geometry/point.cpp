#include "geometry/point.h"

#include <algorithm>
#include <cmath>

Point::Point(float x, float y) : x_(x), y_(y) {}

void Point::set(float x, float y)
{
    x_ = x;
    y_ = y;
}

void Point::translate(float dx, float dy)
{
    x_ += dx;
    y_ += dy;
}

Point Point::scaled_about(const Point& center, float factor) const
{
    return Point(factor * (x_ - center.x_) + center.x_, factor * (y_ - center.y_) + center.y_);
}

Point Point::divided_by(float divisor) const
{
    return Point(x_ / divisor, y_ / divisor);
}

void Point::add(const Point& other)
{
    x_ += other.x_;
    y_ += other.y_;
}

// The bounds are rounded to single precision, so from a magnitude of 4 on
// q +- EPSILON is q itself and the test becomes exact equality.
bool Point::equals(const Point& other) const
{
    return x_ >= other.x_ - EPSILON && x_ <= other.x_ + EPSILON && y_ >= other.y_ - EPSILON && y_ <= other.y_ + EPSILON;
}

bool Point::less_than(const Point& other) const
{
    if (x_ < other.x_ - EPSILON)
        return true;
    if (x_ >= other.x_ - EPSILON && x_ <= other.x_ + EPSILON)
        return y_ < other.y_ - EPSILON;
    return false;
}

std::istream& Point::read_from(std::istream& in)
{
    return in >> x_ >> y_;
}

Vector::Vector(float x, float y) : x_(x), y_(y) {}

Vector::Vector(const Point& from, const Point& to) : x_(to.x() - from.x()), y_(to.y() - from.y()) {}

double Vector::norm() const
{
    const double x = x_;
    const double y = y_;
    return std::sqrt(x * x + y * y);
}

Vector Vector::divided_by(float divisor) const
{
    return Vector(x_ / divisor, y_ / divisor);
}

Vector Vector::times(float factor) const
{
    return Vector(factor * x_, factor * y_);
}

float Vector::cross(const Vector& other) const
{
    return x_ * other.y_ - other.x_ * y_;
}

double Vector::signed_angle(const Vector& other) const
{
    const float c = cross(other);
    // Opposite vectors land here too: the containment test relies on an edge
    // seen from a point right beside it contributing nothing.
    if (std::fabs(c) < EPSILON)
        return 0.0;
    const double d = x_ * other.x_ + y_ * other.y_;
    const double l = norm() * other.norm();
    // The dot product is rounded to single precision, so for vectors a hair
    // apart it can come out above the product of the lengths; unclamped,
    // that NaN would make every point of a polygon with many small edges
    // count as outside it.
    const double cosine = std::max(-1.0, std::min(1.0, d / l));
    return std::copysign(std::acos(cosine), static_cast<double>(c));
}
