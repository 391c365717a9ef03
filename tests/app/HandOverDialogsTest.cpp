// The scanner chooser, the What's New dialog and the About box on their own
// and as the main window's Help slots open them.
#include "common/CaseNames.h"

#include "app/AboutUsUI.h"
#include "app/HellowDialog.h"
#include "app/MeditChooseDialog.h"
#include "app/OrvoMainWindow.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <ostream>

namespace {

// ---- the scanner chooser ---------------------------------------------------

class Chooser : public ::testing::Test
{
protected:
    // Builds a new chooser for the test. The paths go in before the rows are filled from them, and
    // show() rather than exec() returns at once, so the test body can click by itself.
    void open(const QStringList& files)
    {
        dialog = std::make_unique<MeditChooseDialog>();
        dialog->setFiles(files);
        dialog->fillModelList();
        dialog->show();
    }
    QListWidget* list() const { return dialog->findChild<QListWidget*>(QStringLiteral("listWidget")); }
    // The check box is the item widget of the list row, not the item itself. The callers use the
    // pointer without a check, so i has to be below list()->count().
    QCheckBox* row(int i) const { return qobject_cast<QCheckBox*>(list()->itemWidget(list()->item(i))); }
    // Clicks the real button, so the dialog's own handling decides whether OK is accepted or the
    // dialog stays open.
    void pressOk() const
    {
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    }
    QStringList labels() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << row(i)->text();
        return out;
    }

    // Null until open() or the test body creates it, so list(), row() and pressOk() may only be
    // used after that.
    std::unique_ptr<MeditChooseDialog> dialog;
};

TEST_F(Chooser, RowsShowTheFileNamesOfBothSeparatorsTickedAndOkReturnsAllInOrder)
{
    // One path for each form of separator: backslashes only, slashes only, both mixed, and none at
    // all. "D:\mixed/dir\bite.stl" has to be cut at its last separator, whichever kind that is, to
    // give "bite.stl".
    open({QStringLiteral("C:\\scans\\upper jaw.stl"), QStringLiteral("/scans/lower.stl"),
          QStringLiteral("D:\\mixed/dir\\bite.stl"), QStringLiteral("plain.stl")});
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("upper jaw.stl"), QStringLiteral("lower.stl"),
                                     QStringLiteral("bite.stl"), QStringLiteral("plain.stl")}));
    for (int i = 0; i < list()->count(); ++i)
        EXPECT_TRUE(row(i)->isChecked()) << i;
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("label"))->isVisible());
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // List equality also compares the order, so the result has to be the full paths in the order
    // they were given, not the short labels.
    EXPECT_EQ(dialog->selectedFiles(), dialog->allFiles());
    EXPECT_FALSE(dialog->keepOriginalCoordinates());
}

TEST_F(Chooser, WithNothingTickedOkWaitsAndOneTickedRowIsReturned)
{
    open({QStringLiteral("/s/a.stl"), QStringLiteral("/s/b.stl"), QStringLiteral("/s/c.stl")});
    // Rows start ticked, so one click on each of them leaves nothing ticked.
    for (int i = 0; i < 3; ++i)
        row(i)->click();
    dialog->findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
    pressOk();
    EXPECT_TRUE(dialog->isVisible());
    // 0 is also the value of QDialog::Rejected, so the visibility check above is what tells a
    // refused OK from a closed dialog.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_FALSE(dialog->keepOriginalCoordinates()) << "stored only when OK is accepted";
    // Ticks the third row again, which makes /s/c.stl the only path the second OK can return.
    row(2)->click();
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{QStringLiteral("/s/c.stl")});
    EXPECT_TRUE(dialog->keepOriginalCoordinates());
}

