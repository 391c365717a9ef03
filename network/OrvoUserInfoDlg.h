#pragma once

#include <QDialog>

class QLabel;

// The account dialog: who is signed in.
class OrvoUserInfoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit OrvoUserInfoDlg(QWidget* parent);
    ~OrvoUserInfoDlg() override;

    void refreshUserInfo();
    void retranslate() {}

private:
    QLabel* m_name = nullptr;
};
