#pragma once

#include <QSpinBox>

/// Whole number with up/down steps; value: value.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr) : QSpinBox(parent) { setRange(-999999999, 999999999); }
};
