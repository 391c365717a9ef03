/*
 * Edits the print profiles that one manufacturer has for a printer, as a list beside a form of
 * value fields. An action changes the store, updateCurrentProfiles reads m_profiles back, and a
 * signal tells listeners. showProfile copies the chosen profile into curProfile, fills the fields
 * and keeps a snapshot of them in m_shownFields; editedProfile later lays only the fields that
 * differ from that snapshot over curProfile. The printer model, serial and manufacturer must be
 * set before updateContents, which loads the profiles and builds the list.
 */
#include "printer/OrvoProfileEditForm.h"

#include "core/OrvoOpenDialog.h"
#include "core/OrvoSaveDialog.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoProfileChangeMarks.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

#include <cmath>

namespace {

// The list is laid out right to left, so AlignLeft alone would be mirrored to the right;
// AlignAbsolute prevents that.
const Qt::Alignment kNewItemAlignment = Qt::AlignLeft | Qt::AlignAbsolute;
const Qt::Alignment kImportedItemAlignment = Qt::AlignHCenter | Qt::AlignAbsolute;

// A marker is a flat button without text, so it is visible only while it carries this style;
// clearing the style hides it.
const QString kMarkStyle = QStringLiteral(
    "QPushButton{border-image:url(:/image/profile_diff_icon.png);}"
    "QToolTip{background-color: #ffffff; color:#484848;}");
const QString kValueStyle = QStringLiteral(
    "QAbstractSpinBox, QComboBox, QLineEdit, QTextEdit, QCheckBox{color:rgb(166,166,166);"
    "background-color:rgb(64,64,64);border:0px;}"
    "QAbstractSpinBox:disabled, QComboBox:disabled, QLineEdit:disabled, QTextEdit:disabled, QCheckBox:disabled"
    "{color:rgb(116,116,116);background-color:rgb(56,56,56);}"
    "QLabel{color:rgb(166,166,166);background-color:rgb(51,51,51);}");

// The built-in virtual printers, whose own record stands for the model.
const QStringList kVirtualPrinters = {
    QStringLiteral("orvo3dtolkvirtualprinter"), QStringLiteral("orvo3dkardo3ultravirtualprinter"),
    QStringLiteral("orvo3dkardo3rultravirtualprinter"), QStringLiteral("orvo3dtolksvirtualprinter")};

// Columns of the Print tab: label, marker, "Normal" field, unit, marker,
// "Initial" field, unit.
constexpr int kLabelX = 10;
// The columns leave small gaps: a 16-pixel marker at 165 ends at 181, the field runs from 185 to
// 295 and the unit starts at 300. Changing kFieldW means moving the columns to its right.
constexpr int kMarkX1 = 165;
constexpr int kFieldX1 = 185;
constexpr int kUnitX1 = 300;
constexpr int kMarkX2 = 360;
constexpr int kFieldX2 = 380;
constexpr int kUnitX2 = 495;
constexpr int kFieldW = 110;
constexpr int kRowH = 24;
constexpr int kRowTop = 34;
constexpr int kRowStep = 28;

// Row 0 starts at 34 and row 3 at 118. Row -1 is valid too and gives 6, where the column headings
// go.
int rowY(int row)
{
    return kRowTop + row * kRowStep;
}

// Seconds in a field to whole milliseconds, to the nearest.
int toMilliseconds(double seconds)
{
    // Adding a half before floor keeps a product such as 1233.9999 from losing a millisecond: it
    // still gives 1234.
    return static_cast<int>(std::floor(seconds * 1000.0 + 0.5));
}

// The order of the setters matters. QDoubleSpinBox rounds its range and value to the decimals in
// force and clamps the value to the range, so the decimals come first and the initial value last.
QDoubleSpinBox* realField(QWidget* page, const char* name, int x, int row, double min, double max, double step,
                          double initial)
{
    auto* w = new QDoubleSpinBox(page);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, rowY(row), kFieldW, kRowH);
    w->setDecimals(3);
    w->setRange(min, max);
    w->setSingleStep(step);
    w->setValue(initial);
    return w;
}

// The range is set before the value because a QSpinBox stops at 99 by default, which would cut the
// LED power's initial 100.
QSpinBox* wholeField(QWidget* page, const char* name, int x, int row, int min, int max, int step, int initial)
{
    auto* w = new QSpinBox(page);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, rowY(row), kFieldW, kRowH);
    w->setRange(min, max);
    w->setSingleStep(step);
    w->setValue(initial);
    return w;
}

QPushButton* markerButton(QWidget* page, const QString& name, int x, int row)
{
    auto* b = new QPushButton(page);
    b->setObjectName(name);
    // Centres the 16-pixel marker in the 24-pixel row, 4 pixels below its top.
    b->setGeometry(x, rowY(row) + (kRowH - 16) / 2, 16, 16);
    b->setFlat(true);
    return b;
}

// Copies one member from the fields into out, but only when it no longer equals the snapshot taken
// when the profile was shown. Otherwise out keeps the stored value it came with.
template <typename T>
void keepUntouched(Profile& out, const Profile& fields, const Profile& shown, T Profile::*member)
{
    if (fields.*member != shown.*member)
        out.*member = fields.*member;
}

}  // namespace

OrvoProfileEditForm::OrvoProfileEditForm(QWidget* parent, OrvoPrinterConfigManager* store)
    : OrvoPrinterEditForm(parent, store)
{
    // The widgets must exist before anything below touches them. The value fields are connected
    // last, so that giving them their initial values does not reach enableSave.
    setupUi();
    translateTexts();
    m_visibleIcon.addPixmap(QPixmap(QStringLiteral(":/image/icon_information_open_b.png")), QIcon::Normal,
                            QIcon::Off);
    m_hiddenIcon.addPixmap(QPixmap(QStringLiteral(":/image/icon_information_open.png")), QIcon::Normal,
                           QIcon::Off);
    QListWidget* list = listWidget();
    // The delegate commits the text before it closes the editor, so the item already shows the new
    // name here. Escape closes the editor without a commit, and renamedItem then sees no change.
    connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor) { editFinishSlot(editor); });
    connect(list, &QListWidget::itemClicked, this, &OrvoProfileEditForm::onItemClickedSlot);
    // Delete acts on the profile current in the list when it is pressed.
    connect(m_btnRemove, &QPushButton::pressed, this, &OrvoProfileEditForm::deleteCurrent);
    connectValueFields();
}

