#pragma once

#include <QIODevice>

#include <cstdint>

// Passes reads through to another device up to a byte budget; past it, reads
// fail and exceeded() turns true.  Guards the XML reader against entries that
// inflate without end.
class OrvoBoundedDevice : public QIODevice {
public:
    OrvoBoundedDevice(QIODevice* source, std::uint64_t budget);

    bool isSequential() const override { return true; }
    bool exceeded() const { return m_exceeded; }
    std::uint64_t bytesPassed() const { return m_passed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_source;
    std::uint64_t m_budget;
    std::uint64_t m_passed = 0;
    bool m_exceeded = false;
};
