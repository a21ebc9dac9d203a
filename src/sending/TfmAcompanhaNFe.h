#pragma once

#include <QString>

#include "controls/PainelAguarde.h"
#include "lists/TfmListaFiltrada.h"
#include "sending/AcompanhamentoNFe.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Query;

/// Base of the follow-up lists of the sent NF-e (commercial, other-type and return notes): the
/// actions on the note of the current row and the panels that show the note's NF-e state and the
/// NF-e program's answers. A family's list declares its filters, grids and query, and tells the
/// base its family, how to read the current note and how to narrow the list to it.
class TfmAcompanhaNFe : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmAcompanhaNFe(const TipoNota &tipo, QWidget *parent = nullptr);
    ~TfmAcompanhaNFe() override;

    QPushButton *BitBtn1 = nullptr;    ///< "&Imprimir DANFE"
    QPushButton *bconsultar = nullptr; ///< "&Consultar situação"
    QPushButton *bRecuperar = nullptr; ///< "&Recuperar arquivo enviado"
    QPushButton *BitBtn2 = nullptr;    ///< "Carta de Correção"
    QFrame *pn_erro = nullptr;
    QPlainTextEdit *memo_erro = nullptr;
    QPushButton *bt_erro = nullptr;
    QPushButton *Button1 = nullptr;    ///< hidden: sends the mail of the recovery
    /// The mail body: the working copy that the recovery fills, and the untouched template it
    /// is reset from after every mail (both hidden).
    QPlainTextEdit *CorpoMail = nullptr, *Memo1 = nullptr;
    /// The wait panel in front of the lists while the NF-e program answers a status query.
    PainelAguarde *pnMensag = nullptr;
    QLabel *pnProNfe = nullptr, *pnRecNfe = nullptr, *pnDteNfe = nullptr, *pnHreNfe = nullptr, *pnSitFat = nullptr,
           *pnSitImp = nullptr, *pnRetNfe = nullptr;

    void BitBtn1Click();
    void bconsultarClick();
    void bRecuperarClick();
    void BitBtn2Click();
    void bt_erroClick();
    /// Sends one mail from the mail fields with the body of CorpoMail; CorpoMail returns to the
    /// template whatever happened.
    void Button1Click();

    /// The mail fields that Button1Click sends.
    QString AssuntoEmail, DestinatarioEmail;
    QStringList AnexosEmail;

    /// The answer panel in front of the grids with a text.
    void MostraResposta(const QString &texto);

    /// Where the recovered XML is saved: asks the person by default; tests put their own in
    /// its place (an empty answer is a cancel).
    using Salvar = std::function<QString(const QString &pasta, const QString &nomeProposto)>;
    static void DefineSalvar(Salvar s);
    /// The runner of the NF-e program for this form's actions (tests put their own in place).
    static void DefineExecutor(nfe::Executor e);

protected:
    /// The note of the current row (an invalid one when none).
    virtual AcompanhamentoNFe::Nota notaAtual() const = 0;
    /// Narrows the list to the note (the actions show only it until the next selection).
    virtual void reabreNota(const AcompanhamentoNFe::Nota &nota) = 0;
    /// The list's query (the current row's columns).
    virtual Query *lista() const = 0;
    /// The DANFE print request of the NF-e service ("ORDAVIA||...||"), or empty when the family
    /// always prints through the NF-e program.
    virtual QString mensagemImpressaoServico() const { return {}; }
    /// The caption of the mail question of the recovery.
    virtual QString perguntaEmail() const;

    /// The state panels from the list's current row.
    void mostraEstado();
    /// A column of the current row; null without a row or when the kind's list does not read it.
    QVariant valorLinha(const QString &coluna) const;
    const TipoNota &tipo() const { return m_tipo; }
    /// Lays the buttons and the state panels out (one call in the family's constructor).
    QWidget *barraAcoes();
    QWidget *barraEstado();

    void resizeEvent(QResizeEvent *e) override;

private:
    /// The common start: the settings found, the note narrowed; an invalid note when the
    /// action ends here.
    AcompanhamentoNFe::Nota inicio(bool exigeConfiguracao, nfe::LocaisNFe &locais);
    void ImprimirDANFE();
    void posicionaResposta();
    const TipoNota &m_tipo;
};
