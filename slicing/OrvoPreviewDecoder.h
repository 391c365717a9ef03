#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a layer PNG into a w x h nearest-neighbour preview (w and h the
// image size times the scale, truncated, at least 1): source row y * H / h,
// column x * W / w. The layer images our export writes (8-bit grey, no row
// filter, 32 KiB window) take the fast route through OrvoRunInflater, which
// costs what the image holds rather than the frame size; any other PNG goes
// through libspng (grey, row by row) or QImage.
class OrvoPreviewDecoder
{
public:
    // Flips applied while sampling, the same as QImage::mirrored afterwards.
    struct Mirror
    {
        bool horizontal;
        bool vertical;
    };

    // Null when the PNG does not decode or is damaged.
    static QImage decode(const QByteArray& png, float scale, Mirror mirror = {false, false});

    enum class Route { Decoded, NotTaken, Damaged };

    // The fast route alone; `preview` is set only when Decoded. A PNG it does
    // not take goes to the libraries; a damaged one (a chunk that is cut short
    // or fails its CRC) decodes nowhere, so decode() gives a null image.
    static Route decodeRuns(const QByteArray& png, float scale, QImage& preview, Mirror mirror = {false, false});

    // The libraries alone.
    static QImage decodeWithLibraries(const QByteArray& png, float scale, Mirror mirror = {false, false});
};
