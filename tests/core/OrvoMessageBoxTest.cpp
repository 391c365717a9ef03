/*
 * Tests message boxes in two ways. Several tests install an answer provider, which receives the
 * finished box and whose return value becomes the result of the show call; the keyboard test runs
 * the real modal box and acts on it from a timer. The provider is static state, so it has to be
 * removed before a modal test can run. Buttons and labels are looked up by object name, which
 * makes those names part of what is tested.
 */
#include "core/OrvoMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Installs an answer provider for one test and always removes it again.
class ScopedAnswer
{
public:
    explicit ScopedAnswer(OrvoMessageBox::AnswerProvider provider)
    {
        OrvoMessageBox::setAnswerProvider(std::move(provider));
    }
    // An empty provider brings back the real modal box, which runModal depends on.
    ~ScopedAnswer() { OrvoMessageBox::setAnswerProvider({}); }
};

QPushButton* buttonOf(OrvoMessageBox& box, const char* name)
{
    return box.findChild<QPushButton*>(QLatin1String(name));
}

QLabel* labelOf(OrvoMessageBox& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name));
}

// Captures the pointer and not the text, so the name must outlive the provider, as a string
// literal does. The click closes the box before it returns, so result() already holds the button's
// code.
OrvoMessageBox::AnswerProvider clicking(const char* name)
{
    return [name](OrvoMessageBox& box) {
        buttonOf(box, name)->click();
        return box.result();
    };
}

// Fills all three button texts, so that Yes, Cancel and No are all offered beside Close. The null
// argument means that no object is watched.
int showFullChoice()
{
    return OrvoMessageBox::showChoice(nullptr, QStringLiteral("Save"), QStringLiteral("Save changes?"),
                                      QStringLiteral("Save"), QStringLiteral("Cancel"), nullptr,
                                      QStringLiteral("Discard"));
}

TEST(OrvoMessageBox, EachButtonReturnsItsCode)
{
    const struct
    {
        const char* button;
        int code;
    } cases[] = {
        {"m_pMessageboxBtnYes", 1},
        {"m_pMessageboxBtnClose", 0},
        {"m_pMessageboxBtnCancel", 2},
        {"m_pMessageboxBtnNo", 3},
    };
    for (const auto& c : cases) {
        ScopedAnswer answer(clicking(c.button));
        EXPECT_EQ(showFullChoice(), c.code) << c.button;
    }
}

using ShowOne = std::function<int(QObject* watched)>;

// The last field is the code returned when the watched object is destroyed: 1 for the two warning
// forms, the same as pressing Yes, and 0 for the others, the same as Close.
struct OneButtonKind
{
    const char* name;
    ShowOne show;
    const char* icon;
    int codeWhenWatchedDies;
};

// The lambdas copy the texts, because these locals are gone by the time a show function is called.
// The choice box counts as a one-button box here since its cancel text is empty and no text is
// given for No.
std::vector<OneButtonKind> oneButtonKinds()
{
    const QString title = QStringLiteral("Title");
    const QString text = QStringLiteral("Something happened.");
    const QString ok = QStringLiteral("OK");
    return {
        {"error", [=](QObject* w) { return OrvoMessageBox::showError(nullptr, title, text, ok, w); },
         ":/image/msg_error.png", 0},
        {"info", [=](QObject* w) { return OrvoMessageBox::showInfo(nullptr, title, text, ok, w); },
         ":/image/msg_info.png", 0},
        {"warning", [=](QObject* w) { return OrvoMessageBox::showWarning(nullptr, title, text, ok, w); },
         ":/image/msg_warn.png", 1},
        {"choice",
         [=](QObject* w) { return OrvoMessageBox::showChoice(nullptr, title, text, ok, QString(), w); },
         ":/image/msg_choise.png", 0},
        {"warning with anchor",
         [=](QObject* w) { return OrvoMessageBox::showWarning(nullptr, QPoint(5, 5), title, text, ok, w); },
         ":/image/msg_warn.png", 1},
    };
}

