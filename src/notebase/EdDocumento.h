#pragma once

#include <QString>

#include "controls/FocusColor.h"

class QEvent;

/// The edit of a CNPJ or CPF column: under a mask ("000.000.000-00" for a CPF, "00.000.000/0000-00"
/// for a CNPJ) the column receives the digits only; without one, the text as typed.
class EdDocumento : public TdxDBColorEdit
{
    Q_OBJECT
    Q_PROPERTY(QString documento READ documento WRITE setDocumento NOTIFY documentoEditado USER true)
public:
    explicit EdDocumento(QWidget *parent = nullptr);

    static QString mascaraCpf();
    static QString mascaraCnpj();

    QString documento() const;
    void setDocumento(const QString &valor);
    /// Changes the mask keeping the value; an empty mask removes it.
    void setMascara(const QString &mascara);
    QString mascara() const { return inputMask(); }
    /// The CPF mask for fewer than 12 digits, the CNPJ mask for more, none when empty.
    void mascaraPeloTamanho();
    /// The CNPJ mask, none when empty.
    void mascaraDeCnpj();
    /// A key that types or a click frees the box of its mask until it is left.
    void liberaMascara(const QEvent *e);

signals:
    void documentoEditado();
};
