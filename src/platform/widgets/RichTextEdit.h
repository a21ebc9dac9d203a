#pragma once

#include <QTextEdit>

/// Formatted text; value: the document as HTML.
class RichTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget *parent = nullptr) : QTextEdit(parent) {}
};
