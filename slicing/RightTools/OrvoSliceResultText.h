#pragma once

#include "printer/Profile.h"
#include "slicing/SliceInfo.h"

#include <QString>

// The job panel's result text: print time, volume and layers of a slicing
// run or a loaded slice file, then the profile's settings, one line each.
// Numbers are written locale-free.
class OrvoSliceResultText
{
public:
    // After a slicing run: every value as it stands.
    static QString forSlicingResult(const SliceInfo& info, const Profile& profile);
    // For a loaded slice file: shrink pairs outside -3..3 mm read 0 and an
    // offset Z of 0 reads 1, as the printer applies them.
    static QString forLoadedFile(const SliceInfo& info, const Profile& profile);
    // Hours (not limited to 24), minutes, seconds, two digits at least.
    static QString formatTime(int seconds);
    // "Layer Thickness:0.050 mm\nLayers:200".
    static QString forSlcFile(float thickness, float layers);

private:
    static QString build(const SliceInfo& info, Profile profile);
};
