#pragma once

#include <QPushButton>

// Text button; its look comes from the application style sheet by class name.
class OrvoTextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit OrvoTextButton(QWidget* parent = nullptr);
    ~OrvoTextButton() override;
};
