/*
 * Parses the input as an exchange document, checks it against a fixed user document, then merges
 * it into a separate copy of that document for each import mode. Changes are detected by comparing
 * serialized bytes, and a broken expectation aborts. The user document and its bytes are built on
 * the first run and shared by later ones, so nothing may modify them.
 */
#include "FuzzSupport.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoProfileExchange.h"

#include <QDomDocument>
#include <QSet>

// An exchange file from outside against a small user configuration: reading
// it never changes the configuration, a merge that does not import leaves it
// as it was, and one that imports leaves a document that writes as XML with
// every manufacturer's profile names unique.
namespace {

// Device type TOLK, serial T1 and company Orvo must match the literals passed to check and merge
// below.
const char kUser[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Devices>
    <Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.000">
        <Printer ip="10.0.0.2" sn="T1" alias="Desk">
            <Company name="Orvo"><Profiles>
                <Profile name="A" visiable="1"><Slice exposure="600" offset_z="0.900"/><Resin currency="USD"/></Profile>
                <Profile name="B"><Slice exposure="700"/></Profile>
            </Profiles></Company>
            <Company name="Acme"><Profiles/></Company>
        </Printer>
    </Device>
</Devices>
)";

using Format = OrvoPrinterConfigFormat;

QDomDocument userDocument()
{
    QDomDocument doc;
    if (!Format::parseBytes(QByteArray(kUser), doc))
        std::abort();
    return doc;
}

// Names are compared within one Profiles element, so two companies may both have an "A"; two
// profiles without a name in one list abort, as both read as empty.
void checkUniqueNames(const QDomDocument& doc)
{
    const QDomNodeList lists = doc.elementsByTagName(QStringLiteral("Profiles"));
    for (int i = 0; i < lists.count(); ++i) {
        QSet<QString> names;
        for (QDomElement p = lists.at(i).firstChildElement(QStringLiteral("Profile")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("Profile"))) {
            const QString name = p.attribute(QStringLiteral("name"));
            if (names.contains(name))
                std::abort();
            names.insert(name);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    static const QDomDocument user = userDocument();
    // The baseline is the parsed document written out again, not kUser itself, whose layout may
    // differ from the writer's.
    static const QByteArray userBytes = Format::toBytes(user);
    QDomDocument file;
    if (!Format::parseBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), file))
        return 0;

    QList<Profile> read;
    const ProfileImportResult checked =
        OrvoProfileExchange::check(file, user, read, QStringLiteral("TOLK"), QStringLiteral("T1"), QStringLiteral("Orvo"));
    if (checked.kind == ProfileImportResult::Kind::Failed && !read.isEmpty())
        std::abort();
    if (Format::toBytes(user) != userBytes)
        std::abort();

    for (ProfileImportMode mode : {ProfileImportMode::Replace, ProfileImportMode::Skip, ProfileImportMode::Count}) {
        // Copying a QDomDocument shares its nodes, so only a deep clone keeps one mode's merge out
        // of user and the next mode.
        QDomDocument merged = user.cloneNode(true).toDocument();
        const ProfileImportResult r =
            OrvoProfileExchange::merge(merged, file, QStringLiteral("TOLK"), QStringLiteral("T1"), mode);
        const QByteArray bytes = Format::toBytes(merged);
        // An import of zero profiles counts as no import and must leave the bytes unchanged.
        if (r.kind != ProfileImportResult::Kind::Imported || r.count == 0) {
            if (bytes != userBytes)
                std::abort();
            continue;
        }
        if (mode == ProfileImportMode::Count)
            std::abort();
        QDomDocument back;
        if (!Format::parseBytes(bytes, back))
            std::abort();
        checkUniqueNames(back);
    }
    return 0;
}
