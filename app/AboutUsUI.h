#pragma once

#include "app/OrvoFramelessDrag.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

// The frameless About box: the product title, the product name with its
// version and the rights notice. The main window keeps one for its whole
// life and shows it on each About trigger.
class AboutUsUI : public QDialog
{
    Q_OBJECT
public:
    explicit AboutUsUI(QWidget* parent = nullptr);
    ~AboutUsUI() override;

    QLabel* versionLabel() const;

public Q_SLOTS:
    // Every text in the current language, the version number included.
    void retranslateUi();
    void on_m_pBtnAboutusClose_clicked();
    void on_About_OK_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Form;
    std::unique_ptr<Form> ui;
    OrvoFramelessDrag m_drag;
};
