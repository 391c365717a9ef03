#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/SliceInfo.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// The two text sections of a slice file: the job G-code the printer runs
// layer by layer and the task XML. Numbers are written locale-free.
class OrvoSliceJobText
{
public:
    // No value when cancelled (checked per layer) or when a brace expression
    // does not evaluate, so a wrong Z is never written.
    static std::optional<QString> buildJobGcode(const SliceInfo& info, const OrvoPrinterProperty& printer,
                                                Profile profile, const std::atomic<bool>* cancel = nullptr);
    // The same G-code a few layers at a time: begin, continue until
    // complete (false when a layer does not evaluate), then finish.
    struct GcodeBuild
    {
        QStringList lines;
        Profile profile;
        int layers = 0;
        int next = 1;
        bool complete() const { return next > layers; }
    };
    static GcodeBuild beginJobGcode(const SliceInfo& info, const OrvoPrinterProperty& printer, Profile profile);
    static bool continueJobGcode(GcodeBuild& build, int layers);
    static QString finishJobGcode(GcodeBuild& build);

    static QString buildTaskXml(const SliceInfo& info, const OrvoPrinterProperty& printer, const Profile& profile);

    // Six significant digits, trailing zeros dropped (15000, 0.8, 100).
    static QString general(double value);
    static QString fixed3(double value);

private:
    struct LayerValues
    {
        double liftHeight;
        double liftSpeed;
        int cooldown;
        int exposure;
    };
    static LayerValues layerValues(const Profile& p, int i);
    static bool appendLayer(QStringList& lines, const Profile& p, int i);
    static std::optional<QString> evaluateBraces(QString line);
};
