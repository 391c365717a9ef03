/*
 * Builds a stack of five picture pages above a row of footer buttons, all in code and mostly at
 * fixed coordinates. Four pages come from the table kHellowNotePages through one builder, and the
 * fifth, with the header bar and its close button, has a builder of its own. The constructor
 * builds the tree, binds the slots by object name, picks the page to show and hides the footer
 * buttons. Page changes made by the footer slots go through showPage, which keeps the stack and
 * the checked button in step. Texts are translated while the pages are built, so a later language
 * change does not reach them.
 */
#include "app/HellowDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Index in the stack, counted from 0, so 4 is the page named "page5".
constexpr int kHellowShownPage = 4;
constexpr int kHellowBandHeight = 42;
// The slots on_pushButton_selected0_clicked to on_pushButton_selected4_clicked depend on this
// count: a further button would need a slot of its own.
constexpr int kHellowSelectButtons = 5;

const char kHellowCloseStyle[] =
    "QPushButton{\n    border-image:url(:/image/msb_close.png) ;\n}\n\nQPushButton:hover {\n"
    "    border-image:url(:/image/msb_close_hover.png);\n}\n\nQPushButton:pressed {\n"
    "    border-image:url(:/image/msb_close.png) ;\n}";

QString hellowText(const char* text)
{
    return QCoreApplication::translate("HellowDialog", text);
}

// Unlike the title fonts, this one is not bold; callers that want bold set it on the result. An
// empty family keeps the default one.
QFont hellowFont(const QString& family, int points)
{
    QFont font;
    if (!family.isEmpty())
        font.setFamilies({family});
    font.setPointSize(points);
    return font;
}

// One of the four release-note pages: a title, an empty content label and a
// picture.
struct HellowNotePage
{
    // Counted from 1. It goes into the object names and the picture path, and less one it is the
    // index into kHellowLayoutNumbers.
    int number;
    QRect title;
    QRect content;
    // Width of the picture row in pixels, side margins included.
    int layoutWidth;
    // Source text, not yet translated; it is also the lookup key, markup and spaces included.
    const char* titleText;
};

// QT_TRANSLATE_NOOP only marks a text for extraction and leaves it as it is, which suits a
// constant table. The lookup happens in hellowText when the page is built, under the same
// "HellowDialog" context. Entry i has to carry the number i + 1, as the builder relies on it.
const HellowNotePage kHellowNotePages[] = {
    {1, QRect(110, 60, 431, 71), QRect(265, 0, 259, 0), 651,
     QT_TRANSLATE_NOOP("HellowDialog", "<html><head/><body><p align=\"center\"><span style=\" font-size:16pt;\">The "
                                       "segment of slices change to be colorful</span></p></body></html>")},
    {2, QRect(80, 60, 491, 71), QRect(265, 0, 259, 0), 651,
     QT_TRANSLATE_NOOP("HellowDialog", "<html><head/><body><p align=\"center\"><span style=\" font-size:16pt;\">Added "
                                       "the function of Edge Flickering in slice</span></p></body></html>")},
    {3, QRect(110, 10, 431, 111), QRect(265, 0, 259, 0), 651,
     QT_TRANSLATE_NOOP("HellowDialog",
                       "<html><head/><body><p align=\"center\"><span style=\" font-size:16pt;\">Optimized the liquid "
                       "level calibration process of the first generation printer</span></p></body></html>")},
    {4, QRect(180, 90, 330, 71), QRect(265, -10, 259, 0), 718,
     QT_TRANSLATE_NOOP("HellowDialog", "<html><head/><body><p align=\"center\"><span style=\" font-size:16pt;\">Show "
                                       "and hide the  Manipulators </span></p></body></html>")},
};

// The layout numbers of the four pages' picture rows, as the form names them.
const int kHellowLayoutNumbers[] = {3, 5, 6, 4};

