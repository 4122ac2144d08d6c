/*
 * Converts whole-unit cuts into float segments.
 */
#include "solver/board_cut.h"

Segment BoardCut::segment() const
{
    // Window coordinates, -100 to 699, stay exact as floats.
    return Segment(Point(static_cast<float>(x0), static_cast<float>(y0)),
                   Point(static_cast<float>(x1), static_cast<float>(y1)));
}
