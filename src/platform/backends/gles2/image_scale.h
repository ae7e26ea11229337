#pragma once
// Textures at the screen's size: content is cooked for a screen 1080 pixels high, and a
// smaller window needs no more pixels than it shows, so its images are shrunk as they
// decode (on the decoding thread), which cuts what they take on the GPU by the square of
// the scale.
#include "platform/backends/gles2/image.h"

namespace rt {

// The scale for a window (or screen) `lines` pixels high: its height over the 1080 lines
// content is cooked for, never below a half (nor above 1; 0 or less: 1).
float textureScaleFor(int lines);

// `image` (straight alpha, or premultiplied) premultiplied and shrunk to `width` × `height`
// (each between half the image's own and its own; an image under 3 pixels on a side stays
// as it is), each pixel the average of the area it covers, so the image's edges stay where
// they were in texture coordinates.
Image shrink(Image image, int width, int height);

// A loader that shrinks what `loader` decodes by `scale` (premultiplied; a scale of 1 or
// more passes it on as it is). The game's own PNG loader's palette pages are shrunk as they
// decode, a row at a time, with the same bytes as decoded whole and then shrunk.
ImageLoader scaledLoader(ImageLoader loader, float scale);

}  // namespace rt
