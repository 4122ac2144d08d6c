#pragma once

// Levels the reader accepts that no person would draw, made in the test:
// rows of round polygons of many vertices, whose searches take seconds a
// step unless they stop inside it, and two interlocking combs, whose boxes
// cover each other.

#include "levels/level.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// Rounds of the given vertices each, in a grid of five across and four
/// down for up to twenty, with the lines given and as many parts wanted as
/// every line could add.
inline Level round_polygons(int count, int vertices, std::int32_t lines)
{
    const double pi = std::acos(-1.0);
    std::vector<Polygone> parts;
    for (int i = 0; i < count; ++i) {
        const double cx = 60 + 120 * (i % 5), cy = 50 + 100 * (i / 5 % 4);
        std::vector<Point> ring;
        for (int k = 0; k < vertices; ++k) {
            const double a = 2 * pi * k / vertices;
            // A wobble, so that the parts are not all mirror images.
            const double r = 45 * (1 + 0.05 * std::sin(7 * a));
            ring.push_back(Point(float(cx + r * std::cos(a)), float(cy + r * std::sin(a))));
        }
        parts.push_back(Polygone(ring));
    }
    return Level(std::uint32_t(count + lines), lines, std::move(parts));
}

/// Two combs of the given teeth across the board, one hanging from the top
/// and one standing on the bottom, their teeth between each other's.
inline Level interlocking_combs(int teeth)
{
    const float left = 10, right = 590, width = (right - left) / float(teeth);
    std::vector<Point> down{{left, 10}, {right, 10}, {right, 15}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float a = left + float(t) * width;
        down.insert(
            down.end(),
            {{a + width * 0.45f, 15}, {a + width * 0.45f, 380}, {a + width * 0.05f, 380}, {a + width * 0.05f, 15}});
    }
    down.push_back({left, 15});
    std::vector<Point> up{{left, 390}, {left, 385}};
    for (int t = 0; t < teeth; ++t) {
        const float a = left + float(t) * width;
        up.insert(
            up.end(),
            {{a + width * 0.55f, 385}, {a + width * 0.55f, 20}, {a + width * 0.95f, 20}, {a + width * 0.95f, 385}});
    }
    up.insert(up.end(), {{right, 385}, {right, 390}});
    return Level(42, 40, {Polygone(down), Polygone(up)});
}

/// The level in the file format, each number as a float prints it.
inline std::string level_text(const Level& level)
{
    std::string text = std::to_string(level.parts().size()) + " " + std::to_string(level.lines_left()) + " " +
                       std::to_string(level.wanted_parts()) + "\n";
    for (const Polygone& part : level.parts()) {
        text += std::to_string(part.vertices().size());
        for (const Point& p : part.vertices()) {
            char pair[64];
            std::snprintf(pair, sizeof pair, " %.9g %.9g", double(p.x()), double(p.y()));
            text += pair;
        }
        text += "\n";
    }
    return text;
}
