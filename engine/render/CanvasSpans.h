// Span loops behind Canvas::drawImage, each beside the plain per-pixel loop it stands in for, so
// that tests can hold the two to the same bytes. Only the canvas and those tests call them.
#pragma once

#include <cstdint>

namespace eng::spans {

// An untinted span of an upright image drawn "over" through its texel columns (a scale that is
// not a whole number, as the run's zoomed track has): pixels [begin, end) of `target`, a canvas
// row, each given texel columns[x] of `line`, a row of an image `width` texels wide; a column
// outside the image leaves its pixel alone. The texels are gathered into `row` (room for
// end − begin words), then put as tinted spans are: opaque runs copied whole, see-through runs
// skipped, four pixels tested at a time, the rest blended.
void columnsOver(unsigned char* target, int begin, int end, const unsigned char* line, uint32_t width,
                 const int32_t* columns, uint32_t* row);
// The same, texel by texel as every other untinted span is shaded: the reference.
void columnsOverReference(unsigned char* target, int begin, int end, const unsigned char* line, uint32_t width,
                          const int32_t* columns);

}  // namespace eng::spans
