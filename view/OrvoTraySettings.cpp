/*
 * Camera distances, grid spacing and default margins are looked up by screen size, and exact model
 * names then override some of them, so the later assignment wins.
 */
#include "view/OrvoTraySettings.h"

#include "printer/OrvoCurrentPrinterType.h"

namespace {

const QVector3D kMiniTray(75.0f, 65.0f, 0.0f);

void useMiniTray(OrvoTraySettings& s)
{
    s.size.setX(kMiniTray.x());
    s.size.setY(kMiniTray.y());
    s.marginX = 7.5f;
    s.marginY = 2.5f;
}

}  // namespace

OrvoTraySettings OrvoTraySettings::forPrinter(const QString& model, const QString& screenSize, int variant,
                                              const QVector3D& buildArea)
{
    OrvoTraySettings s;
    s.homeDistance = OrvoCurrentPrinterType::cameraDistance(screenSize);
    s.labelLimit = OrvoCurrentPrinterType::cameraDistanceThreshold(screenSize);
    OrvoCurrentPrinterType::trayScale(screenSize, s.gridSpacing, s.marginX, s.marginY);
    if (model == QLatin1String("MERV LITE")) {
        s.marginX = 5.3f;
        s.marginY = 1.4f;
    }
    // Has to come before useMiniTray, which replaces only x and y: a TOLK E of variant 1 with
    // build height 150 ends as 75 x 65 x 150 with margins 7.5 and 2.5.
    s.size = buildArea;
    const bool mini = variant == MiniTrayVariant;
    if (model == QLatin1String("TOLK") && mini)
        useMiniTray(s);
    if (model == QLatin1String("TOLK E")) {
        s.marginX = 5.0f;
        s.marginY = 10.0f;
        if (mini)
            useMiniTray(s);
    }
    return s;
}
