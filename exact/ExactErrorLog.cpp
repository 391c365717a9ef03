/*
 * Builds the report lines and writes them under one mutex, so reports from several threads do not
 * interleave. The first writer opens the log through openLocked, which on success also registers
 * the handler that closes the file.
 */
#include "exact/ExactErrorLog.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace exact {

namespace {

std::mutex& logMutex()
{
    // Never freed, since closeLogAtExit still locks it during exit.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Never destroyed, so the exit handler still finds it after static
// destructors of other units have run.
std::ofstream*& logStream()
{
    static std::ofstream* stream = nullptr;
    return stream;
}

const char* localTimeText()
{
    // std::ctime returns a shared buffer, so callers hold the log mutex; its text already ends in
    // a newline.
    const std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);
    return text ? text : "(no time)\n";
}

void closeLogAtExit()
{
    std::lock_guard<std::mutex> lock(logMutex());
    std::ofstream* stream = logStream();
    if (!stream || !stream->is_open())
        return;
    *stream << "Ending error logging at " << std::endl << localTimeText() << std::endl;
    stream->close();
}

std::ostream& openLocked()
{
    // The reference makes the assignment below reach logStream. A failed open keeps its stream
    // too, so opening is tried once.
    std::ofstream*& stream = logStream();
    if (stream)
        return *stream;
    stream = new std::ofstream("error_log.txt", std::ios::out | std::ios::app);
    if (!stream->is_open()) {
        stream->setstate(std::ios::failbit);
        return *stream;
    }
    *stream << "Begining error logging at " << std::endl << localTimeText() << std::flush;
    std::atexit(closeLogAtExit);
    return *stream;
}

}  // namespace

std::ostream& openExactErrorLog()
{
    std::lock_guard<std::mutex> lock(logMutex());
    return openLocked();
}

std::string errorReportText(const char* label, int line, const std::string& message)
{
    return "error at " + std::string(label) + ", line #" + std::to_string(line) + ": " + message;
}

void writeExactReport(const std::string& text)
{
    std::lock_guard<std::mutex> lock(logMutex());
    std::cerr << text << std::endl;
    // Uses openLocked because openExactErrorLog would lock the mutex already held here.
    openLocked() << text << std::endl;
}

void reportExactError(const char* label, int line, const std::string& message)
{
    writeExactReport(errorReportText(label, line, message));
}

}  // namespace exact
