#pragma once

#include <QMetaType>

// What the slice preview and the job panel hold.
enum ReviewLayerMode {
    ReviewSliceFile = 0,
    ReviewSlcFile = 1,
    ReviewScene = 3,
};

Q_DECLARE_METATYPE(ReviewLayerMode)
