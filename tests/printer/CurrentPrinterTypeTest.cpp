/*
 * Checks the registry that holds the current printer type, and the view constants that depend on
 * the screen size. A fixture gives each registry test its own store and registry, and recording
 * listeners write into one shared log, so both the order of calls and the name seen during each
 * call can be compared. Names the store does not know must leave the registry and the log
 * untouched. The last test uses the process-wide registry, whose type stays set for whatever runs
 * later in the same process.
 */
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterTypeUpdater.h"

#include "common/TestEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Call
{
    int listener;
    QString type;
};

// Asks the registry for the name during the callback, so the log proves that the new name is
// already in place when listeners are told. The log is held by reference and must outlive the
// updater.
class RecordingUpdater : public OrvoPrinterTypeUpdater
{
public:
    RecordingUpdater(int id, std::vector<Call>& log) : m_id(id), m_log(log) {}
    void printerTypeChanged(OrvoCurrentPrinterType* registry) override
    {
        m_log.push_back({m_id, registry->printerType()});
    }

private:
    int m_id;
    std::vector<Call>& m_log;
};

// The registry gets a raw pointer to the store, so the store is declared first and destroyed last.
class CurrentPrinterType : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = std::make_unique<OrvoPrinterConfigManager>(TestEnvironment::makeTempDir(QStringLiteral("type")),
                                                           nullptr);
        registry = std::make_unique<OrvoCurrentPrinterType>(store.get());
    }
    std::unique_ptr<OrvoPrinterConfigManager> store;
    std::unique_ptr<OrvoCurrentPrinterType> registry;
    std::vector<Call> log;
};

}  // namespace

TEST_F(CurrentPrinterType, ListenersAreToldOfEveryAcceptedChangeInOrder)
{
    RecordingUpdater first(1, log);
    RecordingUpdater second(2, log);
    registry->addPrinterTypeListener(&first);
    registry->addPrinterTypeListener(&second);
    registry->addPrinterTypeListener(&first);  // already registered
    registry->addPrinterTypeListener(nullptr);

    EXPECT_TRUE(registry->printerType().isEmpty());
    registry->setPrinterType(QStringLiteral("TOLK"));
    registry->setPrinterType(QStringLiteral("TOLK"));  // the same name tells everyone again
    registry->setPrinterType(QStringLiteral("KARDO 3 ULTRA"));

    // Three accepted calls times two listeners make six entries. Had the repeated registration of
    // the first listener counted, each call would have logged three.
    const std::vector<std::pair<int, QString>> expected = {
        {1, "TOLK"}, {2, "TOLK"}, {1, "TOLK"}, {2, "TOLK"}, {1, "KARDO 3 ULTRA"}, {2, "KARDO 3 ULTRA"}};
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log[i].listener, expected[i].first);
        EXPECT_EQ(log[i].type, expected[i].second);  // listeners see the new name
    }
}

TEST_F(CurrentPrinterType, UnknownNamesChangeNothing)
{
    RecordingUpdater listener(1, log);
    registry->addPrinterTypeListener(&listener);
    // A known name is set first, so that an unchanged name can be told from an empty one. Its own
    // log entry is then cleared.
    registry->setPrinterType(QStringLiteral("TOLK S"));
    log.clear();
    // A null name, a known name in lower case, an unknown one and a known one with a trailing
    // blank: matching neither folds case nor trims.
    for (const QString& name : {QString(), QStringLiteral("tolk s"), QStringLiteral("NOPE"), QStringLiteral("TOLK ")}) {
        SCOPED_TRACE(name.toStdString());
        registry->setPrinterType(name);
        EXPECT_EQ(registry->printerType(), QStringLiteral("TOLK S"));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(CurrentPrinterType, NameIsReadSafelyFromOtherThreads)
{
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // The empty name is valid as well, because a reader may run before the first type is set.
    const QStringList valid = {"TOLK", "KARDO 3 ULTRA", ""};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        // The readers capture locals by reference, so they have to be joined before the test
        // returns. They only count wrong names; the count is checked at the end.
        readers.emplace_back([&] {
            while (!stop.load()) {
                if (!valid.contains(registry->printerType()))
                    ++bad;
            }
        });
    }
    // Odd and even steps use different names, so each of the 2000 calls replaces the name while
    // the readers copy it.
    for (int i = 0; i < 2000; ++i)
        registry->setPrinterType(i % 2 ? QStringLiteral("TOLK") : QStringLiteral("KARDO 3 ULTRA"));
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(PrinterScreenSize, ClassesAndViewConstants)
{
    for (const char* model : {"TOLK", "TOLK S", "KARDO 3 ULTRA", "KARDO 3R ULTRA"})
        EXPECT_EQ(OrvoCurrentPrinterType::printerScreenSize(QString::fromLatin1(model)), OrvoCurrentPrinterType::ScreenSize89);
    // An unknown model has no geometry, so it is never taken for a large tray.
    EXPECT_EQ(OrvoCurrentPrinterType::printerScreenSize(QStringLiteral("NOPE")), OrvoCurrentPrinterType::ScreenSize55);

    // The type is left unset, so this overload has to answer from the dimensions and not from a
    // model name.
    OrvoPrinterProperty small;
    small.width = 2560;
    small.height = 1440;
    small.pixelSize = 47.25f;
    EXPECT_EQ(OrvoCurrentPrinterType::printerScreenSize(small), QStringLiteral("5.5"));

    EXPECT_FLOAT_EQ(OrvoCurrentPrinterType::cameraDistance(QStringLiteral("8.9")), 1000.0f);
    EXPECT_FLOAT_EQ(OrvoCurrentPrinterType::cameraDistance(QStringLiteral("5.5")), 780.0f);
    EXPECT_FLOAT_EQ(OrvoCurrentPrinterType::cameraDistanceThreshold(QStringLiteral("8.9")), 1200.0f);
    EXPECT_FLOAT_EQ(OrvoCurrentPrinterType::cameraDistanceThreshold(QStringLiteral("5.5")), 900.0f);

    struct Case
    {
        QString size;
        float second, third;
    };
    // The size "7" is not a known class: the first scale is still set to 10, while the other two
    // keep the values they came in with, -1 and -2.
    for (const Case& c : {Case{"8.9", 6.0f, 10.0f}, Case{"5.5", 4.02f, 10.48f}, Case{"7", -1.0f, -2.0f}}) {
        SCOPED_TRACE(c.size.toStdString());
        float a = 0, b = -1, d = -2;
        OrvoCurrentPrinterType::trayScale(c.size, a, b, d);
        EXPECT_FLOAT_EQ(a, 10.0f);
        EXPECT_FLOAT_EQ(b, c.second);
        EXPECT_FLOAT_EQ(d, c.third);
    }
}

TEST(PrinterScreenSize, ProcessWideRegistryUsesTheProcessWideStore)
{
    // Repeated calls must return the same object, or a type set through one pointer would not be
    // seen through another.
    OrvoCurrentPrinterType* registry = currentPrinterType();
    EXPECT_EQ(registry, currentPrinterType());
    registry->setPrinterType(QStringLiteral("TOLK"));
    EXPECT_EQ(registry->printerType(), QStringLiteral("TOLK"));
    EXPECT_EQ(OrvoPrinterConfigManager::instance(), OrvoPrinterConfigManager::instance());
    EXPECT_TRUE(OrvoPrinterConfigManager::instance()->startupWarnings().isEmpty());
}
