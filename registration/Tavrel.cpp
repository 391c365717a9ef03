/*
 * Guards the library's entry point: input is checked for emptiness, the work goes to a
 * registration object made for this call, and whatever is thrown there ends as a line on stderr
 * and a false return.
 */
#include <tavrel/tavrel.h>

#include "registration/PointSetRegistration.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace ps {

namespace {

void reportError(const char *line)
{
    // Text and newline go out in one write, so reports from several threads don't get mixed within
    // a line.
    const std::string text = std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace

bool tavrel(QMatrix4x4 &out, const QList<QVector3D> &model, const QList<QVector3D> &data)
{
    if (model.isEmpty() || data.isEmpty()) {
        std::fputs("Empty inputs for tavrelration. Stop.\n", stdout);
        std::fflush(stdout);
        return false;
    }
    // The handlers run from special to general: bad_alloc derives from std::exception and would
    // get the generic message if it came second.
    try {
        PointSetRegistration registration;
        registration.run(out, model, data);
        return true;
    } catch (const std::bad_alloc &) {
        reportError("ERROR: Out of memory during registration");
    } catch (const std::exception &e) {
        reportError(e.what());
    } catch (...) {
        reportError("ERROR: Unknown failure during registration");
    }
    return false;
}

} // namespace ps
