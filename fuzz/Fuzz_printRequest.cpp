// Print-request files and the messages of later starts come from outside:
// the reader must return bounded, consistent results for any bytes, and a
// message must split into parts that join back to the same message.
#include "app/OrvoInstanceMessage.h"
#include "app/OrvoPrintRequestReader.h"

#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readRequest(const QByteArray& bytes)
{
    using Reader = OrvoPrintRequestReader;
    const Reader::Result result = Reader::parse(bytes, QStringLiteral("/requests/case"));
    check(result.paths.size() <= Reader::kMaxPaths);
    check(result.materials.size() <= result.paths.size() + bytes.size());
    const bool readsNothing = result.error == Reader::Error::NotXml || result.error == Reader::Error::NoFilesElement ||
                              result.error == Reader::Error::NoFileElement;
    if (readsNothing)
        check(result.paths.isEmpty() && result.materials.isEmpty());
    // A relative path never escapes into the program's own folder.
    for (const QString& path : result.paths)
        check(path.isEmpty() || QFileInfo(path).isAbsolute());
    for (const QString& material : result.materials)
        check(material.contains(QLatin1Char(' ')));
}

void splitMessage(const QByteArray& bytes)
{
    const QString message = QString::fromUtf8(bytes);
    const QStringList parts = OrvoInstanceMessage::split(message);
    check(!parts.isEmpty());
    check(parts.size() == message.count(QLatin1Char('?')) + 1);
    check(OrvoInstanceMessage::split(OrvoInstanceMessage::join(parts)) == parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readRequest(bytes);
    splitMessage(bytes);
    return 0;
}
