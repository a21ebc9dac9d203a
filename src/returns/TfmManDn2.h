#pragma once

#include <QHash>
#include <QVariantMap>

#include "notebase/TfmPassoNota.h"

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
    /// NF-e: leaving the carrier's code fills the carrier from its register, with its NF-e
    /// state and city ids; a code cleared clears the carrier's texts (not its number nor ids).
    void EdCodTraExit();
    /// NF-e: leaving a city code shows the city's name and IBGE code beside it.
    void EdId_CieExit(int endereco);
    /// NF-e: F1 ("Iniciais") or F2 ("Inteligente") in the carrier's code.
    void PesquisaTransportadora(int tecla);
    /// NF-e: F1/F2 in a city code, or its search button (as F1): the cities of the address's
    /// state; without the state's id the person is told and nothing is searched.
    void PesquisaMunicipio(int endereco, int tecla);

    /// NF-e: the city shown beside each city code (carrier, billing, delivery).
    QLabel *pnCidade[3] = {};
    /// NF-e: the search buttons beside the city codes.
    QPushButton *bPsqCidade[3] = {};
    /// The key hint: "F1-Iniciais F2-Inteligente" in the carrier's and the cities' codes.
    QLabel *LbText = nullptr;

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostraCidade(int endereco, int id);

    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
    QHash<QString, QLineEdit *> m_caixas;
    QVariantMap m_lembrados;
};