// Each row selects its own path, whatever the names have in common.
struct MeditRowCase
{
    const char* name;
    QStringList files;
    // Index of the row that gets one click. It starts ticked, so the click takes its path out of
    // the result.
    int untick;
    QStringList selected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const MeditRowCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

// Chooser is already a ::testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class ChooserRows : public Chooser, public ::testing::WithParamInterface<MeditRowCase>
{
};

TEST_P(ChooserRows, RowISelectsPathI)
{
    const MeditRowCase c = GetParam();
    open(c.files);
    row(c.untick)->click();
    pressOk();
    EXPECT_EQ(dialog->selectedFiles(), c.selected);
}

// In the first case two rows both read "jaw.stl", so the label cannot tell which path is meant. In
// the second, "a.stl" is also the end of "/scan/ba.stl", so a search for the label within the
// paths would find row 0 when row 1 is wanted. Both cases untick row 2 and expect the paths of
// rows 0 and 1.
const MeditRowCase kMeditRows[] = {
    {"two files of one name in two folders",
     {QStringLiteral("/scan/1/jaw.stl"), QStringLiteral("/scan/2/jaw.stl"), QStringLiteral("/scan/bite.stl")}, 2,
     {QStringLiteral("/scan/1/jaw.stl"), QStringLiteral("/scan/2/jaw.stl")}},
    {"a name inside an earlier path",
     {QStringLiteral("/scan/ba.stl"), QStringLiteral("/scan/a.stl"), QStringLiteral("/scan/c.stl")}, 2,
     {QStringLiteral("/scan/ba.stl"), QStringLiteral("/scan/a.stl")}},
};

INSTANTIATE_TEST_SUITE_P(Names, ChooserRows, ::testing::ValuesIn(kMeditRows), CaseNames::byName);

TEST_F(Chooser, EscapeReturnsZeroWhateverIsTicked)
{
    // The steps of open() without show(), because exec() shows the dialog itself.
    dialog = std::make_unique<MeditChooseDialog>();
    dialog->setFiles({QStringLiteral("/s/a.stl"), QStringLiteral("/s/b.stl")});
    dialog->fillModelList();
    // Queued before exec(), which blocks; the timer then fires inside the dialog's own loop. With
    // the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog.get(), [this] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &escape);
    });
    EXPECT_EQ(dialog->exec(), 0);
}

// ---- What's New --------------------------------------------------------------

class WhatsNew : public ::testing::Test
{
protected:
    // The dialog is built but not shown. A test that checks visibility has to show it first.
    void SetUp() override { dialog = std::make_unique<HellowDialog>(); }
    QStackedWidget* pages() const { return dialog->pages(); }
    std::unique_ptr<HellowDialog> dialog;
};

TEST_F(WhatsNew, OpensOnTheFifthPageWithEveryFooterButtonHidden)
{
    // Needed for the checks below: children of a hidden window report isVisible() as false even
    // when nobody hid them.
    dialog->show();
    EXPECT_EQ(pages()->count(), 5);
    EXPECT_EQ(pages()->currentIndex(), 4);
    for (const char* name : {"pushButton_pre", "pushButton_next", "pushButton_selected0", "pushButton_selected1",
                             "pushButton_selected2", "pushButton_selected3", "pushButton_selected4"}) {
        QPushButton* button = dialog->footerButton(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isVisible()) << name;
    }
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("title_label"))->text(), QStringLiteral("What's New?"));
}

// From every page: where next and previous lead (-1 for "stays").
TEST_F(WhatsNew, NextAndPreviousFollowTheirTableFromEveryPage)
{
    // The index is the page the step starts from and the value the page it ends on. A step that
    // stays has its own index: next from 3 gives 3, previous from 0 gives 0. From the fifth page,
    // next leads to 0 and previous to 3.
    const int nextTo[] = {1, 2, 3, 3, 0};
    const int previousTo[] = {0, 0, 1, 2, 3};
    for (int from = 0; from < 5; ++from) {
        pages()->setCurrentIndex(from);
        dialog->on_pushButton_next_clicked();
        EXPECT_EQ(pages()->currentIndex(), nextTo[from]) << "next from " << from;
        // Next may have changed the page, so the start is set again before previous is tried.
        pages()->setCurrentIndex(from);
        dialog->on_pushButton_pre_clicked();
        EXPECT_EQ(pages()->currentIndex(), previousTo[from]) << "previous from " << from;
    }
}

