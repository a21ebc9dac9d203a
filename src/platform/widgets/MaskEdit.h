#pragma once

#include <QLineEdit>

/// Text edit with an input mask (QLineEdit::setInputMask); value: its text.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}
};
