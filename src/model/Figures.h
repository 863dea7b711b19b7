// The built-in figures: the tetrahedron spiral of image mode and the default square
// particle set of particle mode.
#pragma once

// Zeroes the display positions of all 60 slots, then builds the square set when
// ImageMode is 0, or the spiral when ImageMode is not 0 and ImageKind is 1.
void BuildFigure();
