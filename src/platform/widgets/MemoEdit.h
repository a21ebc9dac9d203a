#pragma once

#include <QPlainTextEdit>

/// Several lines of plain text; value: plainText. Enter starts a new line.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoEdit(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}
};