// The caller sets alignment and text. The label has no layout, so its geometry stays as given, and
// word wrap lets a long translation use the height of the rectangle.
QLabel* makeHellowTitle(QWidget* page, const QString& name, const QRect& geometry)
{
    auto* title = new QLabel(page);
    title->setObjectName(name);
    title->setGeometry(geometry);
    title->setMinimumSize(108, 28);
    QFont font = hellowFont(QStringLiteral("Calibri"), 13);
    font.setBold(true);
    title->setFont(font);
    title->setScaledContents(true);
    title->setWordWrap(true);
    return title;
}

// Places the title and the content label directly on the page and puts the picture in a row widget
// with a layout. The content label gets no text here.
void buildHellowNotePage(QWidget* page, const HellowNotePage& spec)
{
    const QString n = QString::number(spec.number);
    QLabel* title = makeHellowTitle(page, QStringLiteral("label_P%1_title").arg(n), spec.title);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(hellowText(spec.titleText));

    auto* content = new QLabel(page);
    content->setObjectName(QStringLiteral("label_P%1_content").arg(n));
    content->setGeometry(spec.content);
    content->setMinimumWidth(259);
    content->setFont(hellowFont(QStringLiteral("Calibri"), 11));
    content->setTextFormat(Qt::RichText);
    content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    content->setWordWrap(true);

    // Page 2 takes entry 1, which is 5, so its row is named "horizontalLayoutWidget_5".
    const QString layoutNumber = QString::number(kHellowLayoutNumbers[spec.number - 1]);
    auto* row = new QWidget(page);
    row->setObjectName(QStringLiteral("horizontalLayoutWidget_") + layoutNumber);
    row->setGeometry(0, -10, spec.layoutWidth, 385);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horizontalLayout_") + layoutNumber);
    layout->setSpacing(0);
    // The margins fit the picture: the row height of 385 less 10 and 20 leaves 355, the fixed
    // picture height, and the row's top of -10 plus the margin of 10 puts the picture at y 0.
    // Across, 651 less 120 leaves 531 for a picture of 490, which is centred. The row of page 4 is
    // 718 wide, so its picture sits about 33 pixels further right.
    layout->setContentsMargins(60, 10, 60, 20);
    auto* picture = new QLabel(row);
    picture->setObjectName(QStringLiteral("label_P%1_I1").arg(n));
    picture->setFixedSize(490, 355);
    picture->setScaledContents(true);
    picture->setStyleSheet(QStringLiteral("image: url(:/image/hellow/p%1_i1.jpg);").arg(n));
    layout->addWidget(picture);

    // Siblings stack in the order of their creation, so the row, made last, would cover the title.
    // Raising row, content and title in turn leaves the title on top.
    if (spec.number == 1) {
        row->raise();
        content->raise();
        title->raise();
    }
}

// Called for the fifth page alone, so that page has the dialog's one close button. The header is
// returned because the caller still has to raise it over the widgets it adds later.
QWidget* buildHellowHeader(QWidget* page)
{
    auto* header = new QWidget(page);
    header->setObjectName(QStringLiteral("widget_header"));
    header->setGeometry(0, 0, 649, 43);
    header->setMinimumHeight(43);
    header->setMaximumHeight(37);
    header->setLayoutDirection(Qt::LeftToRight);
    header->setAutoFillBackground(false);
    // Children inherit these colours, which gives the title its white text without a style of its
    // own.
    header->setStyleSheet(QStringLiteral("background-color: rgb(0, 163, 224);\ncolor:rgb(255,255,255);"));

    auto* title = new QLabel(header);
    title->setObjectName(QStringLiteral("title_label"));
    title->setGeometry(10, 0, 161, 41);
    title->setMinimumHeight(26);
    QFont font = hellowFont(QString(), 14);
    font.setBold(true);
    title->setFont(font);
    title->setStyleSheet(QString());
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(hellowText("What's New?"));

    auto* close = new QPushButton(header);
    // The name binds the button to on_m_pBtnAboutusClose_clicked, so the two have to be renamed
    // together.
    close->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    close->setGeometry(620, 10, 15, 15);
    close->setFixedSize(15, 15);
    close->setStyleSheet(QString::fromLatin1(kHellowCloseStyle));
    return header;
}