// ---- form ----

void OrvoProfileEditForm::setupUi()
{
    setObjectName(QStringLiteral("OrvoProfileEditForm"));
    setUpWindow(950, 633);
    m_title = addTitle(QStringLiteral("ProfileSettings"), QRect(0, 0, 950, 51));
    addCloseButton(QRect(930, 20, 16, 16));
    addList(QStringLiteral("listWidget_profiles"), QRect(20, 60, 321, 521));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setGeometry(350, 60, 591, 581);
    m_tabs->setTabPosition(QTabWidget::North);
    m_tabs->setElideMode(Qt::ElideMiddle);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setMovable(false);
    auto* slicePage = new QWidget();
    slicePage->setObjectName(QStringLiteral("tab_slice"));
    auto* resinPage = new QWidget();
    resinPage->setObjectName(QStringLiteral("tab_resin"));
    auto* gcodePage = new QWidget();
    gcodePage->setObjectName(QStringLiteral("tab_gcode"));
    m_tabs->addTab(slicePage, QString());
    m_tabs->addTab(resinPage, QString());
    m_tabs->addTab(gcodePage, QString());
    buildPrintTab(slicePage);
    buildResinTab(resinPage);
    buildGcodeTab(gcodePage);
    resinPage->setEnabled(false);
    gcodePage->setEnabled(false);
    m_tabs->setTabEnabled(1, false);
    m_tabs->setTabEnabled(2, false);
    m_tabs->setCurrentIndex(0);

    m_btnNew = addTextButton(this, QStringLiteral("btn_new"), QRect(20, 590, 75, 32));
    m_btnRemove = addTextButton(this, QStringLiteral("btn_remove"), QRect(100, 590, 75, 32));
    m_btnImport = addTextButton(this, QStringLiteral("btn_import"), QRect(180, 590, 75, 32));
    m_btnExport = addTextButton(this, QStringLiteral("btn_export"), QRect(260, 590, 75, 32));

    retranslateUi();
    // Connects the on_<object name>_<signal> slots by searching the children, so it has to run
    // after all of them are created and named. Changing an object name drops its slot. Delete is
    // connected by hand in the constructor because it acts on the press.
    QMetaObject::connectSlotsByName(this);
}

