#pragma once

#include "io/OrvoCancelToken.h"
#include "io/OrvoTriangleSoup.h"

#include <QString>

#include <atomic>

class OrvoModelData;
class OrvoProgressHandler;

// One mesh file format.  Parsers read into a triangle soup first and hand the
// lists to the model data whole, so a failed or cancelled read leaves the model
// data as it was.
class BaseImporter {
public:
    // Thrown by value; never derived from std::exception.
    enum ImportStatus { ImportCanceled = 0, ImportFailed = 1 };

    BaseImporter() = default;
    BaseImporter(const BaseImporter&) = delete;
    BaseImporter& operator=(const BaseImporter&) = delete;
    virtual ~BaseImporter();

    virtual bool canRead(const QString& path) const = 0;
    virtual void load(const QString& path, OrvoModelData& modelData) = 0;

    // Reads the file into plain lists; throws ImportStatus on cancel or failure.
    virtual void readSoup(const QString& path, OrvoTriangleSoup& soup) = 0;

    void loadModel(const QString& path, OrvoModelData& modelData);

    void setProgressHandler(OrvoProgressHandler* handler) { m_progressHandler = handler; }
    OrvoProgressHandler* progressHandler() const { return m_progressHandler; }

    // The job's cancel state; polled at every checkpoint of a parse.
    void setCancelToken(spOrvoCancelToken token) { m_cancelToken = std::move(token); }
    bool isCanceled() const;

    // Cancels the current load (the latest one begun with beginCurrentLoad) and
    // every read by an importer that holds no token.  False lifts the cancel of
    // those tokenless reads only: a job's cancel is never taken back.
    static void setCanceled(bool canceled);
    // Starts the load that setCanceled reaches and returns its token; also
    // lifts the cancel of tokenless reads, as a new run of loads does.
    static spOrvoCancelToken beginCurrentLoad();

protected:
    static bool hasSuffix(const QString& path, const char* suffix);
    void throwIfCanceled() const;

    // Reads the soup and hands it to the model data.
    void readInto(const QString& path, OrvoModelData& modelData);
    void reportProgress(float fraction) const;

private:
    OrvoProgressHandler* m_progressHandler = nullptr;
    spOrvoCancelToken m_cancelToken;
    static std::atomic<bool> s_canceled;
};