TEST_F(WhatsNew, EachSelectButtonShowsItsPageAndIsTheOnlyOneChecked)
{
    using Slot = void (HellowDialog::*)();
    // The slots are called directly through member pointers, in button order, so that i stands for
    // the button in both this table and pageOf.
    const Slot slots[] = {&HellowDialog::on_pushButton_selected0_clicked, &HellowDialog::on_pushButton_selected1_clicked,
                          &HellowDialog::on_pushButton_selected2_clicked, &HellowDialog::on_pushButton_selected3_clicked,
                          &HellowDialog::on_pushButton_selected4_clicked};
    // Buttons 1 and 2 share the second page, as the release shipped it.
    const int pageOf[] = {0, 1, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        (dialog.get()->*slots[i])();
        EXPECT_EQ(pages()->currentIndex(), pageOf[i]) << i;
        // Checks every pair of clicked and tested button, so a button left checked from an earlier
        // round fails as well.
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(dialog->footerButton(QStringLiteral("pushButton_selected%1").arg(j))->isChecked(), i == j)
                << i << " " << j;
    }
}

// The local position is mapped from the global one at the time of the call, so the two still agree
// after the window has moved. sendEvent() delivers at once, and the caller can read pos() right
// afterwards. "button" is the one that caused the event, which is none for a move, and "held" is
// the state after it.
void sendDialogMouse(QWidget* w, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

struct DialogDragCase
{
    const char* name;
    Qt::MouseButton pressed;
    Qt::MouseButtons held;  // while moving
    bool moves;
};

void PrintTo(const DialogDragCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class FramelessDrag : public ::testing::TestWithParam<DialogDragCase>
{
};

// Both dialogs share the drag: left button alone moves, anything else not.
TEST_P(FramelessDrag, MovesTheWindowOnlyWithTheLeftButtonAlone)
{
    const DialogDragCase c = GetParam();
    HellowDialog hellow;
    AboutUsUI about;
    // The casts give both list elements the one type QDialog*, which the braced list needs to be
    // deduced.
    for (QDialog* dialog : {static_cast<QDialog*>(&hellow), static_cast<QDialog*>(&about)}) {
        dialog->move(100, 100);
        const QPoint start = dialog->pos() + QPoint(300, 200);
        sendDialogMouse(dialog, QEvent::MouseButtonPress, start, c.pressed, c.pressed);
        // A drag by (40, 25) takes a window at (100, 100) to (140, 125). For the cases that must
        // not move, the window has to stay at (100, 100).
        sendDialogMouse(dialog, QEvent::MouseMove, start + QPoint(40, 25), Qt::NoButton, c.held);
        sendDialogMouse(dialog, QEvent::MouseButtonRelease, start + QPoint(40, 25), c.pressed, Qt::NoButton);
        EXPECT_EQ(dialog->pos(), c.moves ? QPoint(140, 125) : QPoint(100, 100)) << dialog->objectName().toStdString();
        // After the release a move without a press changes nothing.
        sendDialogMouse(dialog, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
        // A drag that outlived the release would have taken the window to (190, 190), since the
        // last move is (90, 90) away from the press.
        EXPECT_EQ(dialog->pos(), c.moves ? QPoint(140, 125) : QPoint(100, 100));
    }
}

// The third case presses left alone and then moves with both buttons down. It fails if the dialog
// only tests whether the left bit is set instead of comparing the whole button state.
const DialogDragCase kDialogDragCases[] = {
    {"left button", Qt::LeftButton, Qt::LeftButton, true},
    {"right button", Qt::RightButton, Qt::RightButton, false},
    {"left and right held", Qt::LeftButton, Qt::LeftButton | Qt::RightButton, false},
};

INSTANTIATE_TEST_SUITE_P(Buttons, FramelessDrag, ::testing::ValuesIn(kDialogDragCases), CaseNames::byName);

TEST(HellowPictures, TheBuiltInPicturesHaveTheirSizes)
{
    for (int i = 1; i <= 4; ++i) {
        const QImage picture(QStringLiteral(":/image/hellow/p%1_i1.jpg").arg(i), "JPEG");
        // A picture absent from the resources loads as a null image, which fails here on its size.
        EXPECT_EQ(picture.size(), QSize(1200, 830)) << i;
        // The drawing's light background survives the encoding.
        const QColor corner = picture.pixelColor(5, 5);
        // JPEG is lossy, so the corner may differ by up to 4 levels: red from 234 to 242, blue
        // from 238 to 246.
        EXPECT_NEAR(corner.red(), 238, 4) << i;
        EXPECT_NEAR(corner.blue(), 242, 4) << i;
    }
    EXPECT_EQ(QImage(QStringLiteral(":/image/hellow/p5_i1.png"), "PNG").size(), QSize(696, 210));
}

// ---- About -------------------------------------------------------------------

TEST(About, TextsFollowRetranslationAndOkAndCloseHideIt)
{
    // The application version is shared by the whole process. It is kept here and put back at the
    // end so that other tests see their own value.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("VERSION:1.2.0.5"));
    AboutUsUI about;
    EXPECT_TRUE(about.versionLabel()->text().isEmpty()) << "empty until the first retranslation";
    about.retranslateUi();
    about.retranslateUi();
    EXPECT_EQ(about.versionLabel()->text(), QStringLiteral("1.2.0.5"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ORVO Dental"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("title_label"))->text(), QStringLiteral("About ORVO Vevazavi"));
    // Two parts means exactly one line break in the text.
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("m_pAboutusRight"))->text().split(QLatin1Char('\n')).size(), 2);
    EXPECT_EQ(about.windowModality(), Qt::ApplicationModal);
    for (const char* button : {"About_OK", "m_pBtnAboutusClose"}) {
        about.show();
        about.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        EXPECT_FALSE(about.isVisible()) << button;
    }
    QCoreApplication::setApplicationVersion(version);
}

// ---- from the main window's Help slots ----------------------------------------

class HelpSlots : public ::testing::Test
{
protected:
    // The version is set before the window is built because it is part of the settings key.
    // Removing the key makes each test begin as a first start.
    void SetUp() override
    {
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("VERSION:1.2.0.5"));
        QSettings().remove(QStringLiteral("DESKTOP/1.2.0.5_showHello"));
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->show();
    }
    // The window goes while the test's version is still set; only then is the old one restored.
    void TearDown() override
    {
        window.reset();
        QCoreApplication::setApplicationVersion(m_version);
    }
    std::unique_ptr<OrvoMainWindow> window;

private:
    QString m_version;
};

// The start-up creates the "_showHello" flag once and never overrides it.
TEST_F(HelpSlots, TheStartUpKeepsAnExistingShowHelloFlag)
{
    const QString key = QStringLiteral("DESKTOP/1.2.0.5_showHello");
    // A first start stores true, as the What's New test below checks, so false is the value that
    // would reveal an overwrite.
    QSettings().setValue(key, false);
    // The first window is destroyed before the second is built, so the two never exist together.
    window.reset();
    window = std::make_unique<OrvoMainWindow>();
    window->init();
    EXPECT_EQ(QSettings().value(key), QVariant(false));
}

TEST_F(HelpSlots, AboutShowsTheWindowsOneBoxWithItsVersion)
{
    AboutUsUI* about = window->aboutDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isVisible());
    window->showAbout();
    EXPECT_TRUE(about->isVisible());
    about->findChild<QPushButton*>(QStringLiteral("About_OK"))->click();
    window->showAbout();
    // The same pointer and a count of one show that the second call reused the box instead of
    // building another.
    EXPECT_EQ(window->aboutDialog(), about);
    EXPECT_EQ(window->findChildren<AboutUsUI*>().size(), 1);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("1.2.0.5"));
    const QImage shot = about->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 5), QColor(64, 64, 64)) << "the header band";
}

TEST_F(HelpSlots, WhatsNewRunsOnItsFifthPageUntilItsCloseButton)
{
    // Lets work queued by the start-up run first, so a dialog opened late would be seen by the
    // loop below.
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<HellowDialog*>(w), nullptr) << "nothing opens it at start-up";
    EXPECT_EQ(QSettings().value(QStringLiteral("DESKTOP/1.2.0.5_showHello")), QVariant(true));

    // Starts at a value no page has, so the check below also fails if the timer's lambda never
    // reached the dialog.
    int page = -1;
    QColor band;
    // Has to be queued before showWhatsNew(), because the dialog is inspected and closed from
    // inside that call. The ASSERT in the lambda leaves only the lambda, not the test.
    QTimer::singleShot(0, window.get(), [&] {
        auto* dialog = qobject_cast<HellowDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        page = dialog->pages()->currentIndex();
        band = dialog->grab().toImage().pixelColor(300, 20);
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnAboutusClose"))->click();
    });
    window->showWhatsNew();
    EXPECT_EQ(page, 4);
    EXPECT_EQ(band, QColor(0, 163, 224)) << "the header band";
}

}  // namespace