void OrvoProfileEditForm::buildPrintTab(QWidget* page)
{
    page->setStyleSheet(kValueStyle);
    // Labels are created without text and remembered with their source string, so retranslateUi
    // can translate them again later. The strings need QT_TR_NOOP where they are written, since
    // the tr call there only sees a variable.
    const auto label = [&](const char* text, int x, int row, int width = 150) {
        auto* l = new QLabel(page);
        l->setGeometry(x, rowY(row), width, kRowH);
        m_labels.emplace_back(l, text);
        return l;
    };
    label(QT_TR_NOOP("Normal"), kFieldX1, -1, kFieldW);
    label(QT_TR_NOOP("Initial"), kFieldX2, -1, kFieldW);

    label(QT_TR_NOOP("Layer Thickness:"), kLabelX, 0);
    m_thickness = realField(page, "thickness", kFieldX1, 0, 0.01, 0.99, 0.01, 0.1);
    label(QT_TR_NOOP("mm"), kUnitX1, 0, 55);
    label(QT_TR_NOOP("Initial Layers:"), kLabelX, 1);
    m_bottomLayers = wholeField(page, "bottomLayers", kFieldX1, 1, 1, 99, 1, 3);
    label(QT_TR_NOOP("Transition Layers:"), kLabelX, 2);
    m_transitionLayers = wholeField(page, "transition_layers", kFieldX1, 2, 0, 50, 1, 7);

    // A row with a "Normal" and an "Initial" field of one range and unit.
    const auto paired = [&](int row, const char* text, const char* normal, const char* initial, double min,
                            double max, double step, const char* unit, QDoubleSpinBox*& first,
                            QDoubleSpinBox*& second) {
        label(text, kLabelX, row);
        // The two spin box pointers are passed by reference, so this call is what sets the form's
        // own members.
        first = realField(page, normal, kFieldX1, row, min, max, step, 0);
        label(unit, kUnitX1, row, 55);
        second = realField(page, initial, kFieldX2, row, min, max, step, 0);
        label(unit, kUnitX2, row, 80);
    };
    paired(3, QT_TR_NOOP("Exposure Time:"), "topExposureTime", "bottomExposureTime", 0, 99, 0.1, QT_TR_NOOP("s"),
           m_topExposure, m_bottomExposure);
    paired(4, QT_TR_NOOP("Cool Down Time:"), "topCoolDownTime", "bottomCoolDownTime", 0, 99, 0.1, QT_TR_NOOP("s"),
           m_topCoolDown, m_bottomCoolDown);
    // This box stays hidden, yet it takes part in filling and reading the fields, so the profile's
    // cool-down point passes through it. Its index is the stored value, 0 to 3.
    m_coolPoint = new QComboBox(page);
    m_coolPoint->setObjectName(QStringLiteral("comboBox_cool"));
    m_coolPoint->setGeometry(kUnitX2, rowY(4), 80, kRowH);
    for (int i = 0; i < 4; ++i)
        m_coolPoint->addItem(QString(), i);
    m_coolPoint->hide();

    label(QT_TR_NOOP("Motor Speed:"), kLabelX, 5);
    // The speed ranges given here are only a start; updateContents sets them again for the printer
    // model.
    m_topSpeed = wholeField(page, "topSpeed", kFieldX1, 5, 10, 150, 10, 50);
    label(QT_TR_NOOP("mm/min"), kUnitX1, 5, 55);
    m_bottomSpeed = wholeField(page, "bottomSpeed", kFieldX2, 5, 10, 150, 10, 20);
    label(QT_TR_NOOP("mm/min"), kUnitX2, 5, 80);
    paired(6, QT_TR_NOOP("Rise Height:"), "topHeight", "bottomHeight", 0, 20, 1, QT_TR_NOOP("mm"), m_topHeight,
           m_bottomHeight);
    paired(7, QT_TR_NOOP("Shrink Internal:"), "shrink", "shrink_bottom", -3, 3, 0.01, QT_TR_NOOP("mm"), m_shrink,
           m_shrinkBottom);
    paired(8, QT_TR_NOOP("Shrink External:"), "shrink_out", "shrink_out_bottom", -3, 3, 0.01, QT_TR_NOOP("mm"),
           m_shrinkOut, m_shrinkOutBottom);

    label(QT_TR_NOOP("Anti-aliasing:"), kLabelX, 9);
    m_checkAa = new QCheckBox(page);
    m_checkAa->setObjectName(QStringLiteral("checkBox_aa"));
    m_checkAa->setGeometry(kFieldX1, rowY(9), 24, kRowH);
    m_labelGreyLevel = label(QT_TR_NOOP("Grey Level:"), kFieldX1 + 30, 9, 140);
    m_labelGreyLevel->setObjectName(QStringLiteral("label_gl"));
    m_greyLevel = new QComboBox(page);
    m_greyLevel->setObjectName(QStringLiteral("anti_aliasing_grey_level"));
    m_greyLevel->setGeometry(kFieldX2, rowY(9), kFieldW, kRowH);
    m_greyLevel->setMaxCount(9);
    // The nine entries run from 0 to 8 in order, so an entry's index equals its grey level;
    // fillFields and fieldsProfile depend on that.
    for (int i = 0; i <= 8; ++i)
        m_greyLevel->addItem(QString::number(i), i);

    label(QT_TR_NOOP("Image Blur:"), kLabelX, 10);
    m_checkBlur = new QCheckBox(page);
    m_checkBlur->setObjectName(QStringLiteral("checkBox_blur"));
    m_checkBlur->setGeometry(kFieldX1, rowY(10), 24, kRowH);
    m_labelKernel = label(QT_TR_NOOP("Kernel Size:"), kFieldX1 + 30, 10, 140);
    m_labelKernel->setObjectName(QStringLiteral("label_blur_v"));
    m_blur = new QComboBox(page);
    m_blur->setObjectName(QStringLiteral("blur"));
    m_blur->setGeometry(kFieldX2, rowY(10), kFieldW, kRowH);
    m_blur->setMaxCount(9);
    // The stored blur value is the index plus one: index 0 is kernel 3 with value 1, index 1 is
    // kernel 5 with value 2.
    m_blur->addItem(QStringLiteral("3"), 1);
    m_blur->addItem(QStringLiteral("5"), 2);
    m_blur->hide();
    m_labelKernel->hide();

    label(QT_TR_NOOP("Offset X:"), kLabelX, 11);
    m_offsetX = realField(page, "offsetX", kFieldX1, 11, 0.9, 1.1, 0.001, 1);
    label(QT_TR_NOOP("Offset Y:"), kLabelX, 12);
    m_offsetY = realField(page, "offsetY", kFieldX1, 12, 0.9, 1.1, 0.001, 1);
    label(QT_TR_NOOP("Offset Z:"), kLabelX, 13);
    m_offsetZ = realField(page, "offsetZ", kFieldX1, 13, 0.6, 1.1, 0.001, 1);
    label(QT_TR_NOOP("LED Power:"), kLabelX, 14);
    m_lightPower = wholeField(page, "lightPower", kFieldX1, 14, 1, 100, 1, 100);

    // Each row's marker sits just left of its widget.
    const struct { const char* name; int x; int row; } markers[] = {
        {"thickness_new", kMarkX1, 0}, {"bottomLayers_new", kMarkX1, 1}, {"transition_layers_new", kMarkX1, 2},
        {"topExposureTime_new", kMarkX1, 3}, {"bottomExposureTime_new", kMarkX2, 3},
        {"topCoolDownTime_new", kMarkX1, 4}, {"bottomCoolDownTime_new", kMarkX2, 4},
        {"topSpeed_new", kMarkX1, 5}, {"bottomSpeed_new", kMarkX2, 5}, {"topHeight_new", kMarkX1, 6},
        {"bottomHeight_new", kMarkX2, 6}, {"shrink_new", kMarkX1, 7}, {"shrink_bottom_new", kMarkX2, 7},
        {"shrink_out_new", kMarkX1, 8}, {"shrink_out_bottom_new", kMarkX2, 8},
        {"anti_aliasing_grey_level_new", kMarkX1, 9}, {"blur_new", kMarkX1, 10}, {"offsetX_new", kMarkX1, 11},
        {"offsetY_new", kMarkX1, 12}, {"offsetZ_new", kMarkX1, 13}, {"lightPower_new", kMarkX1, 14},
    };
    // The names must match those OrvoProfileChangeMarks::compare returns, because setChangeMarks
    // finds the buttons by name. A marker with no match here is skipped there without any message.
    for (const auto& m : markers)
        m_markers.push_back(markerButton(page, QLatin1String(m.name), m.x, m.row));

    m_btnShowHide = addTextButton(page, QStringLiteral("btn_ShowHide"), QRect(270, 490, 111, 32));
    // Checked means the current profile is hidden, and the caption then offers "Show".
    m_btnShowHide->setCheckable(true);
    m_btnSave = addTextButton(page, QStringLiteral("btn_save"), QRect(400, 490, 111, 32));
}

void OrvoProfileEditForm::buildResinTab(QWidget* page)
{
    page->setStyleSheet(kValueStyle);
    const char* const texts[] = {QT_TR_NOOP("Currency:"), QT_TR_NOOP("Resin Density:"), QT_TR_NOOP("Resin Cost:")};
    for (int row = 0; row < 3; ++row) {
        auto* l = new QLabel(page);
        l->setGeometry(kLabelX, rowY(row), 150, kRowH);
        m_labels.emplace_back(l, texts[row]);
    }
    auto* currency = new QLineEdit(page);
    currency->setObjectName(QStringLiteral("currency"));
    currency->setGeometry(kFieldX1, rowY(0), kFieldW, kRowH);
    realField(page, "density", kFieldX1, 1, 0, 99, 0.1, 0);
    realField(page, "cost", kFieldX1, 2, 0, 9999, 0.1, 0);
}

void OrvoProfileEditForm::buildGcodeTab(QWidget* page)
{
    page->setStyleSheet(kValueStyle);
    const struct { const char* name; const char* text; } editors[] = {
        {"start", QT_TR_NOOP("Start:")}, {"interLayer", QT_TR_NOOP("Interlayer:")}, {"end", QT_TR_NOOP("End:")}};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(page);
        l->setGeometry(kLabelX, 10 + i * 170, 150, kRowH);
        m_labels.emplace_back(l, editors[i].text);
        auto* e = new QTextEdit(page);
        e->setObjectName(QLatin1String(editors[i].name));
        e->setGeometry(kLabelX, 36 + i * 170, 560, 130);
    }
}