void buildHellowLogoPage(QWidget* page)
{
    QLabel* title = makeHellowTitle(page, QStringLiteral("label_P5_title"), QRect(40, 300, 581, 90));
    // Overrides the white text colour that the dialog's own style sheet passes down to its
    // children.
    title->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The whole string with its markup is the translation key, so changing one character loses the
    // existing translation. As rich text it needs "&amp;" to show a plain ampersand.
    title->setText(hellowText(
        "<html><head/><body><p><span style=\" font-size:16pt; color:#00aaff;\">New resin types as follows and their "
        "print paramters were released in this update: oClear Aligner, oDental Cast, oDental C&amp;B, oDental Denture "
        "base and oDental IDB.</span></p></body></html>"));
    QWidget* header = buildHellowHeader(page);

    auto* logo = new QLabel(page);
    logo->setObjectName(QStringLiteral("label_P5_I1"));
    logo->setGeometry(90, 50, 490, 255);
    logo->setFixedSize(490, 255);
    logo->setEnabled(true);
    logo->setStyleSheet(QStringLiteral("image: url(:/image/hellow/p5_i1.png);"));
    logo->setScaledContents(true);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->setIndent(-1);

    // The logo covers y 50 to 304 and the title starts at 300, so they share five pixel rows. The
    // title was created first and has to be raised to stay readable there.
    title->raise();
    header->raise();
}

QPushButton* makeHellowFooterButton(QWidget* parent, const QString& name, const QSize& maximum)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMaximumSize(maximum);
    return button;
}

}  // namespace

// Plain pointers to widgets that the dialog owns through their Qt parents.
struct HellowDialog::Form
{
    QStackedWidget* stackedWidget = nullptr;
    // The position in the list is the number in the button's name; showPage relies on that.
    QList<QPushButton*> selected;  // "pushButton_selected0" .. 4
    QPushButton* pre = nullptr;
    QPushButton* next = nullptr;

    void build(QDialog* dialog);
    void buildFooter(QWidget* footer);
};

void HellowDialog::Form::build(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("HellowDialog"));
    dialog->resize(651, 419);
    dialog->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);\n"));
    dialog->setWindowTitle(hellowText("Dialog"));

    auto* holder = new QWidget(dialog);
    holder->setObjectName(QStringLiteral("verticalLayoutWidget"));
    // The holder is 42 pixels taller than the dialog's 419. With 55 for the footer and 3 for
    // spacing the stack gets 403, so the footer starts at 406 and just its top 13 pixels lie
    // inside the dialog.
    holder->setGeometry(0, 0, 651, 461);
    auto* column = new QVBoxLayout(holder);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(3);
    column->setContentsMargins(0, 0, 0, 0);

    stackedWidget = new QStackedWidget(holder);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    for (int i = 1; i <= 5; ++i) {
        // Made without a parent, as addWidget below hands the page to the stack. Pages are added
        // in order, so "page1" gets index 0.
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("page%1").arg(i));
        if (i < 5)
            buildHellowNotePage(page, kHellowNotePages[i - 1]);
        else
            buildHellowLogoPage(page);
        stackedWidget->addWidget(page);
    }
    column->addWidget(stackedWidget);

    auto* footer = new QWidget(holder);
    footer->setObjectName(QStringLiteral("widget_footer"));
    footer->setMinimumHeight(55);
    footer->setMaximumHeight(55);
    buildFooter(footer);
    column->addWidget(footer);
}

void HellowDialog::Form::buildFooter(QWidget* footer)
{
    auto* rowHolder = new QWidget(footer);
    rowHolder->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    rowHolder->setGeometry(-1, 3, 651, 53);
    auto* row = new QHBoxLayout(rowHolder);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    // The bottom margin of 29 leaves 24 of the 53 pixels, which is enough for the arrow buttons of
    // at most 18.
    row->setContentsMargins(39, 0, 39, 29);
    pre = makeHellowFooterButton(rowHolder, QStringLiteral("pushButton_pre"), QSize(14, 18));
    row->addWidget(pre);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < kHellowSelectButtons; ++i) {
        QPushButton* button =
            makeHellowFooterButton(rowHolder, QStringLiteral("pushButton_selected%1").arg(i), QSize(9, 9));
        // Has to come before setChecked, which does nothing on a button that is not checkable.
        button->setCheckable(true);
        if (i < 2)
            button->setCursor(Qt::PointingHandCursor);
        button->setChecked(i == 0);
        selected.append(button);
        row->addWidget(button);
    }
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    next = makeHellowFooterButton(rowHolder, QStringLiteral("pushButton_next"), QSize(14, 18));
    row->addWidget(next);
}

