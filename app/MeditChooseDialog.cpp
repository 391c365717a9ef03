/*
 * Shows one check box per model path and collects the ticked paths in m_selectedFiles. The caller
 * runs setFiles, then fillModelList, then shows the dialog and reads selectedFiles once it was
 * accepted. A change of a box rebuilds the selection from the rows, and the button slots decide by
 * that selection whether the dialog may close.
 */
#include "app/MeditChooseDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>

// Plain pointers; the dialog is the Qt parent of these widgets and deletes them.
struct MeditChooseDialog::Form
{
    QListWidget* listWidget = nullptr;
    QCheckBox* checkBox = nullptr;
    QLabel* label = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

namespace {

const char kMeditListStyle[] =
    "QListWidget{border:1px solid gray; color:black; }QListWidget::Item{padding-top:0px; padding-bottom:0px; }"
    "QListWidget::Item:hover{background:skyblue; }QListWidget::item:selected{background:lightgray; color:red; }"
    "QListWidget::item:selected:!active{border-width:0px; background:#DDDDDD; }";
constexpr int kMeditRowHeight = 40;

// The dialog has no layout, so the list keeps this place and size. It ends at y 211, and the check
// box, the hint and the button follow at 220, 250 and 270.
QListWidget* buildMeditList(QDialog* dialog)
{
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("listWidget"));
    list->setGeometry(21, 30, 391, 181);
    list->setEnabled(true);
    list->setLayoutDirection(Qt::LeftToRight);
    list->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("background-color: #404040;"));
    list->setLineWidth(1);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setResizeMode(QListView::Adjust);
    list->setLayoutMode(QListView::SinglePass);
    list->setSpacing(0);
    list->setViewMode(QListView::ListMode);
    return list;
}

}  // namespace

MeditChooseDialog::MeditChooseDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Form>())
{
    setObjectName(QStringLiteral("MeditChooseDialog"));
    setWindowModality(Qt::ApplicationModal);
    resize(432, 309);
    setStyleSheet(QStringLiteral("background-color: #404040;"));
    setWindowTitle(QCoreApplication::translate("MeditChooseDialog", "Model List"));

    ui->listWidget = buildMeditList(this);
    ui->checkBox = new QCheckBox(this);
    ui->checkBox->setObjectName(QStringLiteral("checkBox"));
    ui->checkBox->setGeometry(20, 220, 391, 18);
    ui->checkBox->setText(QCoreApplication::translate("MeditChooseDialog", "Keep original coordinates"));
    ui->label = new QLabel(this);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label->setGeometry(20, 250, 391, 16);
    ui->label->setText(QCoreApplication::translate("MeditChooseDialog", "Please select at least one model to load."));
    ui->buttonBox = new QDialogButtonBox(this);
    ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    ui->buttonBox->setGeometry(300, 270, 111, 32);
    ui->buttonBox->setOrientation(Qt::Horizontal);
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    // Binds the on_buttonBox slots by the name set above, so it has to come after the box was
    // named. checkBoxStateChanged lacks that prefix and is connected row by row in fillModelList.
    QMetaObject::connectSlotsByName(this);

    ui->label->show();
    setFocusPolicy(Qt::StrongFocus);
}

MeditChooseDialog::~MeditChooseDialog() = default;

// Appends, so a second call adds to the earlier paths instead of replacing them.
void MeditChooseDialog::setFiles(const QStringList& files)
{
    m_allFiles.append(files);
    m_selectedFiles.append(files);
}

// "C:\a\b.stl" gives "b.stl". "/a/b.stl" has no backslash, comes back as one part and is split
// again at "/". A path that ends in its separator gives an empty name. split returns at least one
// part, so last() has an element even for an empty path.
QString MeditChooseDialog::fileNameOf(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() == 1)
        parts = path.split(QLatin1Char('/'));
    return parts.last();
}

// Meant to run once, after setFiles: it adds a row for each path without clearing earlier rows,
// and row numbers have to match path numbers.
void MeditChooseDialog::fillModelList()
{
    // Replaces the plain grey style that buildMeditList gave the list.
    ui->listWidget->setStyleSheet(QString::fromLatin1(kMeditListStyle));
    for (const QString& path : m_allFiles) {
        // Passing the list to the constructor already appends the item as a new row.
        auto* item = new QListWidgetItem(ui->listWidget);
        item->setSizeHint(QSize(item->sizeHint().width(), kMeditRowHeight));
        auto* box = new QCheckBox(ui->listWidget);
        box->setText(fileNameOf(path));
        box->setCheckState(Qt::Checked);
        ui->listWidget->addItem(item);
        ui->listWidget->setItemWidget(item, box);
        // Connected last, so building the rows reports nothing.
        connect(box, &QCheckBox::stateChanged, this, &MeditChooseDialog::checkBoxStateChanged);
    }
}

// Ignores which box changed and reads them all again, so the selection keeps the order of the
// paths, not of the clicks. With three paths and the middle one unticked, paths 0 and 2 remain.
void MeditChooseDialog::checkBoxStateChanged(int /*state*/)
{
    // Row i is path i: two rows of one name, or a name inside an earlier
    // path, still select their own file.
    m_selectedFiles.clear();
    const int rows = std::min<int>(ui->listWidget->count(), int(m_allFiles.size()));
    for (int i = 0; i < rows; ++i) {
        const auto* box = qobject_cast<QCheckBox*>(ui->listWidget->itemWidget(ui->listWidget->item(i)));
        if (box && box->isChecked())
            m_selectedFiles.append(m_allFiles.at(i));
    }
}

void MeditChooseDialog::on_buttonBox_clicked(QAbstractButton* /*button*/)
{
    // With nothing ticked OK waits; the hint below the list says why.
    if (m_selectedFiles.isEmpty())
        return;
    // Stored before done, so the caller finds the final state once the dialog has returned.
    m_keepOriginalCoordinates = ui->checkBox->isChecked();
    done(QDialog::Accepted);
}

// Empty because one press of OK emits both clicked and accepted, and on_buttonBox_clicked has done
// the work by then.
void MeditChooseDialog::on_buttonBox_accepted() {}

// Leaves m_keepOriginalCoordinates as it was; with nothing ticked the dialog stays open.
void MeditChooseDialog::on_buttonBox_rejected()
{
    if (!m_selectedFiles.isEmpty())
        done(QDialog::Rejected);
}
