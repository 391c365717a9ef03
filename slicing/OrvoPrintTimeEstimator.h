#pragma once

#include <QString>

struct Profile;

// Print time of a job from its layer count: exposure, cool-down and the
// plate's lift per layer, with the bottom values for the first layers. The
// lift follows a model fitted to the lift speed for the "TOLK" family and one
// fitted to the lift height for every other printer.
class OrvoPrintTimeEstimator
{
public:
    // Whole seconds, always within 0..INT_MAX, whatever the profile holds.
    static int printTime(const Profile& profile, const QString& printerType, int layers);

    static bool isTolkFamily(const QString& printerType);
    // Lift velocity of the other printers for a lift height and speed.
    static float liftVelocity(float height, float speed);

private:
    static int tolkPrintTime(const Profile& profile, int layers);
    static int otherPrintTime(const Profile& profile, int layers);
};
