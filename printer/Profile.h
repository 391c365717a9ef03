#pragma once

#include <QMetaType>
#include <QString>

// One print profile: the exposure and motion recipe of one resin on one
// printer, with the resin's price data. A plain value; copies are independent.
struct Profile
{
    QString name;
    double thickness = 0.0;      // layer thickness, mm
    int bottomLayers = 0;
    int transitionLayers = 0;    // 0..50 in records read from a file
    int exposure = 0;            // normal layer
    int exposureBottom = 0;
    int cooldown = 0;            // wait after a normal layer
    int cooldownBottom = 0;
    int cooldownPoint = 0;
    float speed = 0.0f;          // mm/min
    float speedBottom = 0.0f;
    float height = 0.0f;         // rise height, mm
    float heightBottom = 0.0f;
    int antiAliasingLevel = 0;
    int antiAliasingGreyLevel = 0;
    int blur = 0;                // 0, 1 or 2
    int checkBlur = 0;           // 0 or 1
    double shrinkIn = 0.0;       // mm, -3..3
    double shrinkOut = 0.0;
    double shrinkInBottom = 0.0;
    double shrinkOutBottom = 0.0;
    float offsetX = 0.0f;        // scale factors
    float offsetY = 0.0f;
    float offsetZ = 0.0f;        // > 0 in records read from a file
    int ledPower = 0;
    float density = 0.0f;
    float price = 0.0f;
    QString currency;
    QString deviceType;          // never stored in the configuration file
    bool visiable = false;
    bool visiableNew = false;
};

Q_DECLARE_METATYPE(Profile)