TEST(OrvoMessageBox, OneButtonBoxesShowOnlyYesWithTheirIcon)
{
    for (const OneButtonKind& kind : oneButtonKinds()) {
        // Catches a show call that returns without asking the provider, in which case none of the
        // checks inside it would have run.
        bool inspected = false;
        ScopedAnswer answer([&](OrvoMessageBox& box) {
            inspected = true;
            EXPECT_EQ(box.iconPath(), QLatin1String(kind.icon)) << kind.name;
            EXPECT_FALSE(labelOf(box, "m_pMessageboxLabelImg")->pixmap().isNull()) << kind.name;
            EXPECT_EQ(labelOf(box, "m_pMessageboxLabelTitle")->text(), QStringLiteral("Title"));
            EXPECT_EQ(labelOf(box, "m_pMessageboxLabelText")->text(), QStringLiteral("Something happened."));
            QPushButton* yes = buttonOf(box, "m_pMessageboxBtnYes");
            // isHidden reads the button's own state, whereas isVisible would also be false as long
            // as the box itself is not on screen.
            EXPECT_FALSE(yes->isHidden()) << kind.name;
            EXPECT_TRUE(yes->isDefault()) << kind.name;
            EXPECT_EQ(yes->text(), QStringLiteral("OK"));
            EXPECT_TRUE(buttonOf(box, "m_pMessageboxBtnNo")->isHidden()) << kind.name;
            EXPECT_TRUE(buttonOf(box, "m_pMessageboxBtnCancel")->isHidden()) << kind.name;
            EXPECT_EQ(box.minimumWidth(), 440);
            EXPECT_EQ(box.maximumWidth(), 440);
            // No button yields 7, so getting it back proves that the provider's answer is passed
            // through unchanged.
            return 7;
        });
        EXPECT_EQ(kind.show(nullptr), 7) << kind.name;
        EXPECT_TRUE(inspected) << kind.name;
    }
}

TEST(OrvoMessageBox, DestroyedWatchedObjectClosesTheBox)
{
    for (const OneButtonKind& kind : oneButtonKinds()) {
        auto* watched = new QObject();
        ScopedAnswer answer([&](OrvoMessageBox& box) {
            QSignalSpy finished(&box, &QDialog::finished);
            // QObject emits destroyed from within its destructor, so the box must have finished
            // exactly once by the time delete returns.
            delete watched;
            EXPECT_EQ(finished.count(), 1) << kind.name;
            return box.result();
        });
        EXPECT_EQ(kind.show(watched), kind.codeWhenWatchedDies) << kind.name;
    }
}

