#pragma once

#include <QString>

// The job summary a slice file's task carries.
struct OcodeJobInfo
{
    QString jobName;
    QString previewImageName;
    int layers = 0;
    int time = 0;  // seconds
    float volume = 0.0f;
    float price = 0.0f;
    float weight = 0.0f;
};