void OrvoProfileEditForm::retranslateUi()
{
    setWindowTitle(tr("Profile Settings"));
    m_title->setText(tr("Profile Settings"));
    // Translates the source strings collected while the tabs were built; a label created without
    // being added to m_labels would keep an empty text.
    for (const auto& [label, text] : m_labels)
        label->setText(tr(text));
    m_tabs->setTabText(0, tr("Print"));
    m_tabs->setTabText(1, tr("Resin"));
    m_tabs->setTabText(2, tr("Gcode"));
    m_btnNew->setText(tr("New"));
    m_btnRemove->setText(tr("Delete"));
    m_btnImport->setText(tr("Import"));
    m_btnExport->setText(tr("Export"));
    m_btnSave->setText(tr("Save"));
    m_btnShowHide->setText(m_btnShowHide->isChecked() ? tr("Show") : tr("Hide"));
    m_lightPower->setSuffix(tr("%"));
    // The captions follow the cool-down point's values, so their order must not change.
    m_coolPoint->setItemText(0, tr("Before Light"));
    m_coolPoint->setItemText(1, tr("After Light"));
    m_coolPoint->setItemText(2, tr("Both"));
    m_coolPoint->setItemText(3, tr("Before Down"));
    m_checkAa->setText(QString());
    m_checkBlur->setText(QString());
    for (QPushButton* marker : m_markers)
        marker->setText(QString());
}

// Keeps the message texts ready in m_texts. They are fixed when this runs, so it has to run again
// after a language change, as retranslate does.
void OrvoProfileEditForm::translateTexts()
{
    m_texts.warning = tr("Warning");
    m_texts.confirm = tr("Confirm");
    m_texts.saveQuestion = tr("Do you want to save the changes?");
    m_texts.save = tr("Save");
    m_texts.cancel = tr("Cancel");
    m_texts.lastOne = tr("The profile cannot be deleted. At least one profile is required.");
    m_texts.invalidName = tr("The profile name is not valid.");
    m_texts.ok = tr("OK");
    m_texts.open = tr("Open");
    m_texts.filter = tr("Config file (*.ocfg)");
    m_texts.builtinDelete = tr("The default profile cannot be deleted!");
    // The %u here and the %n below are not QString::arg placeholders; importManufacturerFile fills
    // them in with replace, which also covers both places where %u stands.
    m_texts.manufacturerQuestion =
        tr("The imported profile's Manufacturer is %u. Are you sure you want to import it and switch to %u?");
    m_texts.duplicateTitle = tr("Replace or Skip Files");
    m_texts.duplicateText = tr("The destination has %n files with the same names");
    m_texts.replace = tr("Replace");
    m_texts.skip = tr("Skip");
    m_texts.exportFailed = tr("The profiles could not be exported to %1: %2");
    m_texts.importFailed = tr("The profiles could not be imported from %1: %2");
}

void OrvoProfileEditForm::retranslate()
{
    translateTexts();
    retranslateUi();
}

// The blur box is left out because its toggled slot calls enableSave itself. Anti-aliasing uses
// clicked, which a setChecked from code does not emit, so filling the fields does not count as an
// edit there.
void OrvoProfileEditForm::connectValueFields()
{
    const auto edited = [this] { enableSave(); };
    for (QDoubleSpinBox* w : {m_thickness, m_topExposure, m_bottomExposure, m_topCoolDown, m_bottomCoolDown,
                              m_topHeight, m_bottomHeight, m_shrink, m_shrinkBottom, m_shrinkOut, m_shrinkOutBottom,
                              m_offsetX, m_offsetY, m_offsetZ})
        connect(w, &QDoubleSpinBox::valueChanged, this, edited);
    for (QSpinBox* w : {m_bottomLayers, m_transitionLayers, m_topSpeed, m_bottomSpeed, m_lightPower})
        connect(w, &QSpinBox::valueChanged, this, edited);
    connect(m_greyLevel, &QComboBox::currentIndexChanged, this, edited);
    connect(m_blur, &QComboBox::currentIndexChanged, this, edited);
    connect(m_checkAa, &QCheckBox::clicked, this, edited);
}

