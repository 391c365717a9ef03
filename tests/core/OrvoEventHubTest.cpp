/*
 * Checks that the event hub is a single parentless object whose two signals pass on the very event
 * pointers they were given.
 */
#include "core/OrvoEventHub.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(OrvoEventHub, OneHubRelaysKeyPressesAndClose)
{
    OrvoEventHub* hub = OrvoEventHub::instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(OrvoEventHub::instance(), hub);
    EXPECT_EQ(hub->parent(), nullptr);

    // Pins the declaration order as well: the first two methods the class adds must be these
    // signals.
    const QMetaObject* meta = hub->metaObject();
    EXPECT_EQ(meta->method(meta->methodOffset()).name(), QByteArray("keyPressed"));
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).name(), QByteArray("closed"));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCloseEvent close;
    QKeyEvent* seenKey = nullptr;
    QCloseEvent* seenClose = nullptr;
    QObject::connect(hub, &OrvoEventHub::keyPressed, hub, [&](QKeyEvent* e) { seenKey = e; });
    QObject::connect(hub, &OrvoEventHub::closed, hub, [&](QCloseEvent* e) { seenClose = e; });
    Q_EMIT hub->keyPressed(&key);
    Q_EMIT hub->closed(&close);
    EXPECT_EQ(seenKey, &key);
    EXPECT_EQ(seenClose, &close);
    // The hub outlives this test, and the lambdas hold references to its locals.
    QObject::disconnect(hub, nullptr, hub, nullptr);
}

}  // namespace
