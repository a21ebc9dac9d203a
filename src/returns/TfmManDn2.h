#pragma once

#include <QHash>
#include <QVariantMap>

#include "invoice/TfmPassoNota.h"

class NotaEmEmissao;
class QLabel;
class QLineEdit;
class QPushButton;

/// The transport step of a return's entry note (paper "Devolução Completa", NF-e "Notas fiscais
/// (Comercial) - Emissão de nota fiscal de entrada"): nature of the operation, freight, insurance
/// and expenses, the carrier with its plate (the plate's state box edits UFEPLC) and volumes, the
/// delivery party and address; the NF-e also the carrier by its code, the billing address and,
/// for the carrier's, billing and delivery addresses, the NF-e state id (looked up from the state)
/// and city id, all checked before the save. F12 saves and goes on to the remarks; Esc returns and
/// drops what was typed since the last save. Every box is bound to the header's row.
class TfmManDn2 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManDn2(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    void done(int r) override;

    /// The box of a column (null when this variant does not show it).
    QLineEdit *caixa(const QString &coluna) const { return m_caixas.value(coluna); }
    QPushButton *bcontinuar = nullptr, *bretornar = nullptr;

    void FormShow();
    void bcontinuarClick();
    void bRetornarClick() { reject(); }
    /// Leaving a document box: the CPF mask for up to 11 digits, else the CNPJ mask (the carrier's
    /// always the CNPJ's), none when empty.
    void mascaraDocumento(const QString &coluna);
    /// NF-e: leaving a state box clears its address's city and looks its state id up.
    void EdUfeExit(const QString &colunaUf);
    /// NF-e: leaving the carrier's code fills the carrier from its register.
    void EdCodTraExit();

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
    QHash<QString, QLineEdit *> m_caixas;
    QVariantMap m_lembrados;
};
