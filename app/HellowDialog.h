#pragma once

#include "app/OrvoFramelessDrag.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QStackedWidget;

// The frameless "What's New?" dialog of this release. It is built anew for
// each showing, so its texts are always in the current language; it always
// opens on the fifth page (the new resin types) with its footer hidden.
class HellowDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HellowDialog(QWidget* parent = nullptr);
    ~HellowDialog() override;

    QStackedWidget* pages() const;
    // The footer buttons: "pushButton_pre", "pushButton_selected0" .. 4, "pushButton_next".
    QPushButton* footerButton(const QString& objectName) const;

public Q_SLOTS:
    void on_pushButton_selected0_clicked();
    void on_pushButton_selected1_clicked();
    void on_pushButton_selected2_clicked();
    void on_pushButton_selected3_clicked();
    void on_pushButton_selected4_clicked();
    void on_m_pBtnAboutusClose_clicked();
    void on_pushButton_pre_clicked();
    void on_pushButton_next_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Form;
    void showPage(int index, int button);

    std::unique_ptr<Form> ui;
    OrvoFramelessDrag m_drag;
};
