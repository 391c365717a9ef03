// Runs a piece of work in a forked child process and reports its processor
// time (steady on a shared machine, unlike wall time) and the peak resident
// memory it added, so that figures of one workload do not include another's.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestova::bench {

struct ChildFigures
{
    bool ok = false;
    double peakMiB = 0;            // peak resident memory above the child's start
    std::vector<double> seconds;   // processor time of each timed step
    std::vector<double> wallSeconds;  // wall time of each timed step
};

// `work` gets a function that marks the end of each timed step.
ChildFigures measureInChild(const std::function<void(const std::function<void()>& lap)>& work);

}  // namespace kestova::bench