HellowDialog::HellowDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Form>())
{
    ui->build(this);
    QMetaObject::connectSlotsByName(this);
    // A stack shows the first page added to it until told otherwise, so the choice has to follow
    // build.
    ui->stackedWidget->setCurrentIndex(kHellowShownPage);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    // An explicit hide outlasts showing the dialog; the buttons still exist and footerButton still
    // finds them.
    ui->pre->hide();
    ui->next->hide();
    for (QPushButton* button : ui->selected)
        button->hide();
}

HellowDialog::~HellowDialog() = default;

QStackedWidget* HellowDialog::pages() const
{
    return ui->stackedWidget;
}

// Searches all descendants of the dialog, not just the footer, and returns null when no button has
// that name.
QPushButton* HellowDialog::footerButton(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

// The index selects the page and the second number the checked button; they are separate because
// two buttons share a page. setChecked emits no clicked signal, so the slots that call this are
// not entered again.
void HellowDialog::showPage(int index, int button)
{
    ui->stackedWidget->setCurrentIndex(index);
    for (int i = 0; i < ui->selected.size(); ++i)
        ui->selected.at(i)->setChecked(i == button);
}

// Buttons 1 and 2 both show the second page, as the release shipped it; the
// footer is hidden, so nobody reaches the difference.
void HellowDialog::on_pushButton_selected0_clicked() { showPage(0, 0); }
void HellowDialog::on_pushButton_selected1_clicked() { showPage(1, 1); }
void HellowDialog::on_pushButton_selected2_clicked() { showPage(1, 2); }
// From button 2 on, the page index is one below the button number.
void HellowDialog::on_pushButton_selected3_clicked() { showPage(2, 3); }
void HellowDialog::on_pushButton_selected4_clicked() { showPage(3, 4); }

void HellowDialog::on_m_pBtnAboutusClose_clicked()
{
    close();
}

// Steps through the button slots instead of setting the index, so the checked button follows. From
// page 0 it goes to button 2, not 1, though both show page 1. An index of -1 means an empty stack.
void HellowDialog::on_pushButton_next_clicked()
{
    const int index = ui->stackedWidget->currentIndex();
    if (index == ui->stackedWidget->count() - 1 || index == -1)
        on_pushButton_selected0_clicked();
    else if (index == 0)
        on_pushButton_selected2_clicked();
    else if (index == 1)
        on_pushButton_selected3_clicked();
    else if (index == 2)
        on_pushButton_selected4_clicked();
}

void HellowDialog::on_pushButton_pre_clicked()
{
    int index = ui->stackedWidget->currentIndex();
    if (index == 0)
        index = ui->stackedWidget->count();
    // The case number is the current index and the slot called shows the page before it: at index
    // 3, button 3 shows page 2.
    switch (index) {
    case 1: on_pushButton_selected0_clicked(); break;
    case 2: on_pushButton_selected2_clicked(); break;
    case 3: on_pushButton_selected3_clicked(); break;
    case 4: on_pushButton_selected4_clicked(); break;
    default: break;
    }
}

void HellowDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void HellowDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

void HellowDialog::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    m_drag.release();
}

// Paints a white band at the top of the dialog itself, beneath the child widgets.
void HellowDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor white(255, 255, 255, 255);
    // The outline is drawn with the pen, which is black by default. It also adds a pixel row, so a
    // height of 42 fills rows 0 to 42.
    painter.setPen(white);
    painter.setBrush(white);
    painter.drawRect(0, 0, width(), kHellowBandHeight);
}