TEST(OrvoMessageBox, FormCarriesTheStyledNames)
{
    OrvoMessageBox box(QStringLiteral("T"), QStringLiteral("X"), nullptr, QStringLiteral("Yes"));
    EXPECT_EQ(box.objectName(), QStringLiteral("OrvoMessageBox"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    for (const char* name : {"m_pBoxWidgetUp", "m_pBoxWidgetMiddle", "m_pBoxWidgetDown"})
        EXPECT_NE(box.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    QPushButton* close = buttonOf(box, "m_pMessageboxBtnClose");
    EXPECT_EQ(close->size(), QSize(15, 15));
    // Without a focus policy the close button cannot take the keyboard focus from the answer
    // buttons.
    EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    // Style sheets are compared as whole strings, so even a change of spacing fails here.
    EXPECT_EQ(box.styleSheet(), QStringLiteral("background-color:#272931;"));
    EXPECT_EQ(buttonOf(box, "m_pMessageboxBtnYes")->styleSheet(),
              QStringLiteral("background-color:#00A3E0;border:0px;color:#ffffff;"));
}

TEST(OrvoMessageBox, LongTextWrapsInsideTheFixedWidth)
{
    const QString longText = QString(QStringLiteral("a rather long word sequence ")).repeated(30);
    ScopedAnswer answer([](OrvoMessageBox& box) {
        // The layout gives the label its real size only once the box is shown. The text has 30
        // times 28, or 840, characters, so it needs more than three lines at this width.
        box.show();
        QLabel* text = labelOf(box, "m_pMessageboxLabelText");
        EXPECT_EQ(box.width(), 440);
        EXPECT_LE(text->geometry().right(), 440);
        EXPECT_GT(text->height(), 3 * text->fontMetrics().height());
        box.hide();
        return 0;
    });
    OrvoMessageBox::showInfo(nullptr, QStringLiteral("Info"), longText, QStringLiteral("OK"));
}

TEST(OrvoMessageBox, WorkerThreadCallsRunOnTheGuiThread)
{
    std::atomic<bool> onGuiThread{false};
    ScopedAnswer answer([&](OrvoMessageBox&) {
        onGuiThread = QThread::currentThread() == qApp->thread();
        return 3;
    });
    // -1 means that no answer has arrived yet; the provider returns 3, so the two cannot be
    // confused.
    std::atomic<int> result{-1};
    std::thread worker([&] {
        result = OrvoMessageBox::showWarning(nullptr, QStringLiteral("W"), QStringLiteral("T"), QStringLiteral("OK"));
    });
    // The worker waits for the GUI thread to answer, so events must be processed here. Joining
    // first would leave both threads waiting for each other.
    while (result == -1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(onGuiThread);
}

// Runs steps against the real modal box once it is up; a watchdog ends a
// box that was not closed so the test can never hang.
int runModal(const std::function<int()>& show, const std::function<void(OrvoMessageBox&)>& steps)
{
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    // The timer has to be started before show(), which blocks in its own event loop; the ticks
    // arrive inside that loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<OrvoMessageBox*>(QApplication::activeModalWidget());
        if (!box || ran)
            return;
        // Set before the steps run, because they may process events and let another tick in.
        ran = true;
        steps(*box);
        if (box->isVisible())
            QTimer::singleShot(2000, box, [box] { box->done(99); });
    });
    poll.start();
    const int result = show();
    EXPECT_TRUE(ran);
    return result;
}

TEST(OrvoMessageBox, KeyboardClosesOnlyByEnterOnAVisibleYes)
{
    // An empty Yes text leaves Yes hidden, so Enter has nothing to trigger. Keys sent to the No
    // and Cancel buttons must be ignored as well, and only the click on Close ends the box, with
    // 0.
    const auto choiceWithoutYes = [] {
        return OrvoMessageBox::showChoice(nullptr, QStringLiteral("Q"), QStringLiteral("T"), QString(),
                                          QStringLiteral("Cancel"), nullptr, QStringLiteral("No"));
    };
    const int result = runModal(choiceWithoutYes, [](OrvoMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Escape);
        QTest::keyClick(buttonOf(box, "m_pMessageboxBtnNo"), Qt::Key_Return);
        QTest::keyClick(buttonOf(box, "m_pMessageboxBtnNo"), Qt::Key_Space);
        QTest::keyClick(buttonOf(box, "m_pMessageboxBtnCancel"), Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        buttonOf(box, "m_pMessageboxBtnClose")->click();
    });
    EXPECT_EQ(result, 0);

    const int enter = runModal(showFullChoice, [](OrvoMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        // Key_Enter is the keypad key and Key_Return the main one; with Yes visible it gives Yes's
        // code, 1.
        QTest::keyClick(&box, Qt::Key_Enter);
    });
    EXPECT_EQ(enter, 1);
}

TEST(OrvoMessageBox, DraggingTheSurfaceMovesTheBox)
{
    OrvoMessageBox box(QStringLiteral("T"), QStringLiteral("X"), nullptr, QStringLiteral("Yes"));
    box.move(100, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, 30000));
    // Read after the window is exposed, since the window system may not have placed it at the
    // requested 100, 100.
    const QPoint start = box.pos();
    QWidget* body = box.findChild<QWidget*>(QStringLiteral("m_pBoxWidgetMiddle"));
    // The events are sent to the box itself, so a point on the middle part is converted to box
    // coordinates first.
    const QPoint grip = body->mapTo(&box, QPoint(3, 3));
    QTest::mousePress(&box, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&box, grip + QPoint(40, 25));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, grip + QPoint(40, 25));
    EXPECT_EQ(box.pos(), start + QPoint(40, 25));
    EXPECT_FALSE(box.isHidden());
}

}  // namespace
