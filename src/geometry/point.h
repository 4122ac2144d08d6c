#pragma once

#include <istream>

// Points of the board and the displacements between them. Coordinates are
// 32-bit floats combined in single precision; x grows to the right and y
// grows downwards. Every tolerant comparison of the geometry uses EPSILON.

/// The one tolerance of the geometry: the single-precision machine epsilon,
/// 2^-23. It is absolute, so it only matters for coordinates near the origin.
constexpr float EPSILON = 1.1920928955078125e-07f;

class Point {
public:
    Point() = default;
    Point(float x, float y);

    void set(float x, float y);
    float x() const { return x_; }
    float y() const { return y_; }

    /// Moves the point in place by (dx, dy).
    void translate(float dx, float dy);
    /// factor * (coordinate - center) + center, for each coordinate.
    Point scaled_about(const Point& center, float factor) const;
    Point divided_by(float divisor) const;
    /// Adds the other point's coordinates to this one, in place.
    void add(const Point& other);

    /// Both coordinates within EPSILON, bounds included. NaN equals nothing.
    bool equals(const Point& other) const;
    /// Ordered by x, then by y where the x are tolerantly equal.
    bool less_than(const Point& other) const;

    /// Reads x, then y, with formatted float extraction: a malformed number
    /// stores 0, and a read at the end of the stream leaves its coordinate.
    std::istream& read_from(std::istream& in);

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
};

class Vector {
public:
    Vector(float x, float y);
    /// The displacement from one point to another.
    Vector(const Point& from, const Point& to);

    float x() const { return x_; }
    float y() const { return y_; }

    /// The length, computed in double.
    double norm() const;
    Vector divided_by(float divisor) const;
    Vector times(float factor) const;
    /// x * other.y - other.x * y, in single precision.
    float cross(const Vector& other) const;
    /// The angle in radians from this vector to the other, in [-pi, pi].
    /// Nearly parallel vectors, opposite ones included, give 0; never NaN
    /// for finite vectors.
    double signed_angle(const Vector& other) const;

private:
    float x_;
    float y_;
};
