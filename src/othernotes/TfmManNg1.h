#pragma once

#include <QHash>
#include <QVariantMap>

#include "notebase/EdDocumento.h"
#include "notebase/TfmPassoNota.h"

class CabecalhoDegrade;
class NotaEmEmissao;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

/// The first step of an other-type note, paper ("Outros Tipos de Notas Fiscais") or NF-e ("Outros
/// tipos de notas fiscais - Emissão da NF-e"), over the header (FatGer) of the note being issued:
/// the CFOPs worked out from the items, the nature of the operation, freight, insurance and other
/// expenses, the carrier and the volumes, the delivery address; NF-e also the carrier by its code
/// (F1/F2), the billing address and the NF-e's state and city ids of the three addresses (F1/F2
/// or the button on a city), each required before the save. F12 saves the header and opens the
/// complementary texts; Esc returns and drops what was typed since the last save.
class TfmManNg1 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManNg1(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    void done(int r) override;

    CabecalhoDegrade *PaintBox = nullptr;
    QPushButton *bcontinuar = nullptr, *bretornar = nullptr;
    QLabel *LbText = nullptr; ///< NF-e: "F1-Iniciais F2-Inteligente" while a code box has the focus
    /// The step's edits by object name ("EdDesNat", "EdCgeCli", "EdId_TraCie", ...).
    QWidget *campo(const QString &nome) const { return m_campos.value(nome); }
    /// The city panels (NF-e): 0 carrier, 1 billing, 2 delivery.
    QLabel *pnCidade[3] = {nullptr, nullptr, nullptr};
    QLabel *pnUf[3] = {nullptr, nullptr, nullptr};

    void FormShow();
    void bcontinuarClick();
    void bRetornarClick();
    void EdCgeCliExit();
    void EdCgcTraExit();
    // NF-e.
    void EdCodTraExit();
    /// Leaving a state box (0 carrier, 1 billing, 2 delivery).
    void EdUfeExit(int endereco);
    /// Leaving a city id box.
    void EdId_CieExit(int endereco);
    /// F1/F2 or the button of a city id box.
    void PesquisaMunicipio(int endereco, int tecla);
    /// F1/F2 in the carrier's code.
    void PesquisaTransportadora(int tecla);

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *texto(const char *nome, const char *coluna, const QString &rotulo, bool editavel = true, int colunas = 1);
    QWidget *valor(const char *nome, const char *coluna, const QString &rotulo, bool editavel, int decimais = 2);
    QWidget *documento(const char *nome, const char *coluna, const QString &rotulo);
    QWidget *codigo(const char *nome, const char *coluna, const QString &rotulo, bool editavel = true);
    void secao(const QString &titulo);
    void linha();
    void montaPapel();
    void montaNFe();
    void endereco(int i);
    void mostraCidade(int endereco, int idCidade);
    QString textoDe(const char *coluna) const;
    int inteiroDe(const char *coluna) const;

    NotaEmEmissao &m_nota;
    bool m_nfe;
    bool m_mostrado = false;
    QVBoxLayout *m_lay = nullptr;
    QGridLayout *m_grade = nullptr;
    int m_linha = 0, m_coluna = 0;
    QHash<QString, QWidget *> m_campos;
    QVariantMap m_lembrados; ///< CODTRA, the three states and the three city ids as last seen
};
