#pragma once

#include <QImage>

#include <vector>

namespace art {

// Every picture of the program by its number: the square schemes, the piece strips of both
// cell sizes, the strips round the small board and the toolbar.
const std::vector<int>& PictureIds();

// Picture id drawn at the scale (device pixels per logical one) in its stored form (see
// resources/README.md): the pieces and toolbar cells on the key colour with alpha 0, with soft
// alpha along their edges. A null image for an unknown number or a missing font.
QImage RenderPicture(int id, double scale = 1.0);

}  // namespace art
