#pragma once

#include <QLineEdit>

class QKeyEvent;

/// Characters a person may type into the grids and the upper-case edits: Ctrl+C, Backspace,
/// Enter, Ctrl+V, Esc, blank, double quote, "$", "(" to "9", "@", A-Z and a-z; with
/// aceitaPercentual also "%".
bool CaractereAceito(QChar c, bool aceitaPercentual = false);

/// The character a key press would type, or a null QChar for keys that type nothing (arrows,
/// Tab, Delete, function keys).
QChar CaractereDaTecla(const QKeyEvent *e);

/// The same key press with its character in upper case (only a-z change).
QKeyEvent TeclaMaiuscula(const QKeyEvent *e);

/// A validator that upper-cases whatever reaches an edit's text, typed or pasted.
class QValidator *ValidadorMaiusculas(QObject *parent);

/// Upper-case edit with the character filter: a refused character beeps and is dropped.
class ThEditAlfa : public QLineEdit
{
    Q_OBJECT
public:
    explicit ThEditAlfa(QWidget *parent = nullptr);

    /// The filter: false (after a beep) when the key's character is refused.
    virtual bool hEditAlfaKeyPress(QKeyEvent *e);

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
