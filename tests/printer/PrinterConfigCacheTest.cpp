// The store keeps its parse of the user file between reads: a change of the
// file, by the store or from outside, must be seen by the next read, and an
// unchanged file must not be parsed again.
#include "printer/OrvoPrinterConfigManager.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace PrinterTest;

namespace {

// A complete file, not just a body for makeStore. The texts that tests replace, such as
// alias="Desk" or z="177", each occur once in it, as changeOutside() demands.
const QByteArray kCacheFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<Devices sign="1">
    <Device type="TOLK" width="3840" height="2400" z="177" pixel_size="50.000" rotation="false">
        <Printer ip="10.0.0.2" sn="T1" alias="Desk">
            <Company name="Orvo">
                <Profiles>
                    <Profile name="A" visiable="1">
                        <Slice thickness="0.050" exposure="600"/>
                        <Supports spacing="4.0"/>
                    </Profile>
                </Profiles>
            </Company>
        </Printer>
    </Device>
</Devices>
)";

// Geometry equal to the fixture's TOLK device unless another z is given. The address and alias
// differ from those of T1 in the file, so a result of "Desk" can only come from the file.
OrvoPrinterProperty tolk(const QString& sn, int z = 177)
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("TOLK");
    p.width = 3840;
    p.height = 2400;
    p.z = z;
    p.pixelSize = 50.0f;
    p.sn = sn;
    p.ip = QStringLiteral("10.0.0.9");
    p.alias = QStringLiteral("Bench");
    return p;
}

QString aliasOfT1(OrvoPrinterConfigManager& s)
{
    s.reload();
    return s.getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("T1")).alias;
}

// Loads only the view for one manufacturer and reports its first profile. With no profile left it
// answers "none", which is how a renamed manufacturer shows up.
QString exposureOfA(OrvoPrinterConfigManager& s)
{
    s.reloadFiltered(QStringLiteral("TOLK"), QStringLiteral("T1"), QStringLiteral("Orvo"));
    const OrvoPrinterProperty p = s.getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("T1"));
    return p.profiles.isEmpty() ? QStringLiteral("none") : QString::number(p.profiles.first().exposure);
}

// Compares a fixed probe with z 177 against the file. The tests see 1 when they agree, 2 when the
// file's z has become 190 and -1 when the file cannot be read.
QString deviceState(OrvoPrinterConfigManager& s)
{
    return QString::number(s.checkDeviceState(tolk(QStringLiteral("T1"))));
}

// Makes no reload call of its own, so the preset lookup itself has to notice a changed file.
QString spacingOfA(OrvoPrinterConfigManager& s)
{
    const SupportsParameter p = s.getSupportParameters(QStringLiteral("TOLK"), QStringLiteral("T1"),
                                                       QStringLiteral("Orvo"), QStringLiteral("A"));
    return QString::number(p._Spacing);
}

// The listener is declared before the store that is given its address, so it is still there while
// the store is destroyed.
class CachedStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("cache"));
        // Written before the store is built, so the store starts on this file, and the empty
        // warning list shows it was taken without complaint.
        writeFile(userFile(), kCacheFixture);
        store = std::make_unique<OrvoPrinterConfigManager>(dir, &listener);
        ASSERT_TRUE(listener.warnings.isEmpty()) << listener.warnings.join('\n').toStdString();
    }
    QString userFile() const { return dir + QStringLiteral("/PrinterConfig.xml"); }

    // Rewrites the file in place with one text replaced by one of equal
    // length, and gives it back its old time stamp, so that neither its size
    // nor its time tells of the change.
    void changeOutside(const QByteArray& from, const QByteArray& to)
    {
        ASSERT_EQ(from.size(), to.size());
        QByteArray bytes = readFile(userFile());
        // Exactly one match, so the replacement changes one known place and a mistyped text fails
        // here instead of leaving the file unchanged.
        ASSERT_EQ(bytes.count(from), 1) << from.constData();
        bytes.replace(from, to);
        QFile file(userFile());
        // Taken before the first write, since writing renews the time.
        const QDateTime stamp = QFileInfo(file).lastModified();
        // ReadWrite does not truncate. The new bytes go over the old ones from the start, and
        // equal lengths mean nothing of the old content is left at the end.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        // setFileTime() needs an open file. It is opened a second time so that the data is already
        // flushed and closed, and no later write can renew the time again.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    QString dir;
    RecordingConfigListener listener;
    std::unique_ptr<OrvoPrinterConfigManager> store;
};

// One way of reading the store, one edit of the file, and the answers expected before and after
// that edit.
struct ReadCase
{
    const char* name;
    std::function<QString(OrvoPrinterConfigManager&)> read;
    QByteArray from;
    QByteArray to;
    QString before;
    QString after;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// In the geometry case the file's z goes from 177 to 190 while the probe keeps 177, so the answer
// turns from 1 to 2. In the manufacturer case the filter still asks for Orvo, which the file no
// longer has, so no profile is left.
const ReadCase kReadCases[] = {
    {"ReloadSeesAnAlias", aliasOfT1, "alias=\"Desk\"", "alias=\"Dusk\"", "Desk", "Dusk"},
    {"FilteredViewSeesAnExposure", exposureOfA, "exposure=\"600\"", "exposure=\"700\"", "600", "700"},
    {"FilteredViewSeesAnotherManufacturer", exposureOfA, "name=\"Orvo\"", "name=\"Acme\"", "600", "none"},
    {"DeviceCheckSeesTheGeometry", deviceState, "z=\"177\"", "z=\"190\"", "1", "2"},
    {"SupportPresetSeesTheSpacing", spacingOfA, "spacing=\"4.0\"", "spacing=\"6.0\"", "4", "6"},
};

class OutsideChange : public CachedStore, public ::testing::WithParamInterface<ReadCase>
{
};

}  // namespace

