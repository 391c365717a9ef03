/*
 * Adds nothing to QPushButton but a class name for style sheets to match.
 */
#include "core/OrvoTextButton.h"

OrvoTextButton::OrvoTextButton(QWidget* parent)
    : QPushButton(parent)
{
}

OrvoTextButton::~OrvoTextButton() = default;
