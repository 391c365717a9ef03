/*
 * Makes slice files with known content and reads them back, so that a test can compare what a
 * reader shows with what was drawn. A layer starts as a raster cropped to the box around its white
 * squares. writeAndRead encodes the rasters, writes them with scrambled task and gcode sections,
 * and then collects what the parser finds in the finished file. layerImage pastes the same raster
 * into a full black frame, so picture and file cannot drift apart. A result is usable only when
 * its ok flag is set.
 */
#include "SliceStackHelpers.h"

#include "core/OrvoLayerImageStore.h"
#include "slicing/OrvoLayerRaster.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceScrambler.h"

#include <QFileInfo>

#include <algorithm>

namespace slicestack {

// The middle square is centred on the frame: 1620 + 300 = 1920 and 900 + 300 = 1200. The corner
// squares keep 300 pixels from the frame's edges, and no two of the four overlap, so a white pixel
// tells which square it belongs to.
const QRect kEvery(1620, 900, 600, 600);
const QRect kBelow20(2940, 300, 600, 600);
const QRect kAt20(300, 300, 600, 600);
const QRect kAbove20(300, 1500, 600, 600);

namespace {

// Other layers get a null rectangle, which the caller has to test before uniting or painting it.
QRect cornerOf(int layer)
{
    switch (layer) {
    case 399:
        return kBelow20;
    case 400:
        return kAt20;
    case 401:
        return kAbove20;
    default:
        return {};
    }
}

OrvoLayerRaster layerRaster(int layer)
{
    const QRect corner = cornerOf(layer);
    // Layer 400, for example, gets the box from (300, 300) to (2219, 1499), 1920 x 1200 pixels. A
    // layer without a corner needs only the 600 x 600 middle.
    const QRect box = corner.isNull() ? kEvery : kEvery.united(corner);
    OrvoLayerRaster raster;
    raster.frameWidth = kFrameWidth;
    raster.frameHeight = kFrameHeight;
    raster.x = box.x();
    raster.y = box.y();
    raster.width = box.width();
    raster.height = box.height();
    raster.pixels.assign(std::size_t(box.width()) * std::size_t(box.height()), 0);
    for (const QRect& white : {kEvery, corner}) {
        if (white.isNull())
            continue;
        // Rows and columns are turned from frame to box coordinates. In layer 400 the middle
        // square starts at (900 - 300) * 1920 + (1620 - 300) = 1153320.
        for (int y = white.top(); y <= white.bottom(); ++y)
            std::fill_n(raster.pixels.begin() + std::ptrdiff_t(y - box.y()) * box.width() + (white.x() - box.x()),
                        white.width(), std::uint8_t(255));
    }
    return raster;
}

QString taskXml(int layers)
{
    // The screen size, pixel size and thickness are written out here, so they have to be changed
    // together with the constants in the header.
    return QStringLiteral(
               "<Print><Device type=\"Other\" width=\"3840\" height=\"2400\" z=\"180\" pixel_size=\"50.000\" "
               "rotation=\"false\"/><Profile name=\"p\" visiable=\"1\"><Slice thickness=\"0.050\" "
               "transition_layers=\"0\" bottom_layers=\"1\" exposure=\"2000\" blur=\"0\" check_blur=\"0\" "
               "shrink_in=\"0\" shrink_out=\"0\" led_power=\"85\"/><Resin density=\"1.100\" price=\"0.050\" "
               "currency=\"EUR\"/></Profile><Job><name>stack</name><previewImage>preview.png</previewImage>"
               "<layers>%1</layers><time>60</time><volumn>1.000</volumn></Job></Print>")
        .arg(layers);
}

}  // namespace

QImage layerImage(int layer)
{
    const OrvoLayerRaster raster = layerRaster(layer);
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_Grayscale8);
    image.fill(0);
    // Copied row by row because the raster's rows are packed to the box's width while the image's
    // rows have the frame's.
    for (int y = 0; y < raster.height; ++y)
        std::copy_n(raster.pixels.data() + std::size_t(y) * std::size_t(raster.width), raster.width,
                    image.scanLine(raster.y + y) + raster.x);
    return image;
}

StackFile writeAndRead(const QString& path, int layers)
{
    StackFile f;
    f.path = path;
    {
        // The inner block ends the lives of store, encoder and writer before the file is measured
        // and read.
        OrvoLayerImageStore store;
        OrvoPngEncoder encoder;
        // Layer numbers start at 1, which is what makes layer 400 lie at 400 * 0.05 = 20 mm.
        for (int layer = 1; layer <= layers; ++layer)
            store.addLayerImage(unsigned(layer), encoder.encode(layerRaster(layer)));
        OrvoSliceFileWriter writer(
            OrvoSliceScrambler(OrvoSliceScrambler::Set::Task)
                .scrambleSection(OrvoSliceFileWriter::TaskMarker, taskXml(layers)),
            OrvoSliceScrambler(OrvoSliceScrambler::Set::Gcode)
                .scrambleSection(OrvoSliceFileWriter::GcodeMarker, QStringLiteral("G21;")));
        // A failed write returns with ok still false and only the path filled in.
        if (writer.writeFile(path, store) != OrvoSliceFileWriter::Result::Ok)
            return f;
    }
    f.bytes = QFileInfo(path).size();
    OrvoParseOcode reader;
    bool finished = false;
    // Connected before the parse starts. The flag is read right after executeParse returns, so the
    // signal has to arrive during that call.
    QObject::connect(&reader, &OrvoParseOcode::taskFinished, [&] { finished = true; });
    reader.executeParse(path);
    f.previews = reader.previews();
    f.numbers = reader.layerOffsets().keys();
    // Finishing is not enough: a file that lost layers on the way would otherwise pass as a
    // shorter stack.
    f.ok = finished && f.previews.size() == layers && f.numbers.size() == layers;
    return f;
}

}  // namespace slicestack