TEST_P(OutsideChange, IsSeenByTheNextReadThoughSizeAndTimeStayTheSame)
{
    const ReadCase& c = GetParam();
    // Read twice before the edit, so that the store has had every chance to answer from its kept
    // parse when the file changes.
    EXPECT_EQ(c.read(*store), c.before);
    EXPECT_EQ(c.read(*store), c.before);
    changeOutside(c.from, c.to);
    EXPECT_EQ(c.read(*store), c.after);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Reads, OutsideChange, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CachedStore, WritesByTheStoreAreSeenByTheNextRead)
{
    // Each kind of read runs once before the first write, so a parse that outlived a write would
    // show the old value.
    ASSERT_EQ(exposureOfA(*store), "600");
    ASSERT_EQ(spacingOfA(*store), "4");
    ASSERT_EQ(aliasOfT1(*store), "Desk");

    // value(0) gives a default profile when the list is empty, and the name check below then stops
    // the test.
    Profile changed = store->getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("T1")).profiles.value(0);
    ASSERT_EQ(changed.name, "A");
    changed.exposure = 900;
    ASSERT_TRUE(store->updateProfile(QStringLiteral("TOLK"), QStringLiteral("T1"), QStringLiteral("A"), changed,
                                     QStringLiteral("Orvo")));
    EXPECT_EQ(exposureOfA(*store), "900");

    SupportsParameter preset = store->getSupportParameters(QStringLiteral("TOLK"), QStringLiteral("T1"),
                                                           QStringLiteral("Orvo"), QStringLiteral("A"));
    preset._Spacing = 5.0f;
    ASSERT_TRUE(store->saveSupportParameters(QStringLiteral("TOLK"), QStringLiteral("T1"), QStringLiteral("Orvo"),
                                             QStringLiteral("A"), preset));
    EXPECT_EQ(spacingOfA(*store), "5");

    ASSERT_TRUE(store->updatePrinterAlias(QStringLiteral("Shelf"), QStringLiteral("T1")));
    EXPECT_EQ(aliasOfT1(*store), "Shelf");

    // The new serial number is added and then deleted, with a reload after each step. A lookup
    // that finds no printer returns a property with an empty serial number.
    ASSERT_EQ(store->addPrinter(tolk(QStringLiteral("T7"))), 1);
    store->reload();
    EXPECT_EQ(store->getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("T7")).alias, "Bench");
    ASSERT_TRUE(store->deletePrinter(QStringLiteral("TOLK"), QStringLiteral("T7")));
    store->reload();
    EXPECT_TRUE(store->getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("T7")).sn.isEmpty());
}

TEST_F(CachedStore, AnUnchangedFileIsParsedOnceForAllReads)
{
    // Makes sure the file has been parsed before the count is taken as the base.
    aliasOfT1(*store);
    const int parses = store->userFileParseCount();
    const QByteArray before = readFile(userFile());
    // Each round mixes a merge with the four kinds of read. The file is already signed, so the
    // merge has nothing to write, and neither the parse count nor the bytes may move.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(store->mergeDefaultProfiles());
        EXPECT_EQ(aliasOfT1(*store), "Desk");
        EXPECT_EQ(exposureOfA(*store), "600");
        EXPECT_EQ(deviceState(*store), "1");
        EXPECT_EQ(spacingOfA(*store), "4");
    }
    EXPECT_EQ(store->userFileParseCount(), parses);
    EXPECT_EQ(readFile(userFile()), before);
}

TEST_F(CachedStore, AnUnsignedFileFromOutsideIsMergedOnceThenLeftAlone)
{
    // Turns the sign to 0 with size and time unchanged, so the merge has to notice the content
    // itself.
    changeOutside("sign=\"1\"", "sign=\"0\"");
    ASSERT_TRUE(store->mergeDefaultProfiles());
    const QByteArray merged = readFile(userFile());
    EXPECT_TRUE(merged.contains("sign=\"1\"")) << merged.constData();
    const int parses = store->userFileParseCount();
    EXPECT_TRUE(store->mergeDefaultProfiles());
    EXPECT_EQ(readFile(userFile()), merged);
    // One more parse is allowed, because the merge rewrote the file and the store may have to read
    // its own result once.
    EXPECT_LE(store->userFileParseCount(), parses + 1);
}

TEST_F(CachedStore, AFileRemovedOrDamagedOutsideReadsAsMissingUntilItIsBack)
{
    ASSERT_EQ(aliasOfT1(*store), "Desk");
    const QByteArray good = readFile(userFile());
    // Pairs a label for the trace with the step that harms the file. Both steps capture locals by
    // reference and run only inside this test.
    struct Damage
    {
        const char* name;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"removed", [&] { ASSERT_TRUE(QFile::remove(userFile())); }},
        {"cut", [&] { writeFile(userFile(), good.left(good.size() / 2)); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        d.apply();
        // The earlier good parse must not be used in place of the bad file: the alias is empty,
        // the device check gives -1 and the merge reports failure.
        EXPECT_EQ(aliasOfT1(*store), "");
        EXPECT_EQ(deviceState(*store), "-1");
        EXPECT_FALSE(store->mergeDefaultProfiles());
        // Putting the good bytes back must be enough for the same store to recover, and it gives
        // the next round an intact file to start from.
        writeFile(userFile(), good);
        EXPECT_EQ(aliasOfT1(*store), "Desk");
        EXPECT_EQ(deviceState(*store), "1");
    }
}