void OrvoProfileEditForm::setProfileEnabled(bool enabled)
{
    // The Show/Hide button is not in this list: a built-in profile cannot be edited, deleted or
    // exported, but it can still be hidden.
    const QList<QWidget*> widgets = {
        m_thickness, m_bottomLayers, m_transitionLayers, m_topExposure, m_bottomExposure, m_topCoolDown,
        m_bottomCoolDown, m_topSpeed, m_bottomSpeed, m_topHeight, m_bottomHeight, m_shrink, m_shrinkBottom,
        m_shrinkOut, m_shrinkOutBottom, m_checkAa, m_greyLevel, m_checkBlur, m_blur, m_offsetX, m_offsetY,
        m_offsetZ, m_lightPower, m_btnRemove, m_btnExport, m_btnSave};
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

void OrvoProfileEditForm::clearChangeMarks()
{
    for (QPushButton* marker : m_markers)
        marker->setStyleSheet(QString());
}

// Runs from the box's signal and also directly from fillFields, because toggled is not emitted
// when the state stays the same and the grey level must still be shown or hidden. The setChecked
// call does not loop, since it emits nothing once the state matches.
void OrvoProfileEditForm::on_checkBox_aa_toggled(bool checked)
{
    m_checkAa->setChecked(checked);
    m_greyLevel->setVisible(checked);
    m_labelGreyLevel->setVisible(checked);
}

void OrvoProfileEditForm::on_checkBox_blur_toggled(bool checked)
{
    m_checkBlur->setChecked(checked);
    m_blur->setVisible(checked);
    m_labelKernel->setVisible(checked);
    // Also reached while a profile is being filled in; showProfile switches Save off again
    // afterwards.
    enableSave();
}

void OrvoProfileEditForm::enableSave()
{
    // A built-in profile stays read-only, so changes in its fields never switch Save on.
    if (!isBuiltin(curProfile.name))
        m_btnSave->setEnabled(true);
}

bool OrvoProfileEditForm::isBuiltin(const QString& name) const
{
    Profile found;
    // The name counts as built-in when the store finds a default profile with it; the profile
    // itself is not needed.
    return m_store->getDefaultProfileByName(m_printerType, m_printerSn, name, found);
}

// ---- fields ----

void OrvoProfileEditForm::fillFields(const Profile& p)
{
    // The widgets clamp and round what they are given, so the fields may differ from p afterwards.
    // Their change signals reach enableSave, so the caller has to switch Save off once this is
    // done.
    m_thickness->setValue(p.thickness);
    m_bottomLayers->setValue(p.bottomLayers);
    m_transitionLayers->setValue(p.transitionLayers);
    // Stored milliseconds become seconds, so 2500 shows as 2.5; toMilliseconds goes the other way.
    m_topExposure->setValue(p.exposure * 0.001);
    m_bottomExposure->setValue(p.exposureBottom * 0.001);
    m_topCoolDown->setValue(p.cooldown * 0.001);
    m_bottomCoolDown->setValue(p.cooldownBottom * 0.001);
    // A stored point outside 0 to 3 is shown as the first entry.
    m_coolPoint->setCurrentIndex(p.cooldownPoint >= 0 && p.cooldownPoint <= 3 ? p.cooldownPoint : 0);
    // The speed field takes whole numbers, so 55.9 shows as 55. The stored 55.9 survives as long
    // as the field is left alone.
    m_topSpeed->setValue(static_cast<int>(p.speed));
    m_bottomSpeed->setValue(static_cast<int>(p.speedBottom));
    m_topHeight->setValue(p.height);
    m_bottomHeight->setValue(p.heightBottom);
    // Any level other than 0 ticks the box, while fieldsProfile reads a ticked box as 1. A stored
    // level of 2 is therefore kept unless the box is changed.
    on_checkBox_aa_toggled(p.antiAliasingLevel != 0);
    m_greyLevel->setCurrentIndex(p.antiAliasingGreyLevel);
    on_checkBox_blur_toggled(p.checkBlur == 1);
    // Blur values 1 and 2 become indexes 0 and 1; anything else selects kernel 3.
    m_blur->setCurrentIndex(p.blur == 1 || p.blur == 2 ? p.blur - 1 : 0);
    // The limits work on copies because p is const, and on the inner and outer value together, so
    // both are settled before either field is set.
    double in = p.shrinkIn;
    double out = p.shrinkOut;
    OrvoPrinterConfigFormat::limitShrinkPair(in, out);
    m_shrink->setValue(in);
    m_shrinkOut->setValue(out);
    in = p.shrinkInBottom;
    out = p.shrinkOutBottom;
    OrvoPrinterConfigFormat::limitShrinkPair(in, out);
    m_shrinkBottom->setValue(in);
    m_shrinkOutBottom->setValue(out);
    m_offsetX->setValue(p.offsetX);
    m_offsetY->setValue(p.offsetY);
    m_offsetZ->setValue(p.offsetZ);
    m_lightPower->setValue(p.ledPower);
}

Profile OrvoProfileEditForm::fieldsProfile() const
{
    // The name and the visibility flags have no field and keep their defaults here, so this result
    // is not a complete profile; editedProfile supplies the rest from curProfile.
    Profile p;
    p.thickness = m_thickness->value();
    p.bottomLayers = m_bottomLayers->value();
    p.transitionLayers = m_transitionLayers->value();
    p.exposure = toMilliseconds(m_topExposure->value());
    p.exposureBottom = toMilliseconds(m_bottomExposure->value());
    p.cooldown = toMilliseconds(m_topCoolDown->value());
    p.cooldownBottom = toMilliseconds(m_bottomCoolDown->value());
    p.cooldownPoint = m_coolPoint->currentIndex();
    p.speed = static_cast<float>(m_topSpeed->value());
    p.speedBottom = static_cast<float>(m_bottomSpeed->value());
    p.height = static_cast<float>(m_topHeight->value());
    p.heightBottom = static_cast<float>(m_bottomHeight->value());
    p.antiAliasingLevel = m_checkAa->isChecked() ? 1 : 0;
    p.antiAliasingGreyLevel = m_greyLevel->currentIndex();
    p.checkBlur = m_checkBlur->isChecked() ? 1 : 0;
    // With the box unticked the kernel reads as 0. Since the snapshot was read the same way, a
    // stored kernel of an unblurred profile counts as untouched and is kept.
    p.blur = m_checkBlur->isChecked() ? m_blur->currentIndex() + 1 : 0;
    p.shrinkIn = m_shrink->value();
    p.shrinkOut = m_shrinkOut->value();
    p.shrinkInBottom = m_shrinkBottom->value();
    p.shrinkOutBottom = m_shrinkOutBottom->value();
    p.offsetX = static_cast<float>(m_offsetX->value());
    p.offsetY = static_cast<float>(m_offsetY->value());
    p.offsetZ = static_cast<float>(m_offsetZ->value());
    p.ledPower = m_lightPower->value();
    return p;
}

// A field still showing what showProfile put there keeps the stored value,
// so a value the field clamps or rounds for display is never written back.
Profile OrvoProfileEditForm::editedProfile() const
{
    const Profile fields = fieldsProfile();
    // Starting from curProfile keeps what the fields cannot show. With a stored thickness of
    // 0.1234 the field shows 0.123 and so does the snapshot; if it is not edited the result stays
    // 0.1234, and an edit to 0.15 gives 0.15. A new profile value needs its own line below, or its
    // edits are lost.
    Profile p = curProfile;
    keepUntouched(p, fields, m_shownFields, &Profile::thickness);
    keepUntouched(p, fields, m_shownFields, &Profile::bottomLayers);
    keepUntouched(p, fields, m_shownFields, &Profile::transitionLayers);
    keepUntouched(p, fields, m_shownFields, &Profile::exposure);
    keepUntouched(p, fields, m_shownFields, &Profile::exposureBottom);
    keepUntouched(p, fields, m_shownFields, &Profile::cooldown);
    keepUntouched(p, fields, m_shownFields, &Profile::cooldownBottom);
    keepUntouched(p, fields, m_shownFields, &Profile::cooldownPoint);
    keepUntouched(p, fields, m_shownFields, &Profile::speed);
    keepUntouched(p, fields, m_shownFields, &Profile::speedBottom);
    keepUntouched(p, fields, m_shownFields, &Profile::height);
    keepUntouched(p, fields, m_shownFields, &Profile::heightBottom);
    keepUntouched(p, fields, m_shownFields, &Profile::antiAliasingLevel);
    keepUntouched(p, fields, m_shownFields, &Profile::antiAliasingGreyLevel);
    keepUntouched(p, fields, m_shownFields, &Profile::checkBlur);
    keepUntouched(p, fields, m_shownFields, &Profile::blur);
    keepUntouched(p, fields, m_shownFields, &Profile::shrinkIn);
    keepUntouched(p, fields, m_shownFields, &Profile::shrinkOut);
    keepUntouched(p, fields, m_shownFields, &Profile::shrinkInBottom);
    keepUntouched(p, fields, m_shownFields, &Profile::shrinkOutBottom);
    keepUntouched(p, fields, m_shownFields, &Profile::offsetX);
    keepUntouched(p, fields, m_shownFields, &Profile::offsetY);
    keepUntouched(p, fields, m_shownFields, &Profile::offsetZ);
    keepUntouched(p, fields, m_shownFields, &Profile::ledPower);
    return p;
}

// Besides answering, it leaves the edited values in newProfile, which saveEdits then writes. An
// empty name means no profile has been shown yet, so there is nothing to compare.
bool OrvoProfileEditForm::profileParaIsChanged()
{
    if (curProfile.name.isEmpty())
        return false;
    newProfile = editedProfile();
    newProfile.name = curProfile.name;
    newProfile.visiable = curProfile.visiable;
    newProfile.visiableNew = curProfile.visiableNew;
    return !OrvoPrinterConfigManager::isSameProfile(newProfile, curProfile);
}

void OrvoProfileEditForm::setChangeMarks(const Profile& shown, const Profile& server)
{
    // Both cases are handled for each marker, so one lit for an earlier profile goes dark when its
    // value now agrees.
    for (const OrvoProfileChangeMarks::Mark& mark : OrvoProfileChangeMarks::compare(shown, server)) {
        QPushButton* marker = findChild<QPushButton*>(mark.marker);
        if (!marker)
            continue;
        if (mark.set) {
            marker->setStyleSheet(kMarkStyle);
            marker->setToolTip(mark.toolTip);
        } else {
            marker->setStyleSheet(QString());
        }
    }
}

// ---- list ----

void OrvoProfileEditForm::updateContents()
{
    // Models starting with "TOLK" take speeds of 100 to 1500 in steps of 100, the others 10 to 150
    // in steps of 10. This comes before the list is rebuilt, because that shows a profile: a speed
    // of 800 filled in under the narrower range would be cut to 150.
    const bool tolk = m_printerType.startsWith(QLatin1String("TOLK"));
    for (QSpinBox* speed : {m_topSpeed, m_bottomSpeed}) {
        speed->setRange(tolk ? 100 : 10, tolk ? 1500 : 150);
        speed->setSingleStep(tolk ? 100 : 10);
    }
    m_printerProperty = m_store->getPrinterProperty(m_printerType);
    updateCurrentProfiles();
    refreshProfileList();
}

void OrvoProfileEditForm::updateCurrentProfiles()
{
    // Emptied first, so a model that the user's configuration does not hold ends with no profiles.
    // The store is told to reload for this printer and manufacturer before it is asked for them.
    m_profiles.clear();
    m_store->reloadFiltered(m_printerType, m_printerSn, m_company);
    if (m_store->hasUserDeviceType(m_printerType))
        m_profiles = m_store->getCompanyPrinterProperty(m_printerType, m_printerSn, m_company).profiles;
}

// Only adds the row; m_profiles must already hold the profile before the row is clicked, because
// showProfile looks it up there by name.
QListWidgetItem* OrvoProfileEditForm::appendProfileItem(const Profile& p, Qt::Alignment alignment)
{
    QListWidgetItem* item = appendItem(p.name, alignment);
    item->setIcon(p.visiable ? m_visibleIcon : m_hiddenIcon);
    return item;
}

void OrvoProfileEditForm::refreshProfileList()
{
    m_tabs->setVisible(!m_profiles.isEmpty());
    m_btnExport->setEnabled(!m_profiles.isEmpty());
    m_btnRemove->setEnabled(!m_profiles.isEmpty());
    m_serverProfiles = m_store->getPrinterPropertyFromUserMemory(m_printerType, m_printerSn, m_company).profiles;
    // Set before the click below, so that onItemClickedSlot does not ask about edits belonging to
    // the profile that was shown before the rebuild.
    m_listRebuilt = true;
    clearList();
    for (const Profile& p : m_profiles)
        appendProfileItem(p, kNewItemAlignment);
    // When no row has the name to select, nothing is clicked and m_listRebuilt stays true, so the
    // user's first click does not ask about saving either.
    if (QListWidgetItem* selected = lastItemNamed(m_selectName)) {
        listWidget()->setCurrentItem(selected);
        clickItem(selected);
    }
}

void OrvoProfileEditForm::reloadAfterFailure()
{
    // After the store refuses a change, the list is built again from what the store now holds, so
    // rows and stored profiles agree.
    updateCurrentProfiles();
    refreshProfileList();
}

void OrvoProfileEditForm::saveEdits()
{
    // Needs newProfile as profileParaIsChanged has just left it. A failure returns without
    // rebuilding the list, since a rebuild would delete the clicked item that onItemClickedSlot
    // still uses.
    if (!m_store->updateProfile(m_printerType, m_printerSn, curProfile.name, newProfile, m_company))
        return;
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(curProfile.name);
}

void OrvoProfileEditForm::offerToSaveEdits()
{
    // The question is asked only when something changed; answer 1 is Save, and any other answer
    // leaves the store as it is.
    if (profileParaIsChanged() && ask(m_texts.confirm, m_texts.saveQuestion, m_texts.save, m_texts.cancel) == 1)
        saveEdits();
}

void OrvoProfileEditForm::onItemClickedSlot(QListWidgetItem* item)
{
    if (!item)
        return;
    m_tabs->show();
    // Must come before showProfile, which overwrites both the fields and curProfile. Code that
    // wants no question sets curProfile to the item's profile before clicking it.
    if (!m_listRebuilt && item->text() != curProfile.name)
        offerToSaveEdits();
    const bool builtin = isBuiltin(item->text());
    // Rows are created editable, so a built-in profile's row loses that flag here and a profile
    // the user may rename gets it back.
    item->setFlags(builtin ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
    showProfile(item->text());
    Q_EMIT editProfileFinished(curProfile.name);
    m_listRebuilt = false;
}

void OrvoProfileEditForm::showProfile(const QString& name)
{
    // If the name is not among the loaded profiles, curProfile stays as it was and the rest of the
    // method shows it again.
    for (const Profile& p : m_profiles) {
        if (p.name != name)
            continue;
        curProfile = p;
        setProfileEnabled(!isBuiltin(name));
        m_btnShowHide->setEnabled(true);
        break;
    }
    clearChangeMarks();
    // The limited pairs go into curProfile itself, so the markers and the check for changes work
    // with the same shrink values the fields show.
    OrvoPrinterConfigFormat::limitShrinkPair(curProfile.shrinkIn, curProfile.shrinkOut);
    OrvoPrinterConfigFormat::limitShrinkPair(curProfile.shrinkInBottom, curProfile.shrinkOutBottom);
    // A profile with visiableNew set gets no markers. Otherwise the first server profile of the
    // same name is the one compared; without one the markers stay cleared.
    if (!curProfile.visiableNew) {
        for (const Profile& server : m_serverProfiles) {
            if (server.name != curProfile.name)
                continue;
            m_serverProfile = server;
            setChangeMarks(curProfile, m_serverProfile);
            break;
        }
    }
    fillFields(curProfile);
    m_btnShowHide->setChecked(!curProfile.visiable);
    m_btnShowHide->setText(curProfile.visiable ? tr("Hide") : tr("Show"));
    // Has to follow both setProfileEnabled and fillFields, since either of them can switch Save
    // on.
    m_btnSave->setEnabled(false);
    // The snapshot is read back from the widgets after filling, so it contains their clamping and
    // rounding; taken earlier, it would make untouched fields look edited.
    m_shownFields = fieldsProfile();
}

void OrvoProfileEditForm::on_listWidget_profiles_itemDoubleClicked(QListWidgetItem* item)
{
    if (item)
        m_oldName = item->text();
}

void OrvoProfileEditForm::editFinishSlot(QWidget* editor)
{
    QListWidgetItem* item = renamedItem(editor);
    if (!item)
        return;
    Profile renamed;
    bool known = false;
    // The rename starts from the loaded profile and not from the fields, so edits not yet saved
    // are not written along with the new name.
    for (const Profile& p : m_profiles) {
        if (p.name == m_oldName) {
            renamed = p;
            known = true;
            break;
        }
    }
    Profile existing;
    const bool taken = m_store->getProfileByName(m_printerType, m_printerSn, m_newName, existing);
    renamed.name = m_newName;
    // The checks run from left to right, so the store is changed only for a known profile with a
    // free, non-empty name. A refusal by the store gives the same warning as a bad name.
    if (!known || taken || m_newName.isEmpty() ||
        !m_store->updateProfile(m_printerType, m_printerSn, m_oldName, renamed, m_company)) {
        refuseRename(item, m_texts.warning, m_texts.invalidName, m_texts.ok);
        return;
    }
    acceptRename(item);
    // If the shown profile was the one renamed, curProfile must follow, because later saves
    // address the store by its name.
    if (curProfile.name == m_oldName)
        curProfile.name = m_newName;
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(m_newName);
}

// ---- buttons ----

void OrvoProfileEditForm::on_btn_save_clicked()
{
    // The edits are saved under the current name and with the current visibility, both of which
    // are changed elsewhere and not by Save.
    newProfile = editedProfile();
    newProfile.name = curProfile.name;
    newProfile.visiable = curProfile.visiable;
    if (!m_store->updateProfile(m_printerType, m_printerSn, curProfile.name, newProfile, m_company)) {
        reloadAfterFailure();
        return;
    }
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(curProfile.name);
    // Only after the store has accepted them do the new values become the baseline. With the
    // snapshot renewed too, the next change is measured against what was just saved.
    curProfile = newProfile;
    m_shownFields = fieldsProfile();
    m_btnSave->setEnabled(false);
}

void OrvoProfileEditForm::on_btn_new_clicked()
{
    m_tabs->show();
    // Comes before anything is added, while curProfile and the fields still describe the profile
    // being left.
    offerToSaveEdits();
    listWidget()->clearSelection();
    Profile p;
    m_store->getDefaultProfile(m_printerType, p);
    // A new profile is offered in the job panel's list from the start.
    p.visiable = true;
    OrvoPrinterProperty printer = m_printerProperty;
    // A virtual printer goes in with the model's own record. Otherwise the record with this serial
    // is used if the user's configuration knows the model; if not, the model's record is saved
    // first and this manufacturer's profiles are removed from it, so the new profile does not join
    // them.
    if (!kVirtualPrinters.contains(m_printerSn)) {
        if (m_store->hasUserDeviceType(m_printerType)) {
            printer = m_store->getPrinterPropertyBySn(m_printerType, m_printerSn);
        } else {
            m_store->savePrinterProperty(m_printerProperty);
            m_store->removeCompanyProfiles(m_printerType, m_company);
        }
    }
    p.name = m_store->uniqueProfileName(m_printerType, m_printerSn, tr("New Profile"));
    // An empty name means the store found none to offer, and is treated like a failed add.
    if (p.name.isEmpty() || !m_store->addProfile(printer, p, m_printerType, m_printerSn, m_company)) {
        reloadAfterFailure();
        return;
    }
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(p.name);
    QListWidgetItem* item = appendProfileItem(p, kNewItemAlignment);
    // Set before the click so that the names match and onItemClickedSlot does not ask to save the
    // previous profile a second time.
    curProfile = p;
    listWidget()->setCurrentItem(item);
    clickItem(item);
}

void OrvoProfileEditForm::deleteCurrent()
{
    QListWidgetItem* item = itemToDelete(m_texts.warning, m_texts.lastOne, m_texts.ok);
    if (!item)
        return;
    QListWidget* list = listWidget();
    list->clearSelection();
    // The name is copied because the item is deleted before the method ends.
    const QString name = item->text();
    if (isBuiltin(name)) {
        warn(m_texts.warning, m_texts.builtinDelete, m_texts.ok);
        return;
    }
    if (!m_store->deleteProfile(m_printerType, m_printerSn, name, m_company)) {
        reloadAfterFailure();
        return;
    }
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(name);
    // Deleting a QListWidgetItem also takes its row out of the list, so the counts below no longer
    // include it.
    delete item;
    // curProfile still names the deleted profile. Moving it to the last row's profile keeps the
    // click that follows from offering to save edits to a profile that is gone.
    if (QListWidgetItem* last = list->item(list->count() - 1)) {
        for (const Profile& p : m_profiles) {
            if (p.name == last->text()) {
                curProfile = p;
                break;
            }
        }
    }
    clickLastItem();
}

void OrvoProfileEditForm::on_btn_ShowHide_clicked(bool checked)
{
    QListWidgetItem* item = listWidget()->currentItem();
    if (!item)
        return;
    item->setIcon(checked ? m_hiddenIcon : m_visibleIcon);
    m_btnShowHide->setText(checked ? tr("Show") : tr("Hide"));
    // The visibility goes to the store at once, without Save, and leaves edits in the fields
    // alone.
    m_store->setProfileVisible(m_printerType, m_printerSn, m_company, curProfile.name, !checked);
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(curProfile.name);
    // Save takes the visibility from curProfile, so without this line a later save would undo the
    // change.
    curProfile.visiable = !checked;
}

void OrvoProfileEditForm::on_btn_import_clicked()
{
    translateTexts();
    offerToSaveEdits();
    const QList<QUrl> chosen = OrvoOpenDialog::ask(this, m_texts.open, m_texts.filter);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first().toLocalFile();
    listWidget()->clearSelection();
    QList<Profile> read;
    // The check comes first, and its result decides the way on: a plain profile list arrives in
    // read and is added from there, while other files are handed on by path and may need a
    // question first.
    const ProfileImportResult r = m_store->checkImport(path, read, m_printerType, m_printerSn, m_company);
    switch (r.kind) {
    case ProfileImportResult::Kind::Failed:
        warn(m_texts.warning, m_texts.importFailed.arg(path, r.reason), m_texts.ok);
        return;
    case ProfileImportResult::Kind::ProfileList:
        importProfileList(path, read);
        return;
    default:
        importManufacturerFile(path, r);
        return;
    }
}

void OrvoProfileEditForm::importManufacturerFile(const QString& path, const ProfileImportResult& checked)
{
    m_tabs->show();
    // Skip is the mode for files that raise no question about duplicates.
    ProfileImportMode mode = ProfileImportMode::Skip;
    if (checked.kind == ProfileImportResult::Kind::Duplicates) {
        // Works on a copy, so the placeholder in m_texts is still there for the next import.
        const QString text = QString(m_texts.duplicateText).replace(QStringLiteral("%n"), QString::number(checked.count));
        const int k = ask(m_texts.duplicateTitle, text, m_texts.replace, m_texts.skip);
        // A result that is neither button cancels the import before anything is written.
        if (k != 1 && k != 2)
            return;
        mode = k == 1 ? ProfileImportMode::Replace : ProfileImportMode::Skip;
    } else if (checked.kind == ProfileImportResult::Kind::OtherManufacturer) {
        const QString text = QString(m_texts.manufacturerQuestion).replace(QStringLiteral("%u"), checked.name);
        if (ask(m_texts.confirm, text, m_texts.save, m_texts.cancel) != 1)
            return;
    }
    const ProfileImportResult r = m_store->importProfiles(path, m_printerType, m_printerSn, m_company, mode);
    // A failure is reported but does not end the method: the profiles are read again and the list
    // rebuilt either way.
    if (r.kind == ProfileImportResult::Kind::Failed)
        warn(m_texts.warning, m_texts.importFailed.arg(path, r.reason), m_texts.ok);
    updateCurrentProfiles();
    Q_EMIT editProfileFinishedNew(QString());
    refreshProfileList();
}

void OrvoProfileEditForm::importProfileList(const QString& path, QList<Profile> profiles)
{
    if (profiles.isEmpty())
        return;
    // As for a new profile, a model the user's configuration does not hold is saved first and this
    // manufacturer's profiles are removed before the imported ones are added.
    if (!m_store->hasUserDeviceType(m_printerType)) {
        m_store->savePrinterProperty(m_printerProperty);
        m_store->removeCompanyProfiles(m_printerType, m_company);
    }
    // All profiles go to the store in one call, so rows are added to the list only when the whole
    // call succeeded.
    if (!m_store->addProfiles(m_printerProperty, profiles, m_printerType, m_printerSn, m_company)) {
        warn(m_texts.warning,
             m_texts.importFailed.arg(path, tr("the printer configuration cannot take them.")), m_texts.ok);
        reloadAfterFailure();
        return;
    }
    updateCurrentProfiles();
    Q_EMIT editProfileFinished(profiles.first().name);
    for (const Profile& p : profiles) {
        QListWidgetItem* item = appendProfileItem(p, kImportedItemAlignment);
        // Clicking the rows one after another shows each profile and leaves the last one selected.
        // Setting curProfile first keeps those clicks from asking about saving.
        curProfile = p;
        listWidget()->setCurrentItem(item);
        clickItem(item);
    }
}

void OrvoProfileEditForm::on_btn_export_clicked()
{
    const QString path = OrvoSaveDialog::ask(this, tr("Save"), QStringLiteral("Config file (*.ocfg)"));
    if (path.isEmpty())
        return;
    QList<Profile> chosen;
    // The list allows a single selection, so at most one profile is collected. Its values come
    // from the loaded profiles, so unsaved edits in the fields are not exported.
    for (const QListWidgetItem* item : listWidget()->selectedItems()) {
        for (const Profile& p : m_profiles) {
            if (p.name == item->text()) {
                chosen.append(p);
                break;
            }
        }
    }
    QString error;
    if (!m_store->exportProfiles(path, chosen, &error))
        warn(m_texts.warning, m_texts.exportFailed.arg(path, error), m_texts.ok);
}

void OrvoProfileEditForm::on_btn_close_clicked()
{
    // Filling the form from the loaded profile again drops unsaved edits without a question, so
    // the window does not reopen with them.
    showProfile(curProfile.name);
    hide();
}
