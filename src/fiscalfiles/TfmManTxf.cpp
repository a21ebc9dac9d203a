/*
 * Describes the fiscal text table to the shared rule form and adds the boxes, checks and follow-up
 * particular to it. The constructor hands the declaration to TfmManRegra, then builds the edit
 * boxes and ties them to columns of the form's data source. Edits to the long text pass through a
 * handler that rewrites the box in place, with a flag to stop it answering its own change. The two
 * overrides at the end report blank required columns and pass a saved text's code on to
 * replication.
 */
#include "fiscalfiles/TfmManTxf.h"

#include <QTextCursor>

#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/PickEdit.h"
#include "services/Replicacao.h"

namespace regras {

DeclaracaoRegra DeclaracaoTxf()
{
    DeclaracaoRegra d;
    d.tabela = QStringLiteral("EstTxf");
    d.chave = QStringLiteral("CODTXF");
    d.colunaCodigo = QStringLiteral("CODTXF");
    d.colunaTipo = QStringLiteral("TIPTXF");
    d.colunaDescricao = QStringLiteral("DSRTXF");
    d.tituloGrade = QStringLiteral("Textos Selecionados");
    d.tipos = {QStringLiteral("Ipi"), QStringLiteral("Icms"), QStringLiteral("Todos")};
    d.temStatus = false;
    // CODTXF closes the second and third orders as a tie-breaker, so texts with the same
    // description or type still come out in a fixed sequence.
    d.ordens = {{QStringLiteral("Código"), QStringLiteral("CODTXF")},
                {QStringLiteral("Descrição"), QStringLiteral("DSRTXF, CODTXF")},
                {QStringLiteral("Tipo"), QStringLiteral("TIPTXF, CODTXF")}};
    d.grade = {{QStringLiteral("CODTXF"), QStringLiteral("Código")}, {QStringLiteral("DSRTXF"), QStringLiteral("Descrição Reduzida")}};
    d.tituloListagem = QStringLiteral("Textos Fiscais");
    d.listagem = {{QStringLiteral("CODTXF"), QStringLiteral("Código"), 25},
                  {QStringLiteral("DSCTXF"), QStringLiteral("Descrição"), 160}};
    // A text that rules or standards print goes nowhere (the database refuses it too).
    d.uso.consultas = {QStringLiteral("SELECT 'Regra de IPI ' || i.CODIPI || ' - ' || i.TIPIPI FROM EstIpi i WHERE i.CODTXF = :COD"),
                       QStringLiteral("SELECT 'Padrão ' || f.CODPFA || ' - ' || f.TIPPFA FROM EstPfa f"
                                      " WHERE f.TXFIPI = :COD OR f.TXFICM = :COD"),
                       QStringLiteral("SELECT 'Regra de substituição ' || u.CODSTR || ' - ' || u.TIPSTR || ' ' || u.SIGUFE"
                                      " FROM EstUfe u WHERE u.CODTXF = :COD")};
    // Each query above returns one readable line per user of the text, built from its code and
    // type; this message points the user to the clipboard for that list.
    d.uso.texto = QStringLiteral("Este texto fiscal não pode ser excluído por estar em uso. As regras e padrões que o "
                                 "utilizam estão listados na 'Área de transferência'.");
    d.uso.titulo = QStringLiteral("validação do Texto Fiscal");
    return d;
}

TfmManTxf::TfmManTxf(QWidget *parent) : TfmManRegra(DeclaracaoTxf(), parent)
{
    setObjectName(QStringLiteral("fmManTxf"));
    setWindowTitle(QStringLiteral("Textos Fiscais"));
    EdCodTxf = caixa("EdCodTxf", QStringLiteral("CODTXF"));
    adiciona(QStringLiteral("Código :"), EdCodTxf);
    CbTipTxf = lista("CbTipTxf", QStringLiteral("TIPTXF"), {QStringLiteral("Ipi"), QStringLiteral("Icms")});
    adiciona(QStringLiteral("Tipo :"), CbTipTxf);
    EdDsrTxf = caixa("EdDsrTxf", QStringLiteral("DSRTXF"));
    adiciona(QStringLiteral("Descrição Reduzida :"), EdDsrTxf, true);
    MmDscTxf = new MemoEdit(pnEdicao);
    MmDscTxf->setObjectName(QStringLiteral("MmDscTxf"));
    MmDscTxf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab walks on to the next box, as in every other box of the form: a tab character has no
    // place in the text printed on the note.
    MmDscTxf->setTabChangesFocus(true);
    bindField(MmDscTxf, dsRegras, QStringLiteral("DSCTXF"));
    adiciona(QStringLiteral("Descrição Completa :"), MmDscTxf, true);
    defineCaixasChave({EdCodTxf, CbTipTxf});
    connectGuarded(MmDscTxf, &QPlainTextEdit::textChanged, this, &TfmManTxf::MmDscTxfChange);
    // On return to the identification page the caret goes to the code box, or to the short
    // description when the code is disabled, since a disabled widget cannot take the focus.
    connectGuarded(pcPaginas, &QTabWidget::currentChanged, this, [this] {
        if (pcPaginas->currentWidget() == tsIdentificacao)
            (EdCodTxf->isEnabled() ? static_cast<QWidget *>(EdCodTxf) : EdDsrTxf)->setFocus();
    });
    // Comes last, when the boxes exist and are bound.
    FormCreate();
}

/// The whole text in upper case as it is typed or pasted, the caret and selection kept; at most
/// 250 characters.
void TfmManTxf::MmDscTxfChange()
{
    // setPlainText below fires textChanged again, and the flag ends that nested call at once.
    // Outside editing the text is left alone, so merely showing a stored record never rewrites it.
    if (m_maiusculas || !dsRegras->isEditing())
        return;
    const QString texto = MmDscTxf->toPlainText();
    QString novo = texto.toUpper();
    // Measured after the conversion because upper case can be longer: "ß" becomes "SS".
    if (novo.size() > 250)
        novo.truncate(250);
    if (novo == texto)
        return;
    m_maiusculas = true;
    QTextCursor c = MmDscTxf->textCursor();
    // The cut may leave the caret past the end: at 260 in a pasted text of 260 characters, it is
    // brought back to 250.
    const int pos = qMin(int(c.position()), int(novo.size()));
    const int ancora = qMin(int(c.anchor()), int(novo.size()));
    MmDscTxf->setPlainText(novo);
    c = MmDscTxf->textCursor();
    // The anchor is placed first, moving both ends, and then only the caret moves; this order also
    // keeps a selection made backwards.
    c.setPosition(ancora);
    c.setPosition(pos, QTextCursor::KeepAnchor);
    MmDscTxf->setTextCursor(c);
    m_maiusculas = false;
}

// Spaces alone count as blank, and a null column reads as an empty string, so both are reported.
// The full description is not checked here.
void TfmManTxf::validaRegistro(Query &q)
{
    const QString obrigatorio = QStringLiteral("Campo de Preenchimento Obrigátorio não Informado");
    if (q.value(QStringLiteral("CODTXF")).toString().trimmed().isEmpty())
        ErroNoCampo(obrigatorio, EdCodTxf);
    if (q.value(QStringLiteral("DSRTXF")).toString().trimmed().isEmpty())
        ErroNoCampo(obrigatorio, EdDsrTxf);
    if (q.value(QStringLiteral("TIPTXF")).toString().trimmed().isEmpty())
        ErroNoCampo(obrigatorio, CbTipTxf);
}

/// A text saved goes to the branch databases as well while the main form's replication is on.
void TfmManTxf::aposGravar(Query &q)
{
    if (Replicacao::Ativa())
        Replicacao::ReplicaTextoFiscal(q.value(QStringLiteral("CODTXF")).toString());
}

} // namespace regras
