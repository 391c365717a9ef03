#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;

// Lets the user pick which of the models a scanner handed over are loaded,
// and whether they keep the coordinates they arrive with. Row i stands for
// the i-th handed-over path.
class MeditChooseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MeditChooseDialog(QWidget* parent = nullptr);
    ~MeditChooseDialog() override;

    // Every path starts selected.
    void setFiles(const QStringList& files);
    void fillModelList();

    const QStringList& allFiles() const { return m_allFiles; }
    const QStringList& selectedFiles() const { return m_selectedFiles; }
    // The check box's state when OK was accepted; false until then.
    bool keepOriginalCoordinates() const { return m_keepOriginalCoordinates; }

    // The name a row shows: the last part of the path, split at "\" or,
    // when it has none, at "/".
    static QString fileNameOf(const QString& path);

public Q_SLOTS:
    void checkBoxStateChanged(int state);
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    struct Form;
    std::unique_ptr<Form> ui;
    QStringList m_allFiles;
    QStringList m_selectedFiles;
    bool m_keepOriginalCoordinates = false;
};
